/*
 * Fetches the configured address and turns the answer into a static flag shared by all instances.
 * Configure has to run before Check starts, because an empty address ends the check at once. Check
 * suspends until the transfer is done, then reads the result; it also sets done_ after a failure,
 * so done() alone does not mean a country was received.
 */
#include "services/country_checker.h"

#include "platform/core/log.h"
#include "platform/core/text_limits.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/http_client.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs::CountryCheck {

namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  size_t first = s.find_first_not_of(ws);
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(ws);
  return s.substr(first, last - first + 1);
}

}  // namespace

void CountryChecker::Configure(const Config& config) {
  endpointUrl = config.GetString(kConfigKey);
}

void CountryChecker::Awake() {
  StartSequence(Check());
}

void CountryChecker::OnDestroy() {
  Release();
}

void CountryChecker::Release() {
  // Dropping the operation aborts a transfer still running.
  request_.reset();
}

Sequence CountryChecker::Check() {
  if (endpointUrl.empty()) {
    Log::Info("Country check skipped: no address is configured");
    done_ = true;
    co_return;
  }
  request_ = ServiceSdks::Http().Get(endpointUrl);
  if (!request_) {
    Log::Error("Error fetching country: the request could not be started");
    done_ = true;
    co_return;
  }
  HttpOperation* op = request_.get();
  co_await WaitUntil{[op] { return op->isDone(); }};
  const HttpResponse& r = op->result();
  if (r.success) {
    std::string code = Trim(r.body);
    // The answer is outside text: escaped, so it cannot forge a line of the log.
    Log::Info("Current country: " + EscapeForLog(code, 64));
    // The flag is only ever raised here: a different answer from a later component leaves an
    // earlier true in place.
    if (code == "RU") {
      russiaCountry = true;
      Log::Info("My country is Russia");
    } else {
      Log::Info("My country is not Russia");
    }
  } else {
    Log::Error("Error fetching country: " + EscapeForLog(r.error));
  }
  // Comes after the last use of r, which may refer to data held by the operation.
  Release();
  done_ = true;
}

}  // namespace cs::CountryCheck

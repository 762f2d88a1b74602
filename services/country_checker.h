#pragma once
// Asks an IP-to-country web service, once when the component is created, which country the
// device is in, and raises `russiaCountry` when the answer is "RU". The request goes out
// without blocking; its result arrives on a later frame. A failed request writes an error line
// and leaves the flag as it was; there is no retry.
//
// The address is a setting (`endpointUrl`, read from the configuration at start-up); with no
// address the check is skipped.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace cs {

class Config;
class HttpOperation;

namespace CountryCheck {

class CountryChecker : public Behaviour {
 public:
  // True once a check answered "RU" (white space around it does not matter, case does).
  static inline bool russiaCountry = false;
  // The endpoint: its response body is the caller's two-letter country code.
  static inline std::string endpointUrl;
  static constexpr const char* kConfigKey = "services.countryCheckUrl";
  // Reads `endpointUrl` from the configuration (empty when the key is absent).
  static void Configure(const Config& config);

  void Awake() override;
  void OnDestroy() override;

  // The check has answered (or was skipped).
  bool done() const { return done_; }

 private:
  Sequence Check();
  void Release();

  std::shared_ptr<HttpOperation> request_;
  bool done_ = false;
};

}  // namespace CountryCheck
}  // namespace cs

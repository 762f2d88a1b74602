// Arbitrary text as the remote-configuration document: parsing it and reading every value in
// every view must never crash, and a value's views must agree with each other.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/sdk/services/config_value.h"
#include "platform/sdk/services/remote_document.h"

namespace {

void ReadEveryView(const cs::ConfigValue& v) {
  bool b = v.BooleanValue();
  double d = v.DoubleValue();
  int64_t l = v.LongValue();
  const std::string& s = v.StringValue();
  if (!std::isfinite(d)) std::abort();  // the double view never hands out NaN or infinity
  if (auto tl = v.TryLong(); tl && *tl != l) std::abort();
  if (auto tb = v.TryBoolean(); tb && *tb != b) std::abort();
  // What the game does with the double view: truncate it to a 32-bit integer, range-checked.
  if (d > -2147483649.0 && d < 2147483648.0) (void)static_cast<int32_t>(d);
  (void)s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  cs::Log::SetFilter(cs::LogType::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto values = cs::ParseRemoteDocument(text, &error);
  if (!values) {
    if (error.empty()) std::abort();  // a refusal always says why
    // The raw text as one value, as when a remote key holds garbage.
    ReadEveryView(cs::ConfigValue("raw", std::string(text), cs::ValueSource::RemoteValue));
    return 0;
  }
  for (const auto& [key, value] : *values)
    ReadEveryView(cs::ConfigValue(key, value, cs::ValueSource::RemoteValue));
  return 0;
}

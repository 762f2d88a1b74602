// Arbitrary text as the configuration that the simulated device profile and ad-simulation
// profile are read from: reading them must never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sim_profile.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/device_profile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cs::Config config;
  if (!config.LoadText(text)) return 0;
  (void)cs::DeviceProfile::FromConfig(config);
  (void)cs::AdSimProfile::FromConfig(config);
  return 0;
}

// Arbitrary text as the configuration file, laid over the shipped keys: reading, layering and
// resolving paths must never crash, and every number read is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/sdk/config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cs::Config base;
  base.Set("game.frameRate", "60");
  base.Set("services.analytics.sink", "analytics.jsonl");
  cs::Config user;
  if (!user.LoadText(text)) return 0;
  base.LayerOver(user, "fuzz");
  for (const std::string& key : base.Keys()) {
    if (!std::isfinite(base.GetDouble(key, 1.0))) std::abort();
    (void)base.GetInt(key, 0);
    (void)base.GetBool(key, false);
    (void)base.KindOf(key);
  }
  const std::string p = base.DataPath("services.analytics.sink", "analytics.jsonl", "/data");
  if (p.rfind("/data/", 0) != 0) std::abort();  // never outside the data folder from a file
  (void)base.Describe();
  return 0;
}

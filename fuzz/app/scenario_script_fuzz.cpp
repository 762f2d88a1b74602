// Arbitrary text as a scenario script: loading it (the parse and the argument counts) must
// never crash, and a refused script says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/scenario_runner.h"
#include "app/sdk_commands.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

struct World {
  cs::VirtualClock clock;
  std::unique_ptr<cs::Engine> engine = std::make_unique<cs::Engine>(clock, 1);
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cs::ScenarioRunner runner(*world.engine);
  cs::AddSdkCommands(runner);
  if (!runner.Load(text) && runner.error().empty()) std::abort();
  return 0;
}

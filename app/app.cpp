#include "app/app.h"

#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {

int RunApp(const AppOptions& opt) {
  if (!opt.headless) {
    std::fprintf(stderr, "city-sandbox: the windowed game is not built yet; run with --headless\n");
    return 1;
  }
  VirtualClock clock;
  Engine engine(clock, opt.seed);
  long long frame = 0;
  const double dt = 1.0 / 60.0;
  for (;;) {
    if (opt.frames >= 0 && frame >= opt.frames) break;
    if (opt.seconds >= 0 && engine.time().unscaledTime >= opt.seconds - 1e-9) break;
    if (opt.frames < 0 && opt.seconds < 0 && frame >= 600) break;
    clock.Advance(dt);
    engine.Tick();
    ++frame;
  }
  Log::Info("headless run ended after " + std::to_string(frame) + " frames");
  return 0;
}

}  // namespace cs

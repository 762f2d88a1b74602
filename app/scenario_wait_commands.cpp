/*
 * Makes a script wait by running the engine on, either for a counted number of frames or until a
 * condition holds. The frame count calls Step itself, while the other waits hand WaitFor a
 * condition, a limit and a phrase for the failure message. The three wait-until commands share two
 * helpers, one reading the last argument as the timeout and one joining the words before it into
 * the text to look for. A refused or failed wait returns false with the reason in why.
 */
#include "app/scenario_wait_commands.h"

#include <algorithm>
#include <string>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/core/game_object.h"

namespace cs {

using namespace scenario_internal;

void AddWaitCommands(ScenarioRunner& runner) {
  // The handlers copy this pointer and use it when a script line runs, so the runner must outlive
  // its commands.
  ScenarioRunner* self = &runner;
  runner.AddCommand("wait", 2, 2, [self](const ScenarioCommand& c, std::string& why) {
    const std::string& unit = c.args[0];
    if (unit == "frames" || unit == "frame") {
      long long n = 0;
      if (!ParseLong(c.args[1], n) || n < 0 || n > kMaxWaitFrames) {
        why = "the frame count must be a whole number from 0 to " + std::to_string(kMaxWaitFrames);
        return false;
      }
      for (long long i = 0; i < n; ++i) {
        // Checked before each step, so a quit during frame 2 of 5 stops the wait before frame 3. A
        // count of 0 runs nothing and succeeds.
        if (self->engine().quitRequested()) {
          why = "the game quit";
          return false;
        }
        self->Step();
      }
      return true;
    }
    // Seconds and realtime share this check, which comes before the unit is known to be valid: an
    // unknown unit with a bad number is reported as a bad number.
    double s = 0;
    if (!ParseDouble(c.args[1], s) || s < 0 || s > kMaxWaitSeconds) {
      why = "the seconds must be a number from 0 to " + Fmt(kMaxWaitSeconds);
      return false;
    }
    if (unit == "seconds" || unit == "second") {
      // For s = 2 the limit below is 60, for s = 10 it is 100; the factor takes over above 6
      // seconds.
      double target = self->engine().time().time + s;
      // Frozen game time (an ad break, a pause) would never get there: give up after a while.
      double limit = std::max(60.0, 10.0 * s);
      // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
      // one more frame.
      return self->WaitFor([&] { return self->engine().time().time >= target - 1e-6; }, limit, why,
                           Fmt(s) + " s of game time (is the time scale 0?)");
    }
    if (unit == "realtime") {
      // The limit is one second longer than the wait, so the target is reached before the wait
      // gives up.
      double target = self->engine().time().unscaledTime + s;
      return self->WaitFor([&] { return self->engine().time().unscaledTime >= target - 1e-6; },
                           s + 1.0, why, Fmt(s) + " s of real time");
    }
    why = "wait takes frames, seconds or realtime, not " + Quote(unit);
    return false;
  });

  auto timeout = [](const ScenarioCommand& c, double& out, std::string& why) {
    if (!ParseDouble(c.args.back(), out) || out < 0 || out > kMaxWaitSeconds) {
      why = "the last argument must be a timeout in seconds, at most " + Fmt(kMaxWaitSeconds);
      return false;
    }
    return true;
  };
  // The arguments Main, Menu, 5 give "Main Menu", so a text of several words needs no quotes.
  auto joinedButLast = [](const ScenarioCommand& c) {
    std::string out;
    for (size_t i = 0; i + 1 < c.args.size(); ++i) out += (i ? " " : "") + c.args[i];
    return out;
  };
  runner.AddCommand("wait-until-log", 2, -1,
                    [self, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
                      double limit = 0;
                      if (!timeout(c, limit, why)) return false;
                      std::string t = joinedButLast(c);
                      return self->WaitFor([&] { return self->LogContains(t); }, limit, why,
                                           "a log line with " + Quote(t));
                    });
  runner.AddCommand(
      "wait-until-scene", 2, -1,
      [self, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
        double limit = 0;
        if (!timeout(c, limit, why)) return false;
        std::string name = joinedButLast(c);
        // The name must match exactly, unlike the log text, which may be part of a line.
        bool ok = self->WaitFor([&] { return self->engine().activeScene().name() == name; }, limit,
                                why, "the scene " + Quote(name));
        if (!ok) why += " (the active scene is " + Quote(self->engine().activeScene().name()) + ")";
        return ok;
      });
  runner.AddCommand("wait-until-active", 2, -1,
                    [self, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
                      double limit = 0;
                      if (!timeout(c, limit, why)) return false;
                      std::string path = joinedButLast(c);
                      return self->WaitFor(
                          [&] {
                            // Looked up again at each check, because the object may appear or go
                            // away during the wait; a missing one counts as not active yet.
                            GameObject* go = ScenarioRunner::FindObject(self->engine(), path);
                            return go && go->activeInHierarchy();
                          },
                          limit, why, Quote(path) + " to be active");
                    });
}

}  // namespace cs

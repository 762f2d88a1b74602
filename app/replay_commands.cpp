/*
 * Reads and plays the commands of a recorded session. The start lines are used twice:
 * ReplayStart::FromScript collects them from the script text before the game exists, and when the
 * script runs, their registered commands change nothing. The other commands replay frames at
 * recorded clock readings and repeat edits of fields, sliders and input state. frame-times does
 * this by temporarily replacing the runner's stepFrame.
 */
#include "app/replay_commands.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/scenario_runner.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/graphics/visibility_system.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"

namespace cs {
namespace {

// The whole text must be a finite number. errno is cleared first because strtod sets it on a range
// error but does not reset it. "inf" and "nan" parse but are refused, and `out` changes only on
// success.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Base 10 only, so "010" is 10 and "0x10" is refused. Overflow shows up in errno.
bool ToInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

// Removing the carriage return lets scripts with Windows line endings read the same.
std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The input field or slider of the object at `path`.
template <typename T>
T* Find(const std::string& path, std::string& why) {
  // Fills `why` only when the object or its component is missing, so callers just return false on
  // null.
  GameObject* go = ScenarioRunner::FindObject(Engine::Current(), path);
  T* t = go ? go->GetComponent<T>() : nullptr;
  if (!t)
    why = "no " + std::string(std::is_same_v<T, Slider> ? "slider" : "input field") + " at \"" +
          path + "\"";
  return t;
}

}  // namespace

ReplayStart ReplayStart::FromScript(std::string_view script) {
  ReplayStart r;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    std::string_view line = TrimLine(
        script.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    // A last line without a newline moves `pos` to the end, which stops the loop.
    pos = nl == std::string_view::npos ? script.size() : nl + 1;
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> w;
    // Reading ends at the first line that cannot be split or is not a start line, so a start line
    // further down has no effect here.
    if (!SplitScenarioLine(line, w) || w.empty()) break;
    const std::string& verb = w[0];
    if (verb == "fresh-start") continue;
    // rfind with position 0 can match only at the beginning, so this is a prefix test.
    if (verb.rfind("start-", 0) != 0) break;
    if (verb == "start-seed" && w.size() == 2) {
      int64_t seed = 0;
      // A negative number wraps to the unsigned seed: -1 becomes 18446744073709551615.
      if (ToInt64(w[1], seed)) r.seed = static_cast<uint64_t>(seed);
    } else if (verb == "start-config" && w.size() == 2) {
      r.configPath = w[1];
    } else if (verb == "start-set" && w.size() == 2) {
      r.overrides.push_back(w[1]);
    } else if (verb == "start-pref" && w.size() == 4) {
      r.prefs.push_back({w[1], w[2], w[3]});
    } else if (verb == "start-clock" && w.size() == 3) {
      double s = 0;
      int64_t micros = 0;
      // Both readings must parse, so the clock and the date are set together or not at all.
      if (ToDouble(w[1], s) && ToInt64(w[2], micros)) {
        r.clockSeconds = s;
        r.dateMicros = micros;
      }
    }
  }
  return r;
}

void AddReplayCommands(ScenarioRunner& runner) {
  // How the session began: applied before the game started (see ReplayStart).
  for (const char* verb : {"start-seed", "start-config", "start-set"})
    runner.AddCommand(verb, 1, 1, [](const ScenarioCommand&, std::string&) { return true; });
  // FromScript stores the type as written; it is checked here, when the script runs.
  runner.AddCommand("start-pref", 3, 3, [](const ScenarioCommand& c, std::string& why) {
    if (c.args[0] == "int" || c.args[0] == "float" || c.args[0] == "string") return true;
    why = "start-pref takes int, float or string";
    return false;
  });
  runner.AddCommand("start-clock", 2, 2, [](const ScenarioCommand&, std::string&) { return true; });

  runner.AddCommand("frame-times", 1, -1, [&runner](const ScenarioCommand& c, std::string& why) {
    // Null on any clock but the virtual one, since a real clock cannot be moved to a given
    // reading.
    auto* vc = dynamic_cast<VirtualClock*>(&Engine::Current().clock());
    if (!vc) return why = "frame-times needs the virtual clock (--headless)", false;
    // All readings are parsed before the first frame, so one bad reading means that no frame is
    // played.
    std::vector<double> times;
    for (const auto& a : c.args) {
      double t = 0;
      if (!ToDouble(a, t)) return why = "\"" + a + "\" is not a clock reading", false;
      times.push_back(t);
    }
    // Each frame goes through runner.Step with a stepFrame that moves the clock to the reading and
    // then ticks, so the frame sees exactly that time. The previous function is put back
    // afterwards, also when a quit request ends the loop early.
    auto plain = runner.stepFrame;
    for (double t : times) {
      if (Engine::Current().quitRequested()) break;
      runner.stepFrame = [vc, t] {
        vc->AdvanceTo(t);
        Engine::Current().Tick();
      };
      runner.Step();
    }
    runner.stepFrame = plain;
    return true;
  });

  runner.AddCommand("type-text", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    auto* f = Find<InputField>(c.args[0], why);
    if (!f) return false;
    if (!f->Type(c.args[1])) return why = "the field took no text", false;
    return true;
  });
  runner.AddCommand("backspace", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    auto* f = Find<InputField>(c.args[0], why);
    if (!f) return false;
    f->Backspace();
    return true;
  });
  runner.AddCommand("end-edit", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    auto* f = Find<InputField>(c.args[0], why);
    if (!f) return false;
    f->EndEdit();
    return true;
  });
  runner.AddCommand("slide", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    // The slider is looked up before the value is judged, so a missing slider is the failure
    // reported when both are wrong.
    auto* s = Find<Slider>(c.args[0], why);
    double v = 0;
    if (!s) return false;
    if (!ToDouble(c.args[1], v)) return why = "the slider value must be a number", false;
    s->Drag(static_cast<float>(v));
    return true;
  });
  runner.AddCommand("reset-input", 0, 0, [](const ScenarioCommand&, std::string&) {
    Input::ResetAll();
    return true;
  });
  runner.AddCommand("screen-aspect", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    double a = 0;
    if (!ToDouble(c.args[0], a) || a <= 0) return why = "the aspect must be a number > 0", false;
    // For example, 1280 by 720 gives about 1.778.
    Engine::Current().GetSystem<VisibilitySystem>().screenAspect = static_cast<float>(a);
    return true;
  });
}

}  // namespace cs

#include "app/scenario_runner.h"

#include <any>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs_store.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace cs {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Fmt(double v) {
  std::ostringstream o;
  o.precision(4);
  o << std::fixed << v;
  return o.str();
}

// The game's scripts write booleans as on/off, 1/0 or true/false.
bool ParseSwitch(const std::string& s, bool& out) {
  if (s == "on" || s == "1" || s == "true") {
    out = true;
    return true;
  }
  if (s == "off" || s == "0" || s == "false") {
    out = false;
    return true;
  }
  return false;
}

GameObject* Descend(GameObject* from, std::string_view rest) {
  if (rest.empty()) return from;
  size_t slash = rest.find('/');
  std::string_view part = rest.substr(0, slash);
  std::string_view tail =
      slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  GameObject* inactiveMatch = nullptr;
  for (Transform* c : from->transform()->children()) {
    GameObject* go = c->gameObject();
    if (!go || go->IsDestroyPending() || go->name() != part) continue;
    if (GameObject* hit = Descend(go, tail)) {
      if (hit->activeInHierarchy()) return hit;
      if (!inactiveMatch) inactiveMatch = hit;
    }
  }
  return inactiveMatch;
}

}  // namespace

std::string ScenarioCommand::Rest(size_t first) const {
  std::string out;
  for (size_t i = first; i < args.size(); ++i) {
    if (i > first) out += ' ';
    out += args[i];
  }
  return out;
}

bool SplitScenarioLine(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

ScenarioRunner::ScenarioRunner(Engine& engine, double frameSeconds)
    : engine_(engine), frame_seconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0) {
  wall_start_ = std::chrono::steady_clock::now();
  stepFrame = [this] {
    if (auto* vc = dynamic_cast<VirtualClock*>(&engine_.clock())) vc->Advance(frame_seconds_);
    engine_.Tick();
  };
  scene_listener_ =
      engine_.sceneLoaded.AddListener([this](Scene& s) { scenes_.push_back(s.name()); });
  log_listener_ = Log::AddListener([this](const LogLine& l) {
    std::lock_guard lock(log_mutex_);
    log_lines_.push_back(l.text);
  });
  RegisterBuiltins();
}

ScenarioRunner::~ScenarioRunner() {
  Log::RemoveListener(log_listener_);
  engine_.sceneLoaded.RemoveListener(scene_listener_);
}

void ScenarioRunner::AddCommand(std::string verb, int minArgs, int maxArgs, Handler handler) {
  commands_[std::move(verb)] = Spec{minArgs, maxArgs, std::move(handler)};
}

double ScenarioRunner::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
}

std::vector<std::string> ScenarioRunner::events() const {
  std::vector<std::string> all = events_;
  if (eventSource) {
    std::vector<std::string> more = eventSource();
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}

bool ScenarioRunner::LogContains(std::string_view fragment) const {
  std::lock_guard lock(log_mutex_);
  for (const auto& l : log_lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void ScenarioRunner::Step() {
  stepFrame();
  ++frames_;
}

bool ScenarioRunner::Load(std::string_view script) {
  script_.clear();
  error_.clear();
  failed_line_ = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t nl = script.find('\n', pos);
    std::string_view raw =
        script.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? script.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    ScenarioCommand c;
    c.line = lineNo;
    c.text = std::string(line);
    std::vector<std::string> words;
    if (!SplitScenarioLine(line, words)) {
      error_ = "line " + std::to_string(lineNo) + ": " + c.text + ": unterminated quote";
      failed_line_ = lineNo;
      return false;
    }
    c.verb = words.front();
    c.args.assign(words.begin() + 1, words.end());
    auto it = commands_.find(c.verb);
    if (it == commands_.end()) {
      error_ =
          "line " + std::to_string(lineNo) + ": " + c.text + ": unknown command " + Quote(c.verb);
      failed_line_ = lineNo;
      return false;
    }
    int n = static_cast<int>(c.args.size());
    const Spec& spec = it->second;
    if (n < spec.minArgs || (spec.maxArgs >= 0 && n > spec.maxArgs)) {
      std::string want = spec.maxArgs == spec.minArgs ? std::to_string(spec.minArgs)
                         : spec.maxArgs < 0
                             ? "at least " + std::to_string(spec.minArgs)
                             : std::to_string(spec.minArgs) + " to " + std::to_string(spec.maxArgs);
      error_ = "line " + std::to_string(lineNo) + ": " + c.text + ": " + c.verb + " takes " + want +
               " argument(s), got " + std::to_string(n);
      failed_line_ = lineNo;
      return false;
    }
    script_.push_back(std::move(c));
  }
  return true;
}

bool ScenarioRunner::WantsFreshStart(std::string_view script) {
  size_t pos = 0;
  while (pos < script.size()) {
    size_t nl = script.find('\n', pos);
    std::string_view line =
        Trim(script.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    pos = nl == std::string_view::npos ? script.size() : nl + 1;
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> words;
    return SplitScenarioLine(line, words) && words.size() == 1 && words[0] == "fresh-start";
  }
  return false;
}

bool ScenarioRunner::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "cannot read the scenario " + Quote(path);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return Load(ss.str());
}

bool ScenarioRunner::Run() {
  ran_ = true;
  passed_ = false;
  if (!error_.empty()) return false;
  for (const ScenarioCommand& c : script_) {
    std::string why;
    if (!Execute(c, why)) return Fail(c, why);
  }
  passed_ = true;
  return true;
}

void ScenarioRunner::RunFor(long long frames, double seconds) {
  ran_ = true;
  passed_ = true;
  double start = engine_.time().unscaledTime;
  for (long long i = 0;; ++i) {
    if (engine_.quitRequested()) break;
    if (frames >= 0 && i >= frames) break;
    if (frames < 0 && seconds >= 0 && engine_.time().unscaledTime - start >= seconds - 1e-9) break;
    if (frames < 0 && seconds < 0) break;
    Step();
  }
}

bool ScenarioRunner::Fail(const ScenarioCommand& c, const std::string& why) {
  failed_line_ = c.line;
  error_ = "line " + std::to_string(c.line) + ": " + c.text + ": " + why;
  return false;
}

bool ScenarioRunner::Execute(const ScenarioCommand& c, std::string& why) {
  auto it = commands_.find(c.verb);
  if (it == commands_.end()) {
    why = "unknown command";
    return false;
  }
  try {
    return it->second.handler(c, why);
  } catch (const std::exception& e) {
    why = std::string("the command threw: ") + e.what();
    return false;
  }
}

bool ScenarioRunner::WaitFor(const std::function<bool()>& done, double limitSeconds,
                             std::string& why, const std::string& waitingFor) {
  double start = engine_.time().unscaledTime;
  while (!done()) {
    if (engine_.quitRequested()) {
      why = "the game quit while waiting for " + waitingFor;
      return false;
    }
    if (engine_.time().unscaledTime - start >= limitSeconds - 1e-9) {
      why = "gave up after " + Fmt(limitSeconds) + " s waiting for " + waitingFor;
      return false;
    }
    Step();
  }
  return true;
}

GameObject* ScenarioRunner::FindObject(Engine& engine, std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  GameObject* inactiveMatch = nullptr;
  // Roots first ("Canvas/Menu/Play"), then any object of that name ("Menu/Play").
  for (int pass = 0; pass < 2; ++pass) {
    for (Scene* s : engine.scenes())
      for (auto& go : s->objects()) {
        if (go->IsDestroyPending() || go->name() != first) continue;
        bool isRoot = go->transform()->parent() == nullptr;
        if ((pass == 0) != isRoot) continue;
        if (GameObject* hit = Descend(go.get(), rest)) {
          if (hit->activeInHierarchy()) return hit;
          if (!inactiveMatch) inactiveMatch = hit;
        }
      }
    if (inactiveMatch) return inactiveMatch;
  }
  return nullptr;
}

std::string ScenarioRunner::SummaryJson() const {
  nlohmann::json j;
  j["result"] = !ran_ ? "not run" : (passed_ ? "passed" : "failed");
  j["frames"] = frames_;
  j["simulatedSeconds"] = engine_.time().unscaledTime;
  j["gameSeconds"] = engine_.time().time;
  j["wallSeconds"] = wallSeconds();
  j["scenesVisited"] = scenes_;
  j["eventsSent"] = events();
  if (!error_.empty()) {
    j["failure"] = {{"line", failed_line_}, {"message", error_}};
  }
  return j.dump(2);
}

void ScenarioRunner::RegisterBuiltins() {
  auto needPath = [this](const std::string& path, GameObject*& go, std::string& why) {
    go = FindObject(engine_, path);
    if (!go) why = "no object at " + Quote(path);
    return go != nullptr;
  };

  // --- waits ---
  AddCommand("wait", 2, 2, [this](const ScenarioCommand& c, std::string& why) {
    const std::string& unit = c.args[0];
    if (unit == "frames" || unit == "frame") {
      long long n = 0;
      if (!ParseLong(c.args[1], n) || n < 0) {
        why = "the frame count must be a whole number >= 0";
        return false;
      }
      for (long long i = 0; i < n; ++i) {
        if (engine_.quitRequested()) {
          why = "the game quit";
          return false;
        }
        Step();
      }
      return true;
    }
    double s = 0;
    if (!ParseDouble(c.args[1], s) || s < 0) {
      why = "the seconds must be a number >= 0";
      return false;
    }
    if (unit == "seconds" || unit == "second") {
      double target = engine_.time().time + s;
      // Frozen game time (an ad break, a pause) would never get there: give up after a while.
      double limit = std::max(60.0, 10.0 * s);
      return WaitFor([&] { return engine_.time().time >= target - 1e-6; }, limit, why,
                     Fmt(s) + " s of game time (is the time scale 0?)");
    }
    if (unit == "realtime") {
      double target = engine_.time().unscaledTime + s;
      return WaitFor([&] { return engine_.time().unscaledTime >= target - 1e-6; }, s + 1.0, why,
                     Fmt(s) + " s of real time");
    }
    why = "wait takes frames, seconds or realtime, not " + Quote(unit);
    return false;
  });

  // --- input ---
  auto axis = [](bool touch) {
    return [touch](const ScenarioCommand& c, std::string& why) {
      double v = 0;
      if (!ParseDouble(c.args[1], v)) {
        why = "the axis value must be a number";
        return false;
      }
      if (touch) {
        TouchInput::SetAxis(c.args[0], static_cast<float>(v));
      } else {
        Input::SetAxis(c.args[0], static_cast<float>(v));
      }
      return true;
    };
  };
  AddCommand("axis", 2, 2, axis(true));
  AddCommand("key-axis", 2, 2, axis(false));
  AddCommand("press", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::PressButton(c.args[0]);
    return true;
  });
  AddCommand("hold", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::SetButton(c.args[0], true);
    return true;
  });
  AddCommand("release", 1, 1, [](const ScenarioCommand& c, std::string&) {
    TouchInput::SetButton(c.args[0], false);
    return true;
  });
  auto keyCmd = [](int mode) {
    return [mode](const ScenarioCommand& c, std::string& why) {
      KeyCode k = KeyCodeFromName(c.args[0]);
      if (k == KeyCode::None) {
        why = "unknown key " + Quote(c.args[0]);
        return false;
      }
      if (mode == 0) Input::PressKey(k);
      if (mode == 1) Input::SetKey(k, true);
      if (mode == 2) Input::SetKey(k, false);
      return true;
    };
  };
  AddCommand("key", 1, 1, keyCmd(0));
  AddCommand("hold-key", 1, 1, keyCmd(1));
  AddCommand("release-key", 1, 1, keyCmd(2));

  // --- UI ---
  AddCommand("click", 1, -1, [this, needPath](const ScenarioCommand& c, std::string& why) {
    std::string path = c.Rest(0);
    GameObject* go = nullptr;
    if (!needPath(path, go, why)) return false;
    if (!go->activeInHierarchy()) {
      why = Quote(path) + " is inactive";
      return false;
    }
    if (auto* b = go->GetComponent<Button>()) {
      if (!b->Click()) {
        why = "the button " + Quote(path) + " refused the click (not interactable or disabled)";
        return false;
      }
      return true;
    }
    if (auto* t = go->GetComponent<Toggle>()) {
      if (!t->Click()) {
        why = "the toggle " + Quote(path) + " refused the click";
        return false;
      }
      return true;
    }
    why = Quote(path) + " has no button or toggle";
    return false;
  });
  AddCommand("type", 2, -1, [this, needPath](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!needPath(c.args[0], go, why)) return false;
    auto* f = go->GetComponent<InputField>();
    if (!f) {
      why = Quote(c.args[0]) + " has no input field";
      return false;
    }
    if (!go->activeInHierarchy() || !f->Type(c.Rest(1))) {
      why = "the field " + Quote(c.args[0]) +
            " took no text (inactive, not interactable or filtered)";
      return false;
    }
    f->EndEdit();
    return true;
  });

  // --- engine and device ---
  AddCommand("send-message", 2, 3, [this, needPath](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!needPath(c.args[0], go, why)) return false;
    std::any arg;
    if (c.args.size() == 3) {
      double v = 0.0;
      if (!ParseDouble(c.args[2], v)) {
        why = "VALUE must be a number";
        return false;
      }
      arg = static_cast<float>(v);
    }
    if (!go->SendMessage(c.args[1], arg)) {
      why = Quote(c.args[0]) + " has no operation " + Quote(c.args[1]);
      return false;
    }
    return true;
  });
  AddCommand("load-scene", 1, -1, [this](const ScenarioCommand& c, std::string& why) {
    if (!engine_.LoadScene(c.Rest(0))) {
      why = "no scene " + Quote(c.Rest(0)) + " in the build list";
      return false;
    }
    return true;
  });
  AddCommand("app-pause", 1, 1, [this](const ScenarioCommand& c, std::string& why) {
    bool on = false;
    if (!ParseSwitch(c.args[0], on)) {
      why = "app-pause takes on or off";
      return false;
    }
    engine_.SetApplicationPaused(on);
    return true;
  });
  AddCommand("shift-date", 1, 1, [this](const ScenarioCommand& c, std::string& why) {
    double s = 0;
    auto* vc = dynamic_cast<VirtualClock*>(&engine_.clock());
    if (!ParseDouble(c.args[0], s)) {
      why = "the seconds must be a number";
      return false;
    }
    if (!vc) {
      why = "the date can only be moved on the virtual clock (headless)";
      return false;
    }
    vc->ShiftDateTime(s);
    return true;
  });
  AddCommand("fresh-start", 0, 0, [this](const ScenarioCommand& c, std::string& why) {
    if (!script_.empty() && script_.front().line == c.line) return true;
    why = "fresh-start must be the first command (the game has started by now)";
    return false;
  });
  AddCommand("log", 1, -1, [](const ScenarioCommand& c, std::string&) {
    Log::Info(c.Rest(0));
    return true;
  });

  // --- expectations ---
  AddCommand("expect-log", 1, -1, [this](const ScenarioCommand& c, std::string& why) {
    std::string t = c.Rest(0);
    if (LogContains(t)) return true;
    why = "no log line contains " + Quote(t);
    return false;
  });
  AddCommand("expect-no-log", 1, -1, [this](const ScenarioCommand& c, std::string& why) {
    std::string t = c.Rest(0);
    if (!LogContains(t)) return true;
    why = "a log line contains " + Quote(t);
    return false;
  });
  AddCommand("expect-event", 1, 1, [this](const ScenarioCommand& c, std::string& why) {
    std::vector<std::string> sent = events();
    for (const auto& e : sent)
      if (e == c.args[0]) return true;
    why = "no analytics event " + Quote(c.args[0]) + " was sent (" + std::to_string(sent.size()) +
          " sent)";
    return false;
  });
  AddCommand("expect-no-event", 1, 1, [this](const ScenarioCommand& c, std::string& why) {
    for (const auto& e : events())
      if (e == c.args[0]) {
        why = "the analytics event " + Quote(c.args[0]) + " was sent";
        return false;
      }
    return true;
  });
  AddCommand("expect-pref", 2, -1, [](const ScenarioCommand& c, std::string& why) {
    const std::string& key = c.args[0];
    std::string want = c.Rest(1);
    PrefsStore& store = PlayerPrefs::Store();
    bool has = store.HasKey(key);
    if (want == "-") {
      if (!has) return true;
      why = "the key " + Quote(key) + " is stored";
      return false;
    }
    if (!has) {
      why = "no stored key " + Quote(key);
      return false;
    }
    // The stored type is whichever getter does not fall back to its default.
    const std::string none = "\x1f<none>";
    std::string s = store.GetString(key, none);
    if (s != none) {
      if (s == want) return true;
      why = Quote(key) + " reads " + Quote(s);
      return false;
    }
    int i = store.GetInt(key, INT_MIN);
    if (i != INT_MIN) {
      long long w = 0;
      if (ParseLong(want, w) && w == i) return true;
      why = Quote(key) + " reads " + std::to_string(i);
      return false;
    }
    float f = store.GetFloat(key, std::nanf(""));
    double w = 0;
    if (!std::isnan(f) && ParseDouble(want, w) &&
        std::fabs(w - f) <= 1e-4 * std::max(1.0, std::fabs(w)))
      return true;
    why = Quote(key) + " reads " + Fmt(f);
    return false;
  });
  AddCommand("expect-active", 1, -1, [this, needPath](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!needPath(c.Rest(0), go, why)) return false;
    if (go->activeInHierarchy()) return true;
    why = Quote(c.Rest(0)) + " is inactive";
    return false;
  });
  AddCommand("expect-inactive", 1, -1,
             [this, needPath](const ScenarioCommand& c, std::string& why) {
               GameObject* go = nullptr;
               if (!needPath(c.Rest(0), go, why)) return false;
               if (!go->activeInHierarchy()) return true;
               why = Quote(c.Rest(0)) + " is active";
               return false;
             });
  AddCommand("expect-text", 2, -1, [this, needPath](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!needPath(c.args[0], go, why)) return false;
    Text* t = go->GetComponent<Text>();
    if (!t) t = go->GetComponentInChildren<Text>(true);
    if (!t) {
      why = Quote(c.args[0]) + " has no text label";
      return false;
    }
    std::string want = c.Rest(1);
    if (t->text() == want) return true;
    why = Quote(c.args[0]) + " reads " + Quote(t->text());
    return false;
  });
  AddCommand("expect-near", 5, 5, [this, needPath](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!needPath(c.args[0], go, why)) return false;
    double v[4];
    for (int i = 0; i < 4; ++i)
      if (!ParseDouble(c.args[static_cast<size_t>(i) + 1], v[i])) {
        why = "X Y Z DIST must be numbers";
        return false;
      }
    Vector3 p = go->transform()->position();
    Vector3 want{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    float d = Vector3::Distance(p, want);
    if (d <= v[3]) return true;
    why = Quote(c.args[0]) + " is at (" + Fmt(p.x) + ", " + Fmt(p.y) + ", " + Fmt(p.z) + "), " +
          Fmt(d) + " away";
    return false;
  });
  AddCommand("expect-scene", 1, -1, [this](const ScenarioCommand& c, std::string& why) {
    const std::string& now = engine_.activeScene().name();
    if (now == c.Rest(0)) return true;
    why = "the active scene is " + Quote(now);
    return false;
  });
  auto timeout = [](const ScenarioCommand& c, double& out, std::string& why) {
    if (!ParseDouble(c.args.back(), out) || out < 0) {
      why = "the last argument must be a timeout in seconds";
      return false;
    }
    return true;
  };
  auto joinedButLast = [](const ScenarioCommand& c) {
    std::string out;
    for (size_t i = 0; i + 1 < c.args.size(); ++i) out += (i ? " " : "") + c.args[i];
    return out;
  };
  AddCommand("wait-until-log", 2, -1,
             [this, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
               double limit = 0;
               if (!timeout(c, limit, why)) return false;
               std::string t = joinedButLast(c);
               return WaitFor([&] { return LogContains(t); }, limit, why,
                              "a log line with " + Quote(t));
             });
  AddCommand("wait-until-scene", 2, -1,
             [this, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
               double limit = 0;
               if (!timeout(c, limit, why)) return false;
               std::string name = joinedButLast(c);
               bool ok = WaitFor([&] { return engine_.activeScene().name() == name; }, limit, why,
                                 "the scene " + Quote(name));
               if (!ok) why += " (the active scene is " + Quote(engine_.activeScene().name()) + ")";
               return ok;
             });
  AddCommand("wait-until-active", 2, -1,
             [this, timeout, joinedButLast](const ScenarioCommand& c, std::string& why) {
               double limit = 0;
               if (!timeout(c, limit, why)) return false;
               std::string path = joinedButLast(c);
               return WaitFor(
                   [&] {
                     GameObject* go = FindObject(engine_, path);
                     return go && go->activeInHierarchy();
                   },
                   limit, why, Quote(path) + " to be active");
             });
}

}  // namespace cs

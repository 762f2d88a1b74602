/*
 * Turns a script into checked commands and plays them against the engine. Load splits each line,
 * checks its verb and argument count against the registered commands and fills script_; Run then
 * passes the commands in order to their handlers through Execute and stops at the first failure.
 * Handlers that need time to pass call WaitFor, which repeats Step, and Step runs one frame
 * through stepFrame unless a run limit is hit. Commands must be added before Load, since it
 * rejects unknown verbs.
 */
#include "app/scenario_runner.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/scenario_commands_internal.h"
#include "app/scenario_device_commands.h"
#include "app/scenario_expect_commands.h"
#include "app/scenario_input_commands.h"
#include "app/scenario_ui_commands.h"
#include "app/scenario_wait_commands.h"
#include "platform/core/game_object.h"

namespace cs {

using namespace scenario_internal;

namespace {

// Strips \r as well, so scripts with Windows line endings parse the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Follows the rest of the path through the children, trying each child of the wanted name: with
// two `Menu` siblings of which only the second holds `Play`, `Menu/Play` is still found. An active
// hit returns at once; otherwise the first inactive one is kept. An empty rest means `from` is the
// target.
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

// A quote mark is special only at the start of a word: `a"b` stays one word with a literal quote,
// while `"a b" c` gives `a b` and `c`. An empty pair of quotes gives an empty word.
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
  // The lock pairs with the one in LogContains, so a line may arrive from another thread during a
  // search.
  log_listener_ = Log::AddListener([this](const LogLine& l) {
    std::lock_guard lock(log_mutex_);
    log_lines_.push_back(l.text);
  });
  RegisterBuiltins();
}

// Both listeners capture `this`, so they are removed before the members they write to are
// destroyed. The engine must outlive the runner.
ScenarioRunner::~ScenarioRunner() {
  Log::RemoveListener(log_listener_);
  engine_.sceneLoaded.RemoveListener(scene_listener_);
}

void ScenarioRunner::AddCommand(std::string verb, int minArgs, int maxArgs, Handler handler) {
  commands_[std::move(verb)] = CommandEntry{minArgs, maxArgs, std::move(handler)};
}

double ScenarioRunner::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
}

// Recorded events come first, then those of eventSource, so the list does not show the order of
// sending across the two.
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

// The bound is tested before the frame: with a limit of 100, the first 100 calls run a frame and
// the next one records the limit and requests a quit. A script that needs exactly 100 frames
// therefore passes. Once limit_reached_ is set, further calls run nothing.
void ScenarioRunner::Step() {
  if (!limit_reached_.empty()) return;
  if (max_frames_ >= 0 && static_cast<long long>(frames_) >= max_frames_) {
    limit_reached_ = "the run reached its limit of " + std::to_string(max_frames_) + " frames";
  } else if (max_seconds_ >= 0 && engine_.time().unscaledTime - start_seconds_ >= max_seconds_) {
    limit_reached_ = "the run reached its limit of " + Fmt(max_seconds_) + " s";
  }
  if (!limit_reached_.empty()) {
    engine_.RequestQuit();
    return;
  }
  stepFrame();
  ++frames_;
}

// Seconds count from this call, whereas the frame bound is compared with the total since
// construction.
void ScenarioRunner::SetRunLimits(long long maxFrames, double maxSeconds) {
  max_frames_ = maxFrames;
  max_seconds_ = maxSeconds;
  start_seconds_ = engine_.time().unscaledTime;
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
    // One past the end marks the last line as done; with size() itself the loop condition would
    // hold again and the loop would never finish.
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
    const CommandEntry& entry = it->second;
    // A negative maxArgs means no upper limit. `expect-near`, registered with 5 and 5, reports
    // "takes 5 argument(s), got 4" when one is left out.
    if (n < entry.minArgs || (entry.maxArgs >= 0 && n > entry.maxArgs)) {
      std::string want = entry.maxArgs == entry.minArgs ? std::to_string(entry.minArgs)
                         : entry.maxArgs < 0 ? "at least " + std::to_string(entry.minArgs)
                                             : std::to_string(entry.minArgs) + " to " +
                                                   std::to_string(entry.maxArgs);
      error_ = "line " + std::to_string(lineNo) + ": " + c.text + ": " + c.verb + " takes " + want +
               " argument(s), got " + std::to_string(n);
      failed_line_ = lineNo;
      return false;
    }
    script_.push_back(std::move(c));
  }
  return true;
}

// The first line that is neither blank nor a comment decides. Being static, this can be asked
// before a runner or engine exists.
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
    // A script loaded earlier stays in script_, but the error set here makes Run refuse to play
    // it.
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
  // An error from loading, or from an earlier failed Run, blocks the run until a new Load clears
  // it.
  if (!error_.empty()) return false;
  for (const ScenarioCommand& c : script_) {
    std::string why;
    // A wait cut short by the run limit would report only that the game quit, so the limit's text
    // takes precedence. The check after it catches a command that succeeded although the limit was
    // hit during it.
    if (!Execute(c, why)) return Fail(c, limit_reached_.empty() ? why : limit_reached_);
    if (!limit_reached_.empty()) return Fail(c, limit_reached_);
  }
  passed_ = true;
  return true;
}

// A frame count wins over seconds when both are given, and with both negative no frame runs.
void ScenarioRunner::RunFor(long long frames, double seconds) {
  ran_ = true;
  passed_ = true;
  double start = engine_.time().unscaledTime;
  for (long long i = 0;; ++i) {
    if (engine_.quitRequested()) break;
    if (frames >= 0 && i >= frames) break;
    // The slack absorbs rounding: 60 frames of 1/60 s may add up to slightly under 1 s and would
    // otherwise cost a 61st frame.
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

// An exception derived from std::exception becomes an ordinary failure of the command. One thrown
// by onCommand is outside the try and passes through.
bool ScenarioRunner::Execute(const ScenarioCommand& c, std::string& why) {
  auto it = commands_.find(c.verb);
  if (it == commands_.end()) {
    why = "unknown command";
    return false;
  }
  if (onCommand) onCommand(c);
  try {
    return it->second.handler(c, why);
  } catch (const std::exception& e) {
    why = std::string("the command threw: ") + e.what();
    return false;
  }
}

// `done` is tested before the quit and the limit, so a condition that already holds costs no frame
// and one met on the last frame still succeeds. If each frame adds 1/60 s, a limit of 0.05 s tests
// it after 0, 1, 2 and 3 frames. stepFrame must move the engine's time, or the limit is never
// reached.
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

// Pass 0 tries only roots and pass 1 only nested objects. Within a pass an active match wins, but
// an inactive root match ends the search before pass 1 and so comes ahead of an active nested one.
// An empty path finds nothing.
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
  // A script that failed in Load and was never run reads "not run", yet still carries the failure
  // entry below.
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
  AddWaitCommands(*this);
  AddInputCommands(*this);
  AddUiCommands(*this);
  AddDeviceCommands(*this);
  AddExpectCommands(*this);

  // --- the script itself ---
  AddCommand("fresh-start", 0, 0, [this](const ScenarioCommand& c, std::string& why) {
    // Line numbers identify the command, since a line holds only one. Blank and comment lines
    // before it do no harm, as they never enter script_.
    if (!script_.empty() && script_.front().line == c.line) return true;
    why = "fresh-start must be the first command (the game has started by now)";
    return false;
  });
  AddCommand("log", 1, -1, [](const ScenarioCommand& c, std::string&) {
    Log::Info(c.Rest(0));
    return true;
  });
}

}  // namespace cs

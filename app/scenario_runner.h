#pragma once
// Plays a scenario: a plain-text script of one command per line that drives the game the way a
// player would (axes, buttons, keys, clicks on UI objects) and checks what the player or a tester
// would see (log lines, analytics events, stored preferences, objects, labels, positions, the
// scene). Blank lines and lines starting with '#' are skipped; an argument with spaces can be
// written in double quotes; the last text argument of a command may also simply run to the end
// of the line.
//
//   fresh-start              (first command only) the game starts with no stored preferences
//                            and keeps none, so the run does not depend on earlier runs
//   log TEXT                 writes TEXT to the log
//
// The rest of the built-in vocabulary comes in families, each documented where it is defined and
// registered by the runner: waits (scenario_wait_commands.h), input (scenario_input_commands.h),
// UI (scenario_ui_commands.h), engine and device (scenario_device_commands.h) and expectations
// (scenario_expect_commands.h). More commands (SDK controls, sdk_commands.h) are added by the
// application with AddCommand.
//
// A failing command stops the run; error() then reads "line N: <the line>: <what was wrong>".

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {

struct ScenarioCommand {
  int line = 0;
  std::string text;  // the line as written, trimmed
  std::string verb;
  std::vector<std::string> args;

  // The arguments from `first` on, joined by single spaces (text that ran to the line's end).
  std::string Rest(size_t first) const;
};

// Splits a line into words; "double quoted" words may hold spaces (\" inside is a quote).
// False for an unterminated quote.
bool SplitScenarioLine(std::string_view line, std::vector<std::string>& words);

class ScenarioRunner {
 public:
  // The runner steps `engine` one frame at a time. By default a frame moves the engine's clock
  // (which must be a VirtualClock) by `frameSeconds` and ticks; set stepFrame to drive frames some
  // other way (the windowed game).
  explicit ScenarioRunner(Engine& engine, double frameSeconds = 1.0 / 60.0);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  std::function<void()> stepFrame;
  // Called with each command just before it runs (a session recording listens).
  std::function<void(const ScenarioCommand&)> onCommand;

  // The engine the runner steps (for commands added with AddCommand).
  Engine& engine() const { return engine_; }

  // Reads and checks a whole script (unknown commands and wrong argument counts fail here,
  // before anything runs). False with error() set.
  bool Load(std::string_view script);
  bool LoadFile(const std::string& path);
  // Plays the loaded script. True when every command passed.
  bool Run();
  // Load + Run.
  bool RunText(std::string_view script) { return Load(script) && Run(); }
  // Runs frames without a script: `frames` frames, or until `seconds` of real time have passed,
  // whichever is given (>= 0); stops early when the game quits.
  void RunFor(long long frames, double seconds);

  // Whether the script's first command is fresh-start (the application then starts the game on
  // an empty in-memory preferences store).
  static bool WantsFreshStart(std::string_view script);

  // One frame, counted in the summary.
  void Step();
  // Bounds a scripted run (the command line's --frames and --seconds; negative: no bound). A
  // run that reaches its bound stops and fails, naming the line it was on.
  void SetRunLimits(long long maxFrames, double maxSeconds);

  // What went wrong, or empty; and the script line of the failing command (0 when none).
  const std::string& error() const { return error_; }
  int failedLine() const { return failed_line_; }

  // An extra command: `handler` returns false and fills `why` when it fails.
  using Handler = std::function<bool(const ScenarioCommand&, std::string& why)>;
  void AddCommand(std::string verb, int minArgs, int maxArgs, Handler handler);

  // Analytics events sent so far: those recorded here and those eventSource reports (the
  // application points it at the analytics stand-ins).
  void RecordEvent(std::string name) { events_.push_back(std::move(name)); }
  std::function<std::vector<std::string>()> eventSource;
  std::vector<std::string> events() const;
  const std::vector<std::string>& scenesVisited() const { return scenes_; }
  uint64_t frames() const { return frames_; }
  double wallSeconds() const;
  bool LogContains(std::string_view fragment) const;

  // Steps frames until `done` holds. False, with `why` filled, when `limitSeconds` of real time
  // pass first or the game quits. For commands added with AddCommand.
  bool WaitFor(const std::function<bool()>& done, double limitSeconds, std::string& why,
               const std::string& waitingFor);

  // {"result": ..., "frames": ..., "simulatedSeconds": ..., "gameSeconds": ..., "wallSeconds": ...,
  //  "scenesVisited": [...], "eventsSent": [...], "failure": {...}}
  std::string SummaryJson() const;

  // The object at "Root/Child/..." (or by bare name) in the active or persistent scene, active or
  // not; an active match is preferred when several objects fit.
  static GameObject* FindObject(Engine& engine, std::string_view path);

 private:
  struct CommandEntry {
    int minArgs;
    int maxArgs;  // -1 = no limit
    Handler handler;
  };
  bool Execute(const ScenarioCommand& c, std::string& why);
  bool Fail(const ScenarioCommand& c, const std::string& why);
  void RegisterBuiltins();

  Engine& engine_;
  double frame_seconds_;
  std::map<std::string, CommandEntry, std::less<>> commands_;
  std::vector<ScenarioCommand> script_;
  std::string error_;
  int failed_line_ = 0;
  bool ran_ = false;
  bool passed_ = false;
  uint64_t frames_ = 0;
  long long max_frames_ = -1;
  double max_seconds_ = -1.0;
  double start_seconds_ = 0.0;
  std::string limit_reached_;
  std::chrono::steady_clock::time_point wall_start_;
  std::vector<std::string> events_;
  std::vector<std::string> scenes_;
  int scene_listener_ = 0;
  mutable std::mutex log_mutex_;
  std::vector<std::string> log_lines_;
  int log_listener_ = 0;
};

}  // namespace cs

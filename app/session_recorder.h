#pragma once
// Writes a play session down as a scenario script while it runs, so that
// `city-sandbox --headless --script FILE` plays it again: the same frames, the same input.
//
// What the script holds, in order:
//   fresh-start, start-seed, start-config, start-set, start-pref, start-clock
//       how the session began: the seed, the configuration and its overrides, the stored
//       preferences, and for the window its clock (see replay_commands.h)
//   wait frames N | frame-times T1 T2 ...
//       the frames between events: frames of 1/60 s on the virtual clock, or the clock reading
//       of each frame on the wall clock (the window)
//   axis, key-axis, hold, release, press, hold-key, release-key, key
//       the input states the front end or a script wrote, sampled just before each frame
//   click, type-text, backspace, end-edit, slide, reset-input, ad-close, ad-tap, dialog-press,
//   permission (from the window) and the script commands that reach the game from outside
//   (click, type, load-scene, app-pause, shift-date, log, network, set-remote, ad-* ...)
//       as they happened, before the frame they reached the game in
//   screen-aspect A
//       the shape of the window, which the cameras' visibility uses
// The SDK stand-ins' random outcomes come from seeds in the configuration, so the start lines
// fix them too.
//
// Every line reaches the file as it is written (flushed), and the frames at least every half
// second of them, so a run that crashes or is killed keeps what it did up to its last frames.
// The whole session is also kept in memory, so a recording started late (F9 in the window)
// still begins at the start.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cs {

class Engine;
struct ScenarioCommand;

class SessionRecorder {
 public:
  struct Start {
    uint64_t seed = 1;
    std::string configPath;
    std::vector<std::string> overrides;
    // "int KEY VALUE", "float KEY VALUE" or "string KEY VALUE" (words as the script has them).
    std::vector<std::string> prefs;
    // The window: the clock's reading when the engine was made, and the date-time then
    // (microseconds since 1970). Unset on the virtual clock.
    bool wallClock = false;
    double clockSeconds = 0.0;
    int64_t dateMicros = 0;
  };

  // Starts listening to `engine`'s frames (it must outlive the recorder).
  SessionRecorder(Engine& engine, Start start, double frameSeconds = 1.0 / 60.0);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Writes the session to `path` from now on, beginning with everything so far. False, with
  // `error` filled, when the file cannot be written.
  bool WriteTo(const std::string& path, std::string& error);
  // Closes the file; the session is still kept in memory.
  void StopWriting();
  bool writing() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // Something that reached the game from outside, as a scenario command line; between frames.
  void Record(const std::string& line);
  // The runner's hook: script commands that reach the game from outside are kept as written;
  // input commands are left to the sampling, waits and expectations to the frames.
  void OnScenarioCommand(const ScenarioCommand& c);
  // The frames still counted go out, with a closing comment; the file is closed.
  void Finish();

  uint64_t frames() const { return frames_; }
  const std::string& text() const { return text_; }

 private:
  struct Sample {
    std::map<std::string, float> touchAxes, standardAxes;
    std::map<std::string, bool> touchButtons;
    std::vector<bool> keys;
    float aspect = 0.0f;
  };
  void OnFrame(double now);
  std::vector<std::string> SampleInput();
  void FlushFrames();
  void Emit(const std::string& line);

  Engine& engine_;
  int listener_ = 0;
  double frame_seconds_;
  double last_clock_;
  bool wall_clock_;
  Sample last_;
  uint64_t frames_ = 0;
  int pending_frames_ = 0;
  std::vector<double> pending_times_;
  bool finished_ = false;
  std::string text_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace cs

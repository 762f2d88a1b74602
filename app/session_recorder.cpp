/*
 * Turns a running session into script lines, each placed before the frame it affects. The
 * constructor writes the start lines and then listens to frameStarting; from there OnFrame writes
 * the input that changed since the last frame and counts the frame. Counted frames are held back,
 * so code that adds another line must call FlushFrames first or the order of events is lost.
 * Everything goes through Emit, which appends to the text in memory and, when a file is open, to
 * the file. After Finish, further frames and records are ignored.
 */
#include "app/session_recorder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <set>

#include "app/scenario_runner.h"
#include "platform/core/engine.h"
#include "platform/graphics/visibility_system.h"
#include "platform/input/input.h"

namespace cs {
namespace {

// Frames go out at least this often, so a killed run keeps nearly all of them.
constexpr int kMaxPendingFrames = 30;
// The sixth clock reading writes the line, so at most five are held back.
constexpr size_t kFrameTimesPerLine = 6;

// The script commands that carry something from outside into the game, kept as written.
const std::set<std::string, std::less<>>& VerbatimCommands() {
  static const std::set<std::string, std::less<>> verbs = {
      "click",        "type",         "type-text",    "backspace",
      "end-edit",     "slide",        "load-scene",   "app-pause",
      "shift-date",   "log",          "reset-input",  "set-remote",
      "network",      "ad-fail-next", "ad-fill-next", "ad-show-fail-next",
      "ad-reward",    "ad-close",     "ad-back",      "ad-tap",
      "dialog-press", "permission",
  };
  return verbs;
}

// Quotes a word only if the script would otherwise split or misread it: say "hi" becomes "say
// \"hi\"", and an empty word becomes "" so that it still counts as an argument.
std::string Word(std::string_view w) {
  if (!w.empty() && w.find_first_of(" \t\"\\") == std::string_view::npos) return std::string(w);
  std::string out = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// With 17 digits a double, and with 9 a float, reads back as exactly the same value, which a
// faithful replay needs.
std::string Number(double v, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

std::string LocalTimeText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

SessionRecorder::SessionRecorder(Engine& engine, Start start, double frameSeconds)
    : engine_(engine),
      frame_seconds_(frameSeconds),
      last_clock_(engine.startClockSeconds()),
      wall_clock_(start.wallClock) {
  // All keys start as up, so a key already held at the first frame is written as a hold.
  last_.keys.assign(static_cast<size_t>(KeyCode::Count), false);
  last_.aspect = VisibilitySystem{}.screenAspect;
  Emit("# A CitySandbox session recorded " + LocalTimeText() + ". Play it again with");
  Emit("#   city-sandbox --headless --script THIS_FILE --summary");
  Emit("fresh-start");
  Emit("start-seed " + std::to_string(start.seed));
  if (!start.configPath.empty()) Emit("start-config " + Word(start.configPath));
  for (const auto& o : start.overrides) Emit("start-set " + Word(o));
  if (start.wallClock)
    Emit("start-clock " + Number(start.clockSeconds, 17) + " " + std::to_string(start.dateMicros));
  // Not passed through Word, which would quote the whole entry as one argument.
  for (const auto& p : start.prefs) Emit("start-pref " + p);
  listener_ = engine_.frameStarting.AddListener([this](double now) { OnFrame(now); });
}

SessionRecorder::~SessionRecorder() {
  // Finish comes first, while the file can still take the held-back frames and the closing
  // comment.
  Finish();
  engine_.frameStarting.RemoveListener(listener_);
}

bool SessionRecorder::WriteTo(const std::string& path, std::string& error) {
  // Closes a file already open, so its last frames reach it. With no file open, frames held back
  // stay pending and go to the new file after the text so far.
  StopWriting();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The flush is part of the test, so a full disk is reported here and not lost in the buffer.
  if (std::fwrite(text_.data(), 1, text_.size(), f) != text_.size() || std::fflush(f) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::fclose(f);
    return false;
  }
  file_ = f;
  path_ = path;
  return true;
}

void SessionRecorder::StopWriting() {
  if (!file_) return;
  FlushFrames();
  std::fclose(file_);
  file_ = nullptr;
}

void SessionRecorder::Record(const std::string& line) {
  if (finished_) return;
  FlushFrames();
  Emit(line);
}

void SessionRecorder::OnScenarioCommand(const ScenarioCommand& c) {
  if (VerbatimCommands().count(c.verb)) Record(c.text);
}

void SessionRecorder::Finish() {
  if (finished_) return;
  FlushFrames();
  Emit("# the end of the recording, after " + std::to_string(frames_) + " frames");
  // Set after the last Emit and before the file is closed, so a second call, such as the
  // destructor's, adds nothing.
  finished_ = true;
  StopWriting();
}

void SessionRecorder::OnFrame(double now) {
  if (finished_) return;
  // Input is written before the frame is counted. With three plain frames pending and a key going
  // down, the script gets "wait frames 3", then the hold-key line, and this frame starts a new
  // count.
  std::vector<std::string> input = SampleInput();
  if (!input.empty()) {
    FlushFrames();
    for (const auto& l : input) Emit(l);
  }
  // A frame of the scenario runner's length on the virtual clock is a plain frame; any other
  // (the wall clock, a replayed window) keeps its clock reading.
  bool plain = !wall_clock_ && now == last_clock_ + frame_seconds_;
  last_clock_ = now;
  ++frames_;
  // Only one of the two pending kinds is filled at a time: a switch flushes the other first, which
  // keeps the frames in order.
  if (plain) {
    if (!pending_times_.empty()) FlushFrames();
    if (++pending_frames_ >= kMaxPendingFrames) FlushFrames();
  } else {
    if (pending_frames_ > 0) FlushFrames();
    pending_times_.push_back(now);
    if (pending_times_.size() >= kFrameTimesPerLine) FlushFrames();
  }
}

// Returns one line for each change since the last call and updates last_ as it goes, so a second
// call in the same frame would lose changes.
std::vector<std::string> SessionRecorder::SampleInput() {
  std::vector<std::string> out;
  auto& input = engine_.GetSystem<InputSystem>();
  auto axes = [&](const InputSystem::Source& src, std::map<std::string, float>& last,
                  const char* verb) {
    for (const auto& a : src.axes) {
      auto it = last.find(a.name);
      // An axis seen for the first time is compared with 0, so one at rest writes nothing.
      float before = it == last.end() ? 0.0f : it->second;
      if (a.value != before)
        out.push_back(std::string(verb) + " " + Word(a.name) + " " +
                      Number(static_cast<double>(a.value), 9));
      last[a.name] = a.value;
    }
  };
  axes(input.touch(), last_.touchAxes, "axis");
  axes(input.standard(), last_.standardAxes, "key-axis");
  // A state that changed is a hold or a release; a press and release between two frames
  // (latched, not held) is a tap.
  auto edge = [&](bool written, bool latched, bool& before, const std::string& name,
                  const char* hold, const char* release, const char* tap) {
    if (written != before) {
      out.push_back(std::string(written ? hold : release) + " " + name);
      if (!written && latched) out.push_back(std::string(tap) + " " + name);
    } else if (latched && !written) {
      out.push_back(std::string(tap) + " " + name);
    }
    before = written;
  };
  for (const auto& b : input.touch().buttons) {
    bool& before = last_.touchButtons[b.name];
    edge(b.raw, b.latched, before, Word(b.name), "hold", "release", "press");
  }
  for (size_t i = 1; i < last_.keys.size(); ++i) {
    auto k = static_cast<KeyCode>(i);
    // A vector<bool> element cannot bind to the bool& that edge takes, so it is copied out and
    // written back.
    bool before = last_.keys[i];
    edge(input.KeyWritten(k), input.KeyLatched(k), before, std::string(KeyCodeName(k)), "hold-key",
         "release-key", "key");
    last_.keys[i] = before;
  }
  if (auto* vis = engine_.FindSystem<VisibilitySystem>();
      vis && vis->screenAspect != last_.aspect) {
    last_.aspect = vis->screenAspect;
    out.push_back("screen-aspect " + Number(static_cast<double>(last_.aspect), 9));
  }
  return out;
}

void SessionRecorder::FlushFrames() {
  if (pending_frames_ > 0) {
    Emit("wait frames " + std::to_string(pending_frames_));
    pending_frames_ = 0;
  }
  if (!pending_times_.empty()) {
    std::string line = "frame-times";
    for (double t : pending_times_) line += " " + Number(t, 17);
    pending_times_.clear();
    Emit(line);
  }
}

// The text in memory gets the line even with no file open, which lets WriteTo start late and still
// write the whole session.
void SessionRecorder::Emit(const std::string& line) {
  text_ += line;
  text_ += '\n';
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace cs

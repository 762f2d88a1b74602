#pragma once
// The engine log. Levels order Log < Warning < Error < Exception; the filter drops every line
// below it and can be switched at run time. Lines go to spdlog sinks (the console by default)
// and to any capture installed by tests or the scenario runner. Safe to call from any thread. On
// a virtual clock a line logged inside tracked background work is written when that work's
// results reach the main thread (see main_thread_queue.h), so the log's order repeats.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogLine {
  LogType type;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogType::Log, text); }
  static void Warning(std::string_view text) { Write(LogType::Warning, text); }
  static void Error(std::string_view text) { Write(LogType::Error, text); }
  static void Exception(std::string_view text) { Write(LogType::Exception, text); }
  static void Write(LogType type, std::string_view text);
  // `text` in the log's rich-text colour markup ("<color=Green><b>text</b></color>").
  static std::string Colorize(std::string_view text, std::string_view color, bool bold = false);

  // Lines below `level` are dropped.
  static void SetFilter(LogType level);
  static LogType Filter();
  // Console output on or off (tests keep it off to stay quiet; captures still see every line).
  static void SetConsole(bool on);
  // Log to a file as well; every line reaches the file as it is written. The file is created
  // private to the user.
  static void AddFileSink(const std::string& path);
  // The session log in `dir`: "game.log", with the previous sessions kept as "game.1.log" to
  // "game.<keep>.log" (newest first) instead of being overwritten. A second copy of the game on
  // the same folder (the first holds "game.lock") leaves those alone and writes
  // "game-<process id>.log". Returns the path written to.
  static std::string OpenSessionFile(const std::string& dir, int keep = 4);

  using Listener = std::function<void(const LogLine&)>;
  // Returns an id for RemoveListener. Listeners run on the thread that logged.
  static int AddListener(Listener l);
  static void RemoveListener(int id);
};

// Records every line that passes the filter while it lives. For tests and the scenario runner.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_ = 0;
};

}  // namespace cs

/*
 * Drops lines below the filter, hands lines from tracked background tasks to the main-thread queue
 * where it keeps them, and writes the rest to the console logger, the file logger and the
 * registered listeners. All calls share one process-wide state, in which the filter and console
 * switch are atomics and a mutex covers the loggers and the listener list. LogCapture is a
 * listener with its own storage, and OpenSessionFile moves old logs aside before it opens the new
 * one through AddFileSink.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/core/main_thread_queue.h"

namespace cs {
namespace {

struct LogState {
  // Guards the file logger, the listener list and next_id; a line below the filter is dropped
  // without taking it.
  std::mutex mutex;
  std::atomic<int> filter{static_cast<int>(LogType::Log)};
  std::atomic<bool> console{true};
  std::shared_ptr<spdlog::logger> console_logger;
  std::shared_ptr<spdlog::logger> file_logger;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int next_id = 1;
};

LogState& State() {
  static LogState* s = [] {
    auto* st = new LogState();  // never destroyed: threads may log during shutdown
    st->console_logger = std::make_shared<spdlog::logger>(
        "cs", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    st->console_logger->set_pattern("%^[%l]%$ %v");
    st->console_logger->set_level(spdlog::level::trace);
    return st;
  }();
  return *s;
}

spdlog::level::level_enum ToSpd(LogType t) {
  switch (t) {
    case LogType::Log:
      return spdlog::level::info;
    case LogType::Warning:
      return spdlog::level::warn;
    case LogType::Error:
      return spdlog::level::err;
    case LogType::Exception:
      return spdlog::level::critical;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogType type, std::string_view text) {
  LogState& s = State();
  if (static_cast<int>(type) < s.filter.load()) return;
  // Has to come before any output: a kept line returns through Write when its results are
  // delivered, passes the filter again and is written then.
  if (MainThreadQueue::DeferLogLine(type, text)) return;
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    // The text goes in as an argument, not as the format string, so braces in it are printed as
    // they are.
    if (s.console.load()) s.console_logger->log(ToSpd(type), "{}", text);
    if (s.file_logger) s.file_logger->log(ToSpd(type), "{}", text);
    listeners.reserve(s.listeners.size());
    // Copies are called after the lock is released, because the mutex is not recursive and a
    // listener that logs or changes the list would otherwise deadlock.
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  // The line is copied only for someone who listens: a quiet log costs no allocation.
  if (listeners.empty()) return;
  const LogLine line{type, std::string(text)};
  for (auto& l : listeners) l(line);
}

void Log::SetFilter(LogType level) {
  State().filter.store(static_cast<int>(level));
}
LogType Log::Filter() {
  return static_cast<LogType>(State().filter.load());
}
void Log::SetConsole(bool on) {
  State().console.store(on);
}

void Log::AddFileSink(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    // The `true` truncates an existing file, and the assignment replaces any earlier file logger,
    // so one file is written at a time.
    s.file_logger = std::make_shared<spdlog::logger>(
        "cs-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
    s.file_logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.file_logger->set_level(spdlog::level::trace);
    // Each line reaches the file at once: a killed run keeps everything it wrote.
    s.file_logger->flush_on(spdlog::level::trace);
    // With an error code a failed permission change does not throw, and logging to the file goes
    // on.
    std::error_code ec;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ec);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the console logger, since Log::Error would lock the mutex already held
    // here.
    s.console_logger->error("log file {} could not be opened: {}", path, e.what());
  }
}

int Log::AddListener(Listener l) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.next_id++;
  s.listeners.emplace_back(id, std::move(l));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  // The callback holds `this` and may run on any thread that logs, hence the separate mutex and
  // the removal in the destructor.
  id_ = Log::AddListener([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() {
  Log::RemoveListener(id_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  // Counts lines, not occurrences: a line that holds the fragment twice adds one.
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

std::string Log::Colorize(std::string_view text, std::string_view color, bool bold) {
  std::string out = "<color=";
  out += color;
  out += ">";
  if (bold) out += "<b>";
  out += text;
  if (bold) out += "</b>";
  out += "</color>";
  return out;
}

std::string Log::OpenSessionFile(const std::string& dir, int keep) {
  namespace fs = std::filesystem;
  const fs::path folder(dir);
  // Held for the rest of the process: the lock says this copy owns the folder's session log.
  static int lockFd = -1;
  static std::string lockedDir;
  // A second call for the same folder must reuse the held lock: flock on a newly opened descriptor
  // conflicts with the first one even within one process.
  bool owner = lockFd >= 0 && lockedDir == dir;
  if (!owner) {
    const std::string lockPath = (folder / "game.lock").string();
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (lockFd >= 0) ::close(lockFd);
      lockFd = fd;
      lockedDir = dir;
      owner = true;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  std::error_code ec;
  fs::path path = folder / "game.log";
  if (owner) {
    auto numbered = [&](int n) { return folder / ("game." + std::to_string(n) + ".log"); };
    fs::remove(numbered(keep), ec);
    // Goes from the oldest down so that each target name is already free: with keep = 4,
    // game.4.log is removed, then 3 becomes 4, 2 becomes 3, 1 becomes 2, and game.log becomes 1.
    for (int n = keep - 1; n >= 1; --n)
      if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
    if (fs::exists(path, ec)) fs::rename(path, numbered(1), ec);
  } else {
    path = folder / ("game-" + std::to_string(::getpid()) + ".log");
  }
  AddFileSink(path.string());
  // Comes after AddFileSink so that the warning can reach the new file too.
  if (!owner)
    Warning("Another copy of the game is running on " + dir + "; this copy logs to " +
            path.string());
  return path.string();
}

}  // namespace cs

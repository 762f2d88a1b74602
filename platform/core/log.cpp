#include "platform/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <memory>
#include <utility>

namespace cs {
namespace {

struct LogState {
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
    case LogType::Log: return spdlog::level::info;
    case LogType::Warning: return spdlog::level::warn;
    case LogType::Error: return spdlog::level::err;
    case LogType::Exception: return spdlog::level::critical;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogType type, std::string_view text) {
  LogState& s = State();
  if (static_cast<int>(type) < s.filter.load()) return;
  LogLine line{type, std::string(text)};
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (s.console.load()) s.console_logger->log(ToSpd(type), "{}", line.text);
    if (s.file_logger) s.file_logger->log(ToSpd(type), "{}", line.text);
    listeners.reserve(s.listeners.size());
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(line);
}

void Log::SetFilter(LogType level) { State().filter.store(static_cast<int>(level)); }
LogType Log::Filter() { return static_cast<LogType>(State().filter.load()); }
void Log::SetConsole(bool on) { State().console.store(on); }

void Log::AddFileSink(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    s.file_logger = std::make_shared<spdlog::logger>(
        "cs-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
    s.file_logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.file_logger->set_level(spdlog::level::trace);
    s.file_logger->flush_on(spdlog::level::warn);
  } catch (const spdlog::spdlog_ex& e) {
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
  id_ = Log::AddListener([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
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

}  // namespace cs

/*
 * Appends analytics events to a file as JSON lines. The constructor opens the file once, and Write
 * formats, appends and flushes under the mutex, so lines from different threads do not mix. The
 * first failure to open or write sets a flag that is not cleared, after which Write returns
 * silently.
 */
#include "platform/sdk/services/analytics_sink.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace cs {

AnalyticsSink::AnalyticsSink(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::path p(path_);
  // A bare file name has no folder to create. An error here is not reported on its own, as the
  // open below fails if the folder is missing.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  out_.open(path_, std::ios::app | std::ios::binary);
  if (!out_) {
    failed_ = true;
    Log::Error("analytics: cannot open " + path_ + "; events are kept in memory only");
  }
}

bool AnalyticsSink::writing() const {
  std::lock_guard lock(mutex_);
  return out_.is_open() && !failed_;
}

std::string AnalyticsSink::FormatTime(DateTime t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  long frac = static_cast<long>(ms % 1000);
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and -1,
  // which becomes -1 s and 999, printed as 1969-12-31T23:59:59.999Z.
  if (frac < 0) {
    frac += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
  return buf;
}

std::string AnalyticsSink::ToJsonLine(const AnalyticsEvent& e) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Parameters keep their given order; a repeated name keeps its first place and takes the later
  // value.
  for (const auto& p : e.parameters) {
    if (const auto* s = std::get_if<std::string>(&p.value))
      params[p.name] = *s;
    else
      params[p.name] = std::get<double>(p.value);
  }
  nlohmann::ordered_json j;
  j["time"] = FormatTime(e.time);
  j["source"] = e.source;
  j["name"] = e.name;
  j["parameters"] = std::move(params);
  // Invalid UTF-8 in a text value is replaced rather than refused: the line stays readable.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSink::Write(const AnalyticsEvent& e) {
  std::lock_guard lock(mutex_);
  if (!out_.is_open() || failed_) return;
  out_ << ToJsonLine(e) << '\n';
  out_.flush();
  if (!out_) {
    failed_ = true;
    Log::Error("analytics: writing " + path_ + " failed; later events are kept in memory only");
  }
}

}  // namespace cs

#pragma once
// Where accepted analytics events go: one JSON object per line in a file of the data folder,
// {"time": "2026-01-01T12:00:00.000Z", "source": "services", "name": ..., "parameters": {...}}.
// Each line is flushed before Write returns, so a crash loses nothing already logged. Shared by
// the services SDK and the engine's analytics service; safe from any thread.

#include <fstream>
#include <mutex>
#include <string>

#include "platform/sdk/services/analytics_event.h"

namespace cs {

class AnalyticsSink {
 public:
  // An empty path keeps events in memory only. A file that cannot be opened is logged once.
  explicit AnalyticsSink(std::string path);
  void Write(const AnalyticsEvent& e);
  const std::string& path() const { return path_; }
  bool writing() const;

  // One event as its line (without the line break).
  static std::string ToJsonLine(const AnalyticsEvent& e);
  // ISO 8601 in UTC with milliseconds.
  static std::string FormatTime(DateTime t);

 private:
  std::string path_;
  mutable std::mutex mutex_;
  std::ofstream out_;
  bool failed_ = false;
};

}  // namespace cs

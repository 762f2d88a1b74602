#pragma once
// What the game asked of an SDK stand-in, in order, for tests and the scenario runner. The call
// log is not the engine log: it keeps identifiers as they were passed, so tests can check them.
// Safe from any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

struct AdSdkCall {
  std::string method;    // "LoadInterstitial", "ShowBanner", "LoadAppOpenAd", ...
  std::string adUnitId;  // empty for calls that take none
  std::string detail;    // placement, parameter, position ... whatever the call carried
};

class AdSdkCallLog {
 public:
  void Record(std::string method, std::string adUnitId = {}, std::string detail = {}) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(method), std::move(adUnitId), std::move(detail)});
  }
  std::vector<AdSdkCall> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  int Count(std::string_view method) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& c : calls_) n += c.method == method ? 1 : 0;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AdSdkCall> calls_;
};

// The form in which an ad-unit identifier or key may appear in a log line: its last four
// characters behind a mask ("****1f2e"), "<none>" when empty. Short values are masked whole.
inline std::string MaskAdUnitId(std::string_view id) {
  if (id.empty()) return "<none>";
  if (id.size() < 12) return "****";
  return "****" + std::string(id.substr(id.size() - 4));
}

}  // namespace cs

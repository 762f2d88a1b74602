#pragma once
// Network reachability as the phone reports it: no network, a carrier data network, or a local
// area network (Wi-Fi, Ethernet). Read from any thread; the HTTP client reads it on its workers.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace cs {

class Config;

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

const char* ToString(NetworkReachability r);
// "none"/"offline", "carrier"/"mobile"/"cellular", "wifi"/"lan"/"local" (any case).
std::optional<NetworkReachability> ParseReachability(std::string_view text);

class IReachability {
 public:
  virtual ~IReachability() = default;
  virtual NetworkReachability internetReachability() const = 0;
  bool IsReachable() const { return internetReachability() != NetworkReachability::NotReachable; }
};

// Reachability from the device profile ("device.reachability"), or forced by a test or the
// scenario runner.
class SimulatedReachability final : public IReachability {
 public:
  explicit SimulatedReachability(
      NetworkReachability initial = NetworkReachability::ReachableViaLocalAreaNetwork)
      : value_(initial) {}
  // An unknown text is logged and read as a local network.
  static NetworkReachability FromConfig(const Config& config);

  NetworkReachability internetReachability() const override { return value_.load(); }
  void Force(NetworkReachability r) { value_.store(r); }

 private:
  std::atomic<NetworkReachability> value_;
};

}  // namespace cs

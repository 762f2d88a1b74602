/*
 * Converts network reachability to and from text. The configuration reader relies on the parser
 * and falls back to a local network when the parser returns nothing.
 */
#include "platform/sdk/services/reachability.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/sdk/config.h"

namespace cs {

const char* ToString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return "NotReachable";
}

std::optional<NetworkReachability> ParseReachability(std::string_view text) {
  std::string t(text);
  // Lowercasing the copy lets "WiFi" match "wifi". Spaces are not trimmed, so " wifi" gives
  // nullopt.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "none" || t == "offline" || t == "notreachable" || t == "0")
    return NetworkReachability::NotReachable;
  if (t == "carrier" || t == "mobile" || t == "cellular" || t == "1")
    return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (t == "wifi" || t == "lan" || t == "local" || t == "ethernet" || t == "2")
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

NetworkReachability SimulatedReachability::FromConfig(const Config& config) {
  // A missing key reads as "wifi" and so causes no warning.
  std::string text = config.GetString("device.reachability", "wifi");
  if (auto r = ParseReachability(text)) return *r;
  Log::Warning("device: unknown reachability '" + text + "'; using a local network");
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace cs

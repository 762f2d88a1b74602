/*
 * Turns the second network's error codes and response data into text. The code functions map an
 * enum value to a fixed name. The ToString methods build a JSON-like line by nesting: an error
 * embeds its response info, and strings pass through Quote on the way.
 */
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

// The result points at a string literal, so it stays valid for good. A number outside the enum,
// such as 7 cast from an int, reaches the last return.
std::string_view NetworkErrorCodeName(NetworkErrorCode code) {
  switch (code) {
    case NetworkErrorCode::Internal:
      return "ERROR_CODE_INTERNAL_ERROR";
    case NetworkErrorCode::InvalidRequest:
      return "ERROR_CODE_INVALID_REQUEST";
    case NetworkErrorCode::NetworkError:
      return "ERROR_CODE_NETWORK_ERROR";
    case NetworkErrorCode::NoFill:
      return "ERROR_CODE_NO_FILL";
  }
  return "ERROR_CODE_INTERNAL_ERROR";
}

// The numbers overlap with the load errors: 1 is AdReused here but InvalidRequest above, so the
// caller must know whether a load or a show failed.
std::string_view NetworkFullScreenErrorCodeName(NetworkFullScreenErrorCode code) {
  switch (code) {
    case NetworkFullScreenErrorCode::Internal:
      return "ERROR_CODE_INTERNAL_ERROR";
    case NetworkFullScreenErrorCode::AdReused:
      return "ERROR_CODE_AD_REUSED";
    case NetworkFullScreenErrorCode::NotReady:
      return "ERROR_CODE_NOT_READY";
    case NetworkFullScreenErrorCode::AppNotForeground:
      return "ERROR_CODE_APP_NOT_FOREGROUND";
    case NetworkFullScreenErrorCode::MediationShowError:
      return "ERROR_CODE_MEDIATION_SHOW_ERROR";
  }
  return "ERROR_CODE_INTERNAL_ERROR";
}

namespace {
// An empty string becomes a bare null without quotes; otherwise quotes and backslashes get a
// backslash in front.
std::string Quote(const std::string& s) {
  if (s.empty()) return "null";
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string NetworkResponseInfo::ToString() const {
  std::string out = "{ \"Response ID\": " + Quote(responseId) +
                    ", \"Mediation Adapter Class Name\": " + Quote(mediationAdapterClassName) +
                    ", \"Adapter Responses\": [";
  for (size_t i = 0; i < adapterResponses.size(); ++i) {
    const auto& a = adapterResponses[i];
    out += std::string(i ? ", " : "") + "{ \"Adapter\": " + Quote(a.adapterClassName) +
           ", \"Latency\": " + std::to_string(a.latencyMillis) +
           ", \"Ad Error\": " + Quote(a.error) + " }";
  }
  return out + "] }";
}

std::string NetworkAdError::ToString() const {
  return "{ \"Code\": " + std::to_string(code) + ", \"Message\": " + Quote(message) +
         ", \"Domain\": " + Quote(domain) +
         ", \"Cause\": null, \"Response Info\": " + responseInfo.ToString() + " }";
}

}  // namespace cs

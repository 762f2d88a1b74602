/*
 * Turns ad formats and mediation error codes into fixed text and reads error codes back. One table
 * serves both directions for the codes, so a printed name parses to the same code again.
 */
#include "platform/sdk/ads/ad_mediation_sdk.h"

#include <charconv>

namespace cs {

std::string_view MediationAdFormatLabel(MediationAdFormat format) {
  switch (format) {
    case MediationAdFormat::Interstitial:
      return "INTER";
    case MediationAdFormat::Rewarded:
      return "REWARDED";
    case MediationAdFormat::AppOpen:
      return "APPOPEN";
    case MediationAdFormat::Banner:
      return "BANNER";
    case MediationAdFormat::MRec:
      return "MREC";
  }
  // Reached only by a value cast in from outside the enum, since the switch covers all five
  // formats.
  return "UNKNOWN";
}

namespace {
struct CodeName {
  MediationErrorCode code;
  std::string_view name;
};
constexpr CodeName kCodeNames[] = {
    {MediationErrorCode::Unspecified, "Unspecified"},
    {MediationErrorCode::NoFill, "NoFill"},
    {MediationErrorCode::AdLoadFailed, "AdLoadFailed"},
    {MediationErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {MediationErrorCode::NetworkError, "NetworkError"},
    {MediationErrorCode::NetworkTimeout, "NetworkTimeout"},
    {MediationErrorCode::NoNetwork, "NoNetwork"},
    {MediationErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {MediationErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {MediationErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
};
}  // namespace

std::string_view MediationErrorCodeName(MediationErrorCode code) {
  for (auto& c : kCodeNames)
    if (c.code == code) return c.name;
  return "Unspecified";
}

MediationErrorCode ParseMediationErrorCode(std::string_view text) {
  for (auto& c : kCodeNames)
    if (c.name == text) return c.code;
  int n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must fill the whole text: "204" gives NoFill, "204x" stops early, and empty or
  // overflowing text sets an error. A number missing from the table falls through to Unspecified,
  // so no unnamed code gets out.
  if (r.ec == std::errc() && r.ptr == text.data() + text.size())
    for (auto& c : kCodeNames)
      if (static_cast<int>(c.code) == n) return c.code;
  return MediationErrorCode::Unspecified;
}

}  // namespace cs

/*
 * Runs the review as one sequence of two polled stages. The finished request's result is the input
 * of the launch, so the second stage cannot begin before the first has succeeded. An error code or
 * a null operation ends the sequence early, the null case without a log line.
 */
#include "ads/inapp_review_manager.h"

#include <string>

#include "platform/core/log.h"
#include "platform/sdk/ads/ad_sdks.h"

namespace cs {

void InappReviewManager::showRateMenu() {
  StartSequence(requireRate());
}

Sequence InappReviewManager::requireRate() {
  co_await WaitForSecondsRealtime{kStartDelay};
  IInAppReviewSdk& review = AdSdks::Review();
  auto request = review.RequestReviewFlow();
  // The null test lets the wait end when no request object came back.
  WaitUntil requested{[request] { return !request || request->IsDone(); }};
  co_await requested;
  if (!request) co_return;
  if (request->Error() != ReviewErrorCode::NoError) {
    Log::Info("<color=orange>" + std::string(ReviewErrorCodeName(request->Error())) + "</color>");
    co_return;
  }
  auto launch = AdSdks::Review().LaunchReviewFlow(request->GetResult());
  WaitUntil launched{[launch] { return !launch || launch->IsDone(); }};
  co_await launched;
  if (!launch) co_return;
  if (launch->Error() != ReviewErrorCode::NoError) {
    Log::Info("<color=orange>" + std::string(ReviewErrorCodeName(launch->Error())) + "</color>");
    co_return;
  }
  Log::Info("<color=green>Rate Us operation successfull</color>");
}

}  // namespace cs

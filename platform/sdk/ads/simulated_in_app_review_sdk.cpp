/*
 * Simulates the two steps of an in-app review, request and launch, each returning an operation
 * that is finished later. The outcome is decided at once, from a forced code if one is queued and
 * otherwise from the profile. FinishLater then waits a random latency on the scheduler and posts
 * the result to the engine's main thread. The steps are tied together by tokens: a successful
 * request issues one and a launch uses it up.
 */
#include "platform/sdk/ads/simulated_in_app_review_sdk.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/config.h"

namespace cs {

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ErrorApiNotAvailable:
      return "ErrorApiNotAvailable";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::InternalError:
      return "InternalError";
  }
  return "InternalError";
}

// Compares against the names of the four failures, so the spelling lives in ReviewErrorCodeName
// alone. An empty or unknown name gives NoError, which lets the step succeed.
ReviewErrorCode ParseReviewErrorCode(std::string_view name) {
  for (auto c : {ReviewErrorCode::ErrorApiNotAvailable, ReviewErrorCode::PlayStoreNotFound,
                 ReviewErrorCode::InvalidRequest, ReviewErrorCode::InternalError})
    if (ReviewErrorCodeName(c) == name) return c;
  return ReviewErrorCode::NoError;
}

std::shared_ptr<SimulatedInAppReviewSdk> SimulatedInAppReviewSdk::Create(
    const AdSimProfile& profile) {
  return std::make_shared<SimulatedInAppReviewSdk>(Token{}, profile);
}

std::shared_ptr<SimulatedInAppReviewSdk> SimulatedInAppReviewSdk::Create(const Config& config) {
  return Create(AdSimProfile::FromConfig(config));
}

// The generator is seeded from the profile, so the same seed and the same calls repeat the same
// latencies.
SimulatedInAppReviewSdk::SimulatedInAppReviewSdk(Token, const AdSimProfile& profile)
    : profile_(profile), scheduler_(std::make_shared<SimScheduler>()), rng_(profile.seed * 31 + 7) {
  AttachToEngine();
}

void SimulatedInAppReviewSdk::AttachToEngine() {
  AttachToCurrentEngine(scheduler_, "in-app review");
}

// Forced codes are used first, oldest first, one per call. A forced NoError therefore makes a step
// succeed even if the profile names an error.
ReviewErrorCode SimulatedInAppReviewSdk::NextError(std::deque<ReviewErrorCode>& forced,
                                                   const std::string& profileError) {
  if (!forced.empty()) {
    ReviewErrorCode c = forced.front();
    forced.pop_front();
    return c;
  }
  return ParseReviewErrorCode(profileError);
}

template <typename T>
void SimulatedInAppReviewSdk::FinishLater(const std::shared_ptr<ReviewOperation<T>>& op,
                                          ReviewErrorCode error, T result) {
  // With a minimum of 0.5, a maximum of 1.5 and a draw of 0.5, the latency is 1.0 second.
  double latency = profile_.reviewLatencyMin +
                   (profile_.reviewLatencyMax - profile_.reviewLatencyMin) * rng_.NextDouble();
  // The task holds the operation, so it lives until it is finished even if the caller drops it.
  scheduler_->After(latency, [op, error, result] {
    // Without an engine there is no main thread to answer on, and the operation stays unfinished.
    if (!Engine::HasCurrent()) return;
    Engine::Current().mainThread().Post([op, error, result] { op->Finish(error, result); });
  });
}

std::shared_ptr<ReviewOperation<ReviewInfo>> SimulatedInAppReviewSdk::RequestReviewFlow() {
  calls_.Record("RequestReviewFlow");
  auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
  ReviewErrorCode error = NextError(forced_request_, profile_.reviewRequestError);
  ReviewInfo info;
  if (error == ReviewErrorCode::NoError) {
    // The token is valid from here on, before the operation reports it. A failed request uses up
    // no number.
    info.token = next_token_++;
    issued_.insert(info.token);
  }
  FinishLater(op, error, info);
  return op;
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> SimulatedInAppReviewSdk::LaunchReviewFlow(
    const ReviewInfo& info) {
  calls_.Record("LaunchReviewFlow", {}, std::to_string(info.token));
  auto op = std::make_shared<ReviewOperation<ReviewLaunched>>();
  ReviewErrorCode error = ReviewErrorCode::InvalidRequest;
  // erase returns 1 only for an outstanding token and removes it in the same step, so a second
  // launch with the same information is refused. The token is spent even if the launch then fails
  // with a forced code.
  if (issued_.erase(info.token) == 1) {
    // Asked only for a valid token, so a refused launch leaves the queued codes in place.
    error = NextError(forced_launch_, profile_.reviewLaunchError);
  } else {
    Log::Warning("[Review] launch refused: the review information is missing or was used already");
  }
  // Counted when the launch is accepted, before its latency has passed.
  if (error == ReviewErrorCode::NoError) ++sheets_shown_;
  FinishLater(op, error, ReviewLaunched{});
  return op;
}

}  // namespace cs

#pragma once
// The in-app review stand-in. Each step answers after a latency on the main thread. A launch needs
// the information of a successful request, once; anything else fails with InvalidRequest. The
// profile or the test controls can make a step fail with a chosen code. A successful launch counts
// as the review sheet having been shown (whether the player rated is never told, as on the device).

#include <deque>
#include <memory>
#include <set>
#include <thread>

#include "platform/core/random.h"
#include "platform/sdk/ads/ad_sdk_call_log.h"
#include "platform/sdk/ads/ad_sim_profile.h"
#include "platform/sdk/ads/in_app_review_sdk.h"
#include "platform/sdk/ads/sim_scheduler.h"

namespace cs {

class Config;

class SimulatedInAppReviewSdk final : public IInAppReviewSdk,
                                      public std::enable_shared_from_this<SimulatedInAppReviewSdk> {
  struct Token {};

 public:
  static std::shared_ptr<SimulatedInAppReviewSdk> Create(const AdSimProfile& profile);
  static std::shared_ptr<SimulatedInAppReviewSdk> Create(const Config& config);
  SimulatedInAppReviewSdk(Token, const AdSimProfile& profile);

  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(
      const ReviewInfo& info) override;

  // --- test controls ---
  void FailNextRequest(ReviewErrorCode code) { forced_request_.push_back(code); }
  void FailNextLaunch(ReviewErrorCode code) { forced_launch_.push_back(code); }
  int SheetsShown() const { return sheets_shown_; }
  const AdSdkCallLog& calls() const { return calls_; }
  void AttachToEngine();

 private:
  template <typename T>
  void FinishLater(const std::shared_ptr<ReviewOperation<T>>& op, ReviewErrorCode error, T result);
  ReviewErrorCode NextError(std::deque<ReviewErrorCode>& forced, const std::string& profileError);

  AdSimProfile profile_;
  std::shared_ptr<SimScheduler> scheduler_;
  Rng rng_;
  AdSdkCallLog calls_;
  std::deque<ReviewErrorCode> forced_request_;
  std::deque<ReviewErrorCode> forced_launch_;
  std::set<uint64_t> issued_;
  uint64_t next_token_ = 1;
  int sheets_shown_ = 0;
};

}  // namespace cs

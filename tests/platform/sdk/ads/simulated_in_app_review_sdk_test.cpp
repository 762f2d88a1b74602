/*
 * Drives the simulated review SDK two ways: by direct calls, and through a component's timed
 * sequence that reaches it by AdSdks::Review(). In both, a request has to finish first, because
 * its result is the argument of the launch. Each call returns an operation that the tests poll
 * with IsDone() while the fixture's step helpers advance the frames.
 */
#include "platform/sdk/ads/simulated_in_app_review_sdk.h"

#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"
#include "platform/core/log.h"
#include "platform/sdk/config.h"

namespace cs::test {
namespace {

// Walks the review flow the way the game's review component does: a timed sequence that waits
// for each step and logs the outcome.
class ReviewFlow : public Behaviour {
 public:
  Sequence Run() {
    co_await WaitForSecondsRealtime{0.1f};
    // A named awaitable: g++ 12 destroys a temporary one's captures twice.
    auto request = AdSdks::Review().RequestReviewFlow();
    WaitUntil requested{[request] { return request->IsDone(); }};
    co_await requested;
    // A failed request ends the run here, so GetResult() is read only from a request without an
    // error, and the outcome carries the request's error.
    if (request->Error() != ReviewErrorCode::NoError) {
      outcome = std::string(ReviewErrorCodeName(request->Error()));
      co_return;
    }
    auto launch = AdSdks::Review().LaunchReviewFlow(request->GetResult());
    WaitUntil launched{[launch] { return launch->IsDone(); }};
    co_await launched;
    outcome = launch->Error() == ReviewErrorCode::NoError
                  ? "done"
                  : std::string(ReviewErrorCodeName(launch->Error()));
  }
  // Empty means the sequence is still running: the test waits for this to change, so each way out
  // of Run() has to assign it.
  std::string outcome;
};

class ReviewTest : public AdSdkFixture {
 protected:
  void SetUp() override {
    AdSdkFixture::SetUp();
    review = SimulatedInAppReviewSdk::Create(FixedProfile());
  }
  void TearDown() override {
    review.reset();
    AdSdkFixture::TearDown();
  }
  template <typename Op>
  bool Done(const Op& op, double seconds) {
    return StepUntil([&] { return op->IsDone(); }, seconds);
  }
  std::shared_ptr<SimulatedInAppReviewSdk> review;
};

TEST_F(ReviewTest, RequestThenLaunchFinishLaterOnTheMainThread) {
  auto request = review->RequestReviewFlow();
  // A default-constructed id matches no running thread, so comparing it with `main` later also
  // proves that the listener ran.
  std::thread::id finishedOn;
  request->Completed().AddListener([&] { finishedOn = std::this_thread::get_id(); });
  EXPECT_FALSE(request->IsDone());
  // Not done after 0.4 s but done within 0.3 s more: the request's latency has to fall between
  // about 0.4 and 0.7 s.
  StepSeconds(0.4);
  EXPECT_FALSE(request->IsDone());
  ASSERT_TRUE(Done(request, 0.3));
  EXPECT_EQ(finishedOn, main);
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);

  auto launch = review->LaunchReviewFlow(request->GetResult());
  EXPECT_FALSE(launch->IsDone());
  ASSERT_TRUE(Done(launch, 1.0));
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_EQ(review->SheetsShown(), 1);

  // The information is good for one launch.
  auto again = review->LaunchReviewFlow(request->GetResult());
  ASSERT_TRUE(Done(again, 1.0));
  EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
  EXPECT_EQ(review->SheetsShown(), 1);
}

TEST_F(ReviewTest, AFlowInASequenceReportsSuccessOrTheErrorsName) {
  struct Row {
    const char* name;
    std::function<void(SimulatedInAppReviewSdk&)> arrange;
    std::string outcome;
    int sheets;
  };
  const Row rows[] = {
      {"success", [](auto&) {}, "done", 1},
      {"request fails", [](auto& r) { r.FailNextRequest(ReviewErrorCode::PlayStoreNotFound); },
       "PlayStoreNotFound", 0},
      {"launch fails", [](auto& r) { r.FailNextLaunch(ReviewErrorCode::ErrorApiNotAvailable); },
       "ErrorApiNotAvailable", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh SDK for each row, so that neither a pending failure nor the sheet count carries
    // over.
    review = SimulatedInAppReviewSdk::Create(FixedProfile());
    AdSdks::InstallReview(review);
    row.arrange(*review);
    auto* flow = Build([] { return GameObject::Create("Review")->AddComponent<ReviewFlow>(); });
    flow->StartSequence(flow->Run());
    // The limit has to cover the flow's 0.1 s wait plus the request and the launch.
    ASSERT_TRUE(StepUntil([&] { return !flow->outcome.empty(); }, 3.0));
    EXPECT_EQ(flow->outcome, row.outcome);
    EXPECT_EQ(review->SheetsShown(), row.sheets);
    Destroy(flow->gameObject());
    Step(1);
  }
}

TEST_F(ReviewTest, TheProfileCanMakeAStepFail) {
  Config config;
  config.Set("sim.ads.review.launchError", "InternalError");
  // An equal minimum and maximum pin the latency at 0.1 s, which keeps both steps inside their 0.3
  // s limits.
  config.Set("sim.ads.review.latencyMin", "0.1");
  config.Set("sim.ads.review.latencyMax", "0.1");
  review = SimulatedInAppReviewSdk::Create(config);
  auto request = review->RequestReviewFlow();
  ASSERT_TRUE(Done(request, 0.3));
  auto launch = review->LaunchReviewFlow(request->GetResult());
  ASSERT_TRUE(Done(launch, 0.3));
  EXPECT_EQ(launch->Error(), ReviewErrorCode::InternalError);
}

// SetUp() creates an SDK but does not install it, so AdSdks::Review() has to answer with a request
// that is finished without a single frame.
TEST_F(ReviewTest, WithoutAnInstalledSdkTheFlowEndsAtOnceWithApiNotAvailable) {
  auto request = AdSdks::Review().RequestReviewFlow();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::ErrorApiNotAvailable);
}

}  // namespace
}  // namespace cs::test

// The review flow on the review SDK: success and each step's failure, logged by name.
#include "ads/inapp_review_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "ads/rating/rating_fixture.h"
#include "platform/core/log.h"

namespace cs::test {
namespace {

class InappReviewManagerTest : public RatingFixture {};

TEST_F(InappReviewManagerTest, TheFlowEndsInTheSheetOrAnErrorByName) {
  // An empty optional leaves that step to succeed. `sheets` is the rise expected in the SDK's
  // count, so only the row without errors has 1.
  struct Case {
    std::optional<ReviewErrorCode> requestError;
    std::optional<ReviewErrorCode> launchError;
    const char* line;
    int sheets;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "<color=green>Rate Us operation successfull</color>", 1},
      {ReviewErrorCode::PlayStoreNotFound, std::nullopt, "<color=orange>PlayStoreNotFound</color>",
       0},
      {std::nullopt, ReviewErrorCode::InternalError, "<color=orange>InternalError</color>", 0},
  };
  Log::SetFilter(LogType::Log);
  AddAdController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // An armed failure is spent on one call: the PlayStoreNotFound of the second row does not
    // reach the third, which must get as far as the launch to log InternalError.
    if (c.requestError) review->FailNextRequest(*c.requestError);
    if (c.launchError) review->FailNextLaunch(*c.launchError);
    // One SDK object serves all the rows and its counters keep growing, so each row compares
    // against the counts taken here.
    const int before = review->SheetsShown();
    const int requests = review->calls().Count("RequestReviewFlow");
    log.Clear();
    controller->iapInstance->showRateMenu();
    StepSeconds(0.05);
    EXPECT_EQ(review->calls().Count("RequestReviewFlow"), requests) << "the flow waits 0.1 s first";
    // Two seconds leave room for the 0.1 s wait and the 0.2 s latency the fixture gives the SDK.
    StepSeconds(2);
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_EQ(review->SheetsShown() - before, c.sheets);
    EXPECT_EQ(review->calls().Count("RequestReviewFlow"), requests + 1);
  }
}

TEST_F(InappReviewManagerTest, WithoutAReviewSdkTheFlowReportsTheMissingApi) {
  Log::SetFilter(LogType::Log);
  // Removes the review SDK that SetUp installed, before the controller and its review component
  // exist.
  AdSdks::Reset();
  AddAdController();
  controller->iapInstance->showRateMenu();
  StepSeconds(1);
  EXPECT_EQ(log.Count("<color=orange>ErrorApiNotAvailable</color>"), 1);
}

}  // namespace
}  // namespace cs::test

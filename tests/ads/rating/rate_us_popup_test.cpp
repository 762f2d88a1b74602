// The self-timed rating popup: its count of scaled play time, the first-time rule, the
// thank-you page and the rating that removes it.
#include "ads/rate_us_popup.h"

#include <gtest/gtest.h>

#include "ads/rating/rating_fixture.h"
#include "platform/core/prefs_store.h"

namespace cs::test {
namespace {

class RateUsPopupTest : public RatingFixture {
 protected:
  // Builds the popup with its background and both pages hidden, so whatever a test later finds
  // active was opened by the popup itself. It may be called again in one test, which points
  // `popup` and `handle` at the new object.
  void BuildPopup() {
    popup = Build([&] {
      auto* go = GameObject::Create("RateUsPopup");
      auto* p = go->AddComponent<RateUsPopup>();
      p->rateUsBG = GameObject::Create("RateUsBG", go->transform());
      p->rateUsPanel = GameObject::Create("RateUsPanel", p->rateUsBG->transform());
      p->thankYouPanel = GameObject::Create("ThankYou", p->rateUsBG->transform());
      for (auto* g : {p->rateUsBG.get(), p->rateUsPanel.get(), p->thankYouPanel.get()})
        g->SetActive(false);
      p->stars = Stars(p->rateUsPanel.get());
      return p;
    });
    handle = popup;
  }
  // activeSelf tells nothing about the parent, so the panel counts as up only when the background
  // is active too.
  bool Up() const { return popup->rateUsBG->activeSelf() && popup->rateUsPanel->activeSelf(); }
  // The player closes the panel with the scene's own button.
  void Close() {
    popup->rateUsBG->SetActive(false);
    popup->thankYouPanel->SetActive(false);
  }
  RateUsPopup* popup = nullptr;
  // Turns false once the popup is destroyed; the raw `popup` pointer cannot tell and must not be
  // used after that.
  Ref<RateUsPopup> handle;
};

TEST_F(RateUsPopupTest, TheFirstOpeningWaitsSixtySecondsOfPlayWithTheDefaultInterval) {
  BuildPopup();
  // 59.9 s stays just under the 60 s limit and the next 0.2 s takes the count to 60.1.
  StepSeconds(59.9);
  EXPECT_FALSE(Up());
  StepSeconds(0.2);
  EXPECT_TRUE(Up());
  EXPECT_TRUE(RateUsPopup::IsFirstTimeRateUsDisplayed());
  EXPECT_EQ(popup->timerCount, 0.0f);
}

TEST_F(RateUsPopupTest, AThirtySecondIntervalOpensEveryThirtySecondsAndLeavesTheFirstTimeFlag) {
  QXRemoteConfig::Rate_us_popup = 30;
  BuildPopup();
  // The count restarts from zero at every opening, so 29.9 s after Close is still too early in the
  // later rounds as well.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    StepSeconds(29.9);
    EXPECT_FALSE(Up());
    StepSeconds(0.2);
    EXPECT_TRUE(Up());
    // The count stands still while the panel is up.
    StepSeconds(100);
    EXPECT_EQ(popup->timerCount, 0.0f);
    Close();
  }
  EXPECT_FALSE(RateUsPopup::IsFirstTimeRateUsDisplayed());
}

TEST_F(RateUsPopupTest, TheCountIsScaledPlayTime) {
  QXRemoteConfig::Rate_us_popup = 30;
  BuildPopup();
  Time::SetTimeScale(0);
  StepSeconds(100);
  EXPECT_FALSE(Up());
  Time::SetTimeScale(0.5f);
  // At half speed 59.9 s add 29.95 to the count, just short of 30; the next 0.3 s add 0.15 and
  // pass it. The paused 100 s before added nothing.
  StepSeconds(59.9);
  EXPECT_FALSE(Up());
  StepSeconds(0.3);
  EXPECT_TRUE(Up());
}

TEST_F(RateUsPopupTest, LowRatingsShowTheThankYouPage) {
  AddAnalytics();
  QXRemoteConfig::Rate_us_popup = 30;
  BuildPopup();
  popup->ShowRateUI();
  // Star indices start at zero, so 0 is a rating of one star and 4 is five.
  popup->StarClick(0);
  EXPECT_EQ(Lit(popup->stars), (std::vector<bool>{true, false, false, false, false}));
  // The page changes half a second after the click: not yet at 0.45 s, done at 0.55 s.
  StepSeconds(0.45);
  EXPECT_FALSE(popup->thankYouPanel->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(popup->thankYouPanel->activeSelf());
  EXPECT_FALSE(popup->rateUsPanel->activeSelf());
  EXPECT_EQ(analytics->Count("Rate_US_Less_Then_4"), 1);
  EXPECT_FALSE(RateUsPopup::IsRated());
}

TEST_F(RateUsPopupTest, FiveStarsStartTheReviewAndRemoveThePopupForGood) {
  AddAnalytics();
  AddAdController();
  BuildPopup();
  popup->ShowRateUI();
  popup->StarClick(4);
  EXPECT_EQ(analytics->Count("Rate_US_5_Star"), 1);
  EXPECT_TRUE(RateUsPopup::IsRated());
  // The two checks lie at 0.9 s and 1.1 s, on both sides of the one second delay.
  StepSeconds(0.9);
  EXPECT_TRUE(handle);
  StepSeconds(0.2);
  EXPECT_FALSE(handle) << "destroyed a second after the rating";
  StepSeconds(1);
  // The popup is gone by now, so the review has to run on the controller's object to be finished.
  EXPECT_EQ(review->SheetsShown(), 1);

  // The stored rating outlives the first popup, and one step is enough for the new one to remove
  // itself.
  BuildPopup();
  Step();
  EXPECT_FALSE(handle) << "a rated install has no popup";
}

}  // namespace
}  // namespace cs::test

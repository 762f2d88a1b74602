// The gameplay rating panel: showing, the star ratings and their timers, and the decline button.
#include "ads/rate_us.h"

#include <gtest/gtest.h>

#include "ads/rating/rating_fixture.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

namespace cs::test {
namespace {

class RateUsTest : public RatingFixture {
 protected:
  // ShowRateUS is static and would outlive the panel it calls into, so it is emptied before the
  // engine goes down and the next test starts without a handler.
  void TearDown() override {
    RateUs::ShowRateUS = nullptr;
    RatingFixture::TearDown();
  }
  // Only the background starts hidden, together with the stars; it alone decides whether the panel
  // is up.
  void BuildPanel() {
    rate = Build([&] {
      auto* go = GameObject::Create("RateUs");
      auto* r = go->AddComponent<RateUs>();
      r->rateUsBG = GameObject::Create("RateUsBG", go->transform());
      r->rateUsBG->SetActive(false);
      r->stars = Stars(r->rateUsBG.get());
      return r;
    });
  }
  bool Up() const { return rate->rateUsBG->activeSelf(); }
  RateUs* rate = nullptr;
};

TEST_F(RateUsTest, ShowPausesTheGameAndRemembersTheFirstShowing) {
  BuildPanel();
  // The callable is set by building the panel. The check is fatal because the test calls it
  // further down.
  ASSERT_TRUE(RateUs::ShowRateUS);
  EXPECT_FALSE(RateUs::IsFirstTimeShowed());
  // Twice the default interval of 60 s: until a first showing has been stored, the timer does not
  // open the panel at all.
  StepSeconds(120);
  EXPECT_FALSE(Up()) << "the first showing is the session controller's";
  RateUs::ShowRateUS();
  EXPECT_TRUE(Up());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(RateUs::IsFirstTimeShowed());
}

TEST_F(RateUsTest, ThreeStarsCloseAfterHalfARealSecondAndComeBackOnTheTimer) {
  QXRemoteConfig::Rate_us_popup = 20;
  BuildPanel();
  RateUs::ShowRateUS();
  rate->StarClick(2);
  EXPECT_EQ(Lit(rate->stars), (std::vector<bool>{true, true, true, false, false}));
  // The open panel holds the time scale at zero, so this delay has to run on real time. The checks
  // at 0.45 s and 0.55 s enclose the half second.
  StepSeconds(0.45);
  EXPECT_TRUE(Up());
  StepSeconds(0.1);
  EXPECT_FALSE(Up());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(log.Count("QX_Rate_US_Less_Then_4"), 1);
  EXPECT_FALSE(RateUs::IsRated());

  // The interval runs from the closing, at most 0.05 s before this point: 19.8 s more give no more
  // than 19.85, and the following 0.3 s pass 20.
  StepSeconds(19.8);
  EXPECT_FALSE(Up());
  StepSeconds(0.3);
  EXPECT_TRUE(Up());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The three stars lit by the last rating must be off again when the panel returns.
  EXPECT_EQ(Lit(rate->stars), std::vector<bool>(5, false));
}

TEST_F(RateUsTest, FiveStarsStartTheReviewAndEndThePrompts) {
  Log::SetFilter(LogType::Log);
  AddAdController();
  BuildPanel();
  RateUs::ShowRateUS();
  rate->StarClick(4);
  EXPECT_EQ(log.Count("QX_Rate_US_5_Star"), 1);
  EXPECT_TRUE(RateUs::IsRated());
  // Five stars keep the panel for a full second, against half a second for three: still up at 0.95
  // s, closed at 1.05 s.
  StepSeconds(0.95);
  EXPECT_TRUE(Up());
  StepSeconds(0.1);
  EXPECT_FALSE(Up());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  StepSeconds(1.0);
  EXPECT_EQ(review->SheetsShown(), 1);
  EXPECT_TRUE(log.Contains("<color=green>Rate Us operation successfull</color>"));

  // A new run: the panel stays away however long the player plays.
  engine.reset();
  // The old engine is released before this one is made. The stored preferences carry over, and
  // with them the rating that keeps the timer from opening the new panel.
  engine = std::make_unique<Engine>(clock, 1);
  BuildPanel();
  StepSeconds(QXRemoteConfig::Rate_us_popup + 5.0);
  EXPECT_FALSE(Up());
}

TEST_F(RateUsTest, FourStarsWithoutAnAdControllerAreStoredWithoutAReview) {
  BuildPanel();
  RateUs::ShowRateUS();
  // Index 3 is four stars, the lowest rating in these tests that is stored as rated and so ends
  // the prompts.
  rate->StarClick(3);
  EXPECT_EQ(log.Count("QX_Rate_US_4_Star"), 1);
  EXPECT_TRUE(RateUs::IsRated());
  StepSeconds(2);
  EXPECT_FALSE(Up());
  EXPECT_EQ(review->SheetsShown(), 0);
}

TEST_F(RateUsTest, NoThanksClosesResumesAndRestartsTheTimer) {
  QXRemoteConfig::Rate_us_popup = 10;
  BuildPanel();
  RateUs::ShowRateUS();
  rate->NoThanks();
  EXPECT_FALSE(Up());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(log.Count("QX_Rate_US_No_Thanks"), 1);
  // The count starts at the decline, so the 10 s interval has passed after 10.1 s.
  StepSeconds(10.1);
  EXPECT_TRUE(Up());
}

TEST_F(RateUsTest, AShownInstallRestartsTheTimerOnTheNextRun) {
  QXRemoteConfig::Rate_us_popup = 15;
  // Stands for a showing in an earlier run. Without it the timer would never open the panel,
  // however short the interval.
  PlayerPrefs::SetInt("IsFirstTimeShowed", 1);
  BuildPanel();
  StepSeconds(14.9);
  EXPECT_FALSE(Up());
  StepSeconds(0.2);
  EXPECT_TRUE(Up());
}

TEST_F(RateUsTest, AStarOutsideTheFiveIsIgnored) {
  BuildPanel();
  RateUs::ShowRateUS();
  // The nearest indices outside 0 to 4. The two seconds that follow exceed both closing delays, so
  // a click taken by mistake would have closed the panel.
  for (int bad : {-1, 5}) rate->StarClick(bad);
  StepSeconds(2);
  EXPECT_TRUE(Up());
  EXPECT_FALSE(RateUs::IsRated());
}

}  // namespace
}  // namespace cs::test

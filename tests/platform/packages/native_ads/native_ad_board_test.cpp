/*
 * Checks an advertising board in the world from its first house ad to a paid impression, against a
 * simulated ad network. The fixture installs the network, then builds a board whose holder fetches
 * ads and whose view draws them on a panel. A player entering the trigger starts the fetch, and
 * the view changes its text as the holder's state changes. The impression and its payment must
 * wait until a camera looks at the board. Callbacks from the network have to be waited for before
 * results are read.
 */
#include "platform/packages/native_ads/native_ad_board.h"

#include <gtest/gtest.h>

#include "../../sdk/ads/ad_sdk_fixture.h"
#include "platform/core/game_object.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/graphics/world_panel.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"

namespace cs::test {
namespace {

// A board 10 m north of the origin, read from the south, with its frame, face and holder.
class NativeAdBoardTest : public AdSdkFixture {
 protected:
  void SetUp() override {
    AdSdkFixture::SetUp();
    sdk = SimulatedSecondAdNetworkSdk::Create(FixedProfile());
    // Installed before the board is built, so the holder finds this network from its first step.
    AdSdks::InstallSecondNetwork(sdk);
    view = Build([&] {
      auto* go = GameObject::Create("Board", Vector3(0, 0, 10));
      auto* frame = GameObject::Create("Frame", go->transform());
      frame->transform()->set_localPosition({0, 3, 0.2f});
      auto* shape = frame->AddComponent<ShapeRenderer>();
      shape->size = {8.2f, 4.2f, 0.3f};
      auto* faceObject = GameObject::Create("Face", go->transform());
      faceObject->transform()->set_localPosition({0, 3, 0});
      auto* panel = faceObject->AddComponent<WorldPanel>();
      panel->size = {8, 4};
      auto* h = go->AddComponent<NativeAdHolder>();
      h->adUnitId = "ca-app-pub-3940256099942544/2247696110";
      auto* v = go->AddComponent<NativeAdBoard>();
      v->face = panel;
      // The board gets the frame's renderer here, separate from the panel that carries the text.
      v->seenBy = shape;
      return v;
    });
    holder = view->holder.get();
    face = view->face.get();
    player = Build([&] {
      auto* go = GameObject::Create("Player");
      go->set_tag("Player");
      return go->AddComponent<BoxCollider>();
    });
    holder->paidEvent.AddListener([this](const AdValue&) { seen.Add("paid"); });
  }
  void TearDown() override {
    sdk.reset();
    AdSdkFixture::TearDown();
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    // Waits for the network's callbacks as the steps go by, so the condition does not depend on
    // how quickly they arrive.
    return StepUntil(done, seconds, [this] { sdk->WaitForCallbacks(); });
  }
  void AddCamera(Vector3 at, Vector3 lookAt) {
    Build([&] {
      auto* cam = GameObject::Create("Camera", at);
      cam->set_tag("MainCamera");
      cam->transform()->LookAt(lookAt);
      return cam->AddComponent<Camera>();
    });
  }

  std::shared_ptr<SimulatedSecondAdNetworkSdk> sdk;
  NativeAdBoard* view = nullptr;
  NativeAdHolder* holder = nullptr;
  WorldPanel* face = nullptr;
  Collider* player = nullptr;
  Recorder seen;
};

TEST_F(NativeAdBoardTest, ShowsTheHouseAdThenTheAdAndCountsItOnceSeen) {
  Step(1);
  EXPECT_EQ(view->showing(), NativeAdBoard::Showing::HouseAd);
  EXPECT_NE(face->Describe().find("ADVERTISE HERE"), std::string::npos);
  // The board has to turn this off in the holder; otherwise an ad would count as seen as soon as
  // it loaded.
  EXPECT_FALSE(holder->recordImpressionOnLoad);

  // Called directly in place of a player walking into the trigger.
  holder->OnTriggerEnter(player);
  Step(1);
  EXPECT_NE(face->Describe().find("Loading today's offer"), std::string::npos);
  ASSERT_TRUE(Until([&] { return view->showing() == NativeAdBoard::Showing::Ad; }, 2.0));
  const auto& ad = holder->currentAd();
  ASSERT_TRUE(ad);
  const std::string text = face->Describe();
  for (const std::string& part : {std::string("Ad"), ad->GetHeadlineText(),
                                  ad->GetCallToActionText(), ad->GetAdvertiserText()})
    EXPECT_NE(text.find(part), std::string::npos) << part << " missing from " << text;
  EXPECT_FALSE(face->rects().empty());

  // Nobody looks at the board yet: no impression, no pay.
  StepSeconds(1.0);
  sdk->WaitForCallbacks();
  EXPECT_FALSE(holder->impressionRecorded());
  EXPECT_EQ(sdk->calls().Count("NativeAd.RecordImpression"), 0);

  // A camera south of it, looking at it.
  AddCamera({0, 2, -5}, {0, 3, 10});
  ASSERT_TRUE(Until([&] { return seen.Has("paid"); }, 2.0));
  EXPECT_TRUE(holder->impressionRecorded());
  StepSeconds(1.0);
  sdk->WaitForCallbacks();
  // The camera keeps looking for another second, so a count still at 1 shows that the impression
  // is not repeated on later frames.
  EXPECT_EQ(sdk->calls().Count("NativeAd.RecordImpression"), 1);
  EXPECT_EQ(seen.Count("paid"), 1);
}

TEST_F(NativeAdBoardTest, AFailedFetchKeepsTheHouseAd) {
  AddCamera({0, 2, -5}, {0, 3, 10});
  // Fails just the next native load, so the single fetch started below is the one that hits the
  // error.
  sdk->FailNextLoads(NetworkAdFormat::Native, 1, NetworkErrorCode::NetworkError);
  holder->OnTriggerEnter(player);
  ASSERT_TRUE(Until([&] { return !holder->isFetching(); }, 2.0));
  Step(1);
  EXPECT_EQ(view->showing(), NativeAdBoard::Showing::HouseAd);
  EXPECT_NE(face->Describe().find("ADVERTISE HERE"), std::string::npos);
  EXPECT_EQ(face->Describe().find("Loading"), std::string::npos);
  EXPECT_TRUE(log.Contains("ERROR_CODE_NETWORK_ERROR; keeping the house ad"));
}

TEST(NativeAdBoardSplitTest, LongLinesBreakAtTheSpaceNearestTheMiddle) {
  EXPECT_EQ(NativeAdBoard::SplitLine("Short one", 30),
            std::make_pair(std::string("Short one"), std::string()));
  // The text has 48 characters, so its middle is at 24. The space at 26 is nearer than the one at
  // 18, and it is dropped at the break.
  EXPECT_EQ(NativeAdBoard::SplitLine("Drift through neon streets and beat your rivals.", 30),
            std::make_pair(std::string("Drift through neon streets"),
                           std::string("and beat your rivals.")));
  // With no space to break at, the text is not split even though it is over the limit, and the
  // second line stays empty.
  EXPECT_EQ(NativeAdBoard::SplitLine(std::string(40, 'x'), 30).second, "");
}

}  // namespace
}  // namespace cs::test

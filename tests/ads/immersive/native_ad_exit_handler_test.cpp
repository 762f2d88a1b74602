// The in-world ad boards of the real gameplay scene, walked through by its own player: a board
// fetches once per contact, is re-armed 15 s of game time after every exit of the player, and
// stays off with its group when the remote switch says so.
#include "ads/native_ad_exit_handler.h"

#include <gtest/gtest.h>

#include "ads/ads_ids.h"
#include "ads/immersive_rc_manager.h"
#include "ads/remote_config.h"
#include "content/world/ad_boards.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/native_ad_holder.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "support/gameplay_scene_fixture.h"

namespace cs::test {
namespace {

constexpr const char* kReset = "ResetTriggerByColliderAdFetchCondition";

class ImmersiveAdsTest : public GameplaySceneFixture {
 protected:
  void SetUp() override {
    GameplaySceneFixture::SetUp();
    AdSimProfile p;
    p.secondNative.fillRate = 1.0;
    p.secondNative.latencyMin = p.secondNative.latencyMax = 0.5;
    p.secondErrorRate = 0.0;
    sdk = SimulatedSecondAdNetworkSdk::Create(p);
    AdSdks::InstallSecondNetwork(sdk);
    AdsIds::SetSecondNetworkNative("ca-app-pub-0000000000000000/1000000003");
  }
  void TearDown() override {
    AdSdks::Reset();
    sdk.reset();
    AdsIds::SetSecondNetworkNative("");
    Time::SetTimeScale(1.0f);
    GameplaySceneFixture::TearDown();
  }
  void Wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      Step(1);
      sdk->WaitForCallbacks();
    }
  }
  // The board's trigger on the road in front of it, and a spot well away from it.
  void Enter() {
    PlacePlayer(kOnTheRoad);
    Wait(0.1);
  }
  void Leave() {
    PlacePlayer(kInTheCarPark);
    Wait(0.1);
  }
  NativeAdHolder* Holder() { return Named<NativeAdHolder>("im_front_road_bilbrd_1"); }

  // In front of im_front_road_bilbrd_1 (x -90), facing it, and back in the car park.
  const Vector3 kOnTheRoad{-90.0f, 1.0f, 36.0f};
  const Vector3 kInTheCarPark{-90.0f, 1.0f, 18.0f};
  std::shared_ptr<SimulatedSecondAdNetworkSdk> sdk;
};

TEST_F(ImmersiveAdsTest, TheGroupHoldsTheFourteenBoardsEachWithItsHandler) {
  Open();
  GameObject* group = gc->immersiveAds.get();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->activeInHierarchy());
  auto* registry = group->GetComponent<ImmersiveRcManager>();
  ASSERT_NE(registry, nullptr);
  const Ref<GameObject>* refs[] = {&registry->Im_hs_1,
                                   &registry->Im_hs_2,
                                   &registry->Im_hs_3,
                                   &registry->Im_hs_4,
                                   &registry->im_mega_bilbrd,
                                   &registry->im_ramp_end_1,
                                   &registry->im_ramp_end_2,
                                   &registry->im_ramp_strt_1,
                                   &registry->im_ramp_strt_2,
                                   &registry->im_front_road_bilbrd_1,
                                   &registry->im_front_road_bilbrd_2,
                                   &registry->im_left_road_bilbrd_1,
                                   &registry->im_left_road_bilbrd_2,
                                   &registry->im_left_road_bilbrd_3};
  ASSERT_EQ(ImmersiveBoardNames().size(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    GameObject* b = refs[i]->get();
    ASSERT_NE(b, nullptr) << ImmersiveBoardNames()[i];
    EXPECT_EQ(b->name(), ImmersiveBoardNames()[i]);
    EXPECT_EQ(b->transform()->parent(), group->transform());
    auto* handler = b->GetComponent<NativeAdExitHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->nativeAdHolder.get(), b->GetComponent<NativeAdHolder>());
  }
}

TEST_F(ImmersiveAdsTest, WalkingThroughFetchesOnceAndTwoExitsGiveTwoResetsFifteenSecondsAfterEach) {
  Open();
  NativeAdHolder* holder = Holder();
  ASSERT_NE(holder, nullptr);
  Enter();
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 1);
  Wait(1.0);
  ASSERT_TRUE(holder->currentAd());
  // The player faces the board, so the camera behind him sees it: the impression is counted.
  EXPECT_EQ(log.Count("Ad impression event received!"), 1);
  EXPECT_TRUE(log.Contains("native ad board 'im_front_road_bilbrd_1' paid"));

  Leave();  // first exit, at t0
  Wait(5.0);
  Enter();  // still within 15 s: the board is not re-armed, nothing is fetched
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 1);
  Leave();  // second exit, at t0 + 5.2
  Wait(9.5);
  EXPECT_EQ(log.Count(kReset), 0);
  Wait(0.5);  // t0 + 15.2
  EXPECT_EQ(log.Count(kReset), 1);
  EXPECT_TRUE(holder->canFetchByCollider());
  Wait(4.6);
  EXPECT_EQ(log.Count(kReset), 1);
  Wait(0.5);  // t0 + 20.3
  EXPECT_EQ(log.Count(kReset), 2);

  // Re-armed: the next contact fetches a new ad.
  Enter();
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 2);
}

TEST_F(ImmersiveAdsTest, ACarOfThePlayersLeavingReArmsTheBoardToo) {
  Open();
  // The car's colliders are its untagged body and cabin; its root, with the body, is "Player".
  GameObject* car = Instantiate(Resources::Load("Vehicles/MiniCooper"),
                                kOnTheRoad - Vector3(0, 1, 0), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(car, nullptr);
  Wait(0.5);
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 1);
  car->transform()->set_position(kInTheCarPark - Vector3(0, 1, 0));
  Wait(15.3);
  EXPECT_GE(log.Count(kReset), 1);
  EXPECT_TRUE(Holder()->canFetchByCollider());
}

TEST_F(ImmersiveAdsTest, SomethingElseLeavingTheTriggerChangesNothing) {
  Open();
  GameObject* crate = GameObject::Create("Crate", kOnTheRoad + Vector3(0, 2, 0));
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->set_isKinematic(true);
  Wait(0.2);
  crate->transform()->set_position(kInTheCarPark + Vector3(0, 2, 0));
  Wait(20.0);
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 0);
  EXPECT_EQ(log.Count(kReset), 0);
  EXPECT_TRUE(Holder()->canFetchByCollider());
}

TEST_F(ImmersiveAdsTest, TheResetWaitsWhileTheGameIsPaused) {
  Open();
  Enter();
  Leave();
  Time::SetTimeScale(0.0f);
  Wait(30.0);  // real time only
  EXPECT_EQ(log.Count(kReset), 0);
  Time::SetTimeScale(1.0f);
  Wait(14.5);
  EXPECT_EQ(log.Count(kReset), 0);
  Wait(0.7);
  EXPECT_EQ(log.Count(kReset), 1);
}

TEST_F(ImmersiveAdsTest, WithImmAllOffTheBoardsStayOffForTheScene) {
  QXRemoteConfig::Imm_All = false;
  Open();
  GameObject* group = gc->immersiveAds.get();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->activeSelf());
  for (const std::string& name : ImmersiveBoardNames()) {
    Transform* b = group->transform()->Find(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->gameObject()->activeInHierarchy()) << name;
  }
  // Read once: a later remote value does not switch them on in this scene.
  QXRemoteConfig::Imm_All = true;
  Enter();
  Leave();
  Wait(16.0);
  EXPECT_FALSE(group->activeSelf());
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 0);
  EXPECT_EQ(log.Count(kReset), 0);
}

}  // namespace
}  // namespace cs::test

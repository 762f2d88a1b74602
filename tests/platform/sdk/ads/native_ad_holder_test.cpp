/*
 * Drives a NativeAdHolder through trigger contacts, with the simulated second network answering
 * its requests. A contact from a collider tagged Player starts one fetch; the ad's impression and
 * payment then reach the listeners set up here, which record them in seen. A contact is used up by
 * success and failure alike, so a further fetch needs ResetTriggerByColliderAdFetchCondition
 * first. Tests step time through Until, which also waits for the network's callbacks.
 */
#include "platform/sdk/ads/native_ad_holder.h"

#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"

namespace cs::test {
namespace {

const std::string kNativeUnit = "ca-app-pub-3940256099942544/2247696110";

class NativeAdHolderTest : public AdSdkFixture {
 protected:
  // The network is installed before the board is built, so the board cannot come to life without
  // one. The player and the stranger differ only in name and tag, which leaves the tag as what
  // decides whether a contact counts.
  void SetUp() override {
    AdSdkFixture::SetUp();
    sdk = SimulatedSecondAdNetworkSdk::Create(FixedProfile());
    AdSdks::InstallSecondNetwork(sdk);
    board = Build([&] {
      auto* h = GameObject::Create("Board")->AddComponent<NativeAdHolder>();
      h->adUnitId = kNativeUnit;
      return h;
    });
    player = Build([&] {
      auto* go = GameObject::Create("Player");
      go->set_tag("Player");
      return go->AddComponent<BoxCollider>();
    });
    stranger = Build([&] { return GameObject::Create("TrafficCar")->AddComponent<BoxCollider>(); });
    board->impressionEvent.AddListener(
        [this](NativeAdHolder* sender, const NativeAdImpressionArgs& args) {
          // The event passes its sender, so one listener could serve several boards and still tell
          // them apart.
          EXPECT_EQ(sender, board);
          headline = args.headline;
          seen.Add("impression");
        });
    board->paidEvent.AddListener([this](const AdValue& v) {
      micros = v.valueMicros;
      seen.Add("paid");
    });
  }
  void TearDown() override {
    sdk.reset();
    AdSdkFixture::TearDown();
  }
  // Runs steps until done() holds or the given seconds are used up, and returns whether it held.
  // It needs sdk to be set, because the callback wait goes through it.
  bool Until(const std::function<bool()>& done, double seconds) {
    return StepUntil(done, seconds, [this] { sdk->WaitForCallbacks(); });
  }

  std::shared_ptr<SimulatedSecondAdNetworkSdk> sdk;
  // Plain pointers to components that belong to their game objects. After a test destroys the
  // board's object, this pointer may still be compared but not followed.
  NativeAdHolder* board = nullptr;
  Collider* player = nullptr;
  Collider* stranger = nullptr;
  Recorder seen;
  std::string headline;
  int64_t micros = 0;
};

TEST_F(NativeAdHolderTest, ATriggerContactFetchesOneAdWhoseEventsReachTheMainThread) {
  EXPECT_TRUE(board->canFetchByCollider());
  board->OnTriggerEnter(player);
  EXPECT_TRUE(board->isFetching());
  EXPECT_FALSE(board->canFetchByCollider());
  // Payment comes after the impression, so waiting for the later of the two covers both.
  ASSERT_TRUE(Until([&] { return seen.Has("paid"); }, 2.0));
  ASSERT_TRUE(board->currentAd());
  EXPECT_FALSE(board->isFetching());
  EXPECT_EQ(seen.Events(), (std::vector<std::string>{"impression", "paid"}));
  // The network answers from its own side, yet listeners must run on the main thread, where game
  // objects may be touched.
  for (auto id : seen.Threads()) EXPECT_EQ(id, main);
  EXPECT_EQ(headline, board->currentAd()->GetHeadlineText());
  EXPECT_FALSE(headline.empty());
  EXPECT_GT(micros, 0);

  // The board keeps its ad until it is re-armed.
  board->OnTriggerEnter(player);
  // As long as the first fetch was allowed to take, so a second request would have had time to
  // show up in the call count.
  StepSeconds(2);
  sdk->WaitForCallbacks();
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 1);
  board->ResetTriggerByColliderAdFetchCondition();
  board->OnTriggerEnter(player);
  // Counts to two because "paid" is already in the record from the first fetch; Has would return
  // true at once.
  EXPECT_TRUE(Until([&] { return seen.Count("paid") == 2; }, 2.0));
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 2);
}

TEST_F(NativeAdHolderTest, AFailedFetchIsLoggedAndKeepsTheBoardAsItWas) {
  sdk->FailNextLoads(NetworkAdFormat::Native, 1, NetworkErrorCode::NoFill);
  board->OnTriggerEnter(player);
  // A failure raises neither of the two recorded events, so the end of the fetch is what can be
  // waited for.
  ASSERT_TRUE(Until([&] { return !board->isFetching(); }, 2.0));
  EXPECT_FALSE(board->currentAd());
  EXPECT_TRUE(log.Contains("ERROR_CODE_NO_FILL"));
  EXPECT_FALSE(log.Contains(kNativeUnit));
  EXPECT_EQ(board->status(), NativeAdHolder::Status::Failed);
  // A failure uses up the contact like an ad would: the game re-arms the board.
  board->OnTriggerEnter(player);
  EXPECT_FALSE(board->isFetching());
  board->ResetTriggerByColliderAdFetchCondition();
  board->OnTriggerEnter(player);
  // The forced failure covered one load only, so this fetch gets a normal answer.
  ASSERT_TRUE(Until([&] { return seen.Has("paid"); }, 2.0));
  EXPECT_EQ(board->status(), NativeAdHolder::Status::Showing);
}

TEST_F(NativeAdHolderTest, OnlyTheTaggedColliderFetches) {
  board->OnTriggerEnter(stranger);
  // A null collider is ignored. Neither it nor the stranger uses up the contact, as
  // canFetchByCollider shows below.
  board->OnTriggerEnter(nullptr);
  EXPECT_FALSE(board->isFetching());
  EXPECT_TRUE(board->canFetchByCollider());
  // The player's vehicle counts through its body's tag too.
  stranger->gameObject()->set_tag("Player");
  // The same collider was refused a moment ago, so the tag is read at each contact and not
  // remembered.
  board->OnTriggerEnter(stranger);
  EXPECT_TRUE(board->isFetching());
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 1);
}

TEST_F(NativeAdHolderTest, ANetworkThatNeverAnswersIsGivenUpAndItsLateAnswerDropped) {
  // The answer is set to take 45 s against the board's limit of 30 s. At 29.5 s the board is still
  // fetching, at 30.5 s it has given up, and by 46.5 s the late answer has come in.
  sdk->SucceedNextLoads(NetworkAdFormat::Native, 1, 45.0);
  board->OnTriggerEnter(player);
  StepSeconds(29.5);
  sdk->WaitForCallbacks();
  EXPECT_TRUE(board->isFetching());
  StepSeconds(1.0);
  EXPECT_FALSE(board->isFetching());
  EXPECT_EQ(board->status(), NativeAdHolder::Status::Failed);
  EXPECT_TRUE(log.Contains("got no answer from the ad network in 30 s; keeping the house ad"));
  // The ad the network finally delivers is not shown, and the next fetch works.
  StepSeconds(16.0);
  sdk->WaitForCallbacks();
  // Gives work that the late callback handed to the main thread a chance to run before the checks.
  Step(2);
  EXPECT_FALSE(board->currentAd());
  // The board must destroy the ad it turns down, and do so exactly once, since nobody else would
  // release it.
  EXPECT_EQ(sdk->calls().Count("NativeAd.Destroy"), 1);
  board->ResetTriggerByColliderAdFetchCondition();
  board->OnTriggerEnter(player);
  EXPECT_TRUE(Until([&] { return seen.Has("paid"); }, 2.0));
}

TEST_F(NativeAdHolderTest, ABoardWithoutAnAdUnitKeepsItsHouseAd) {
  board->adUnitId.clear();
  board->OnTriggerEnter(player);
  // The missing unit is noticed before any request goes out, so the board never enters the
  // fetching state.
  EXPECT_FALSE(board->isFetching());
  EXPECT_EQ(sdk->calls().Count("LoadNativeAd"), 0);
  EXPECT_TRUE(log.Contains("has no ad unit; keeping the house ad"));
}

TEST_F(NativeAdHolderTest, ABoardDestroyedWhileFetchingIgnoresTheLateAnswer) {
  board->OnTriggerEnter(player);
  Destroy(board->gameObject());
  Step(1);
  // Long enough for the answer to a normal load to arrive after its board is gone.
  StepSeconds(2);
  sdk->WaitForCallbacks();
  Step(2);
  EXPECT_FALSE(seen.Has("impression"));
  // Checked on the network's side as well: an impression recorded for a board that no longer
  // exists would count an ad nobody saw.
  EXPECT_EQ(sdk->calls().Count("NativeAd.RecordImpression"), 0);
}

}  // namespace
}  // namespace cs::test

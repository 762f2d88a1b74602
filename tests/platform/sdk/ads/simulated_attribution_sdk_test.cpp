/*
 * Tests how the simulated attribution SDK opens sessions and records ad impressions. A client is
 * fetched by key and connected, then subscribed either to mediation as a whole or to single ad
 * objects of the second network. Impressions appear when ads pay, and the tests read them back
 * through Impressions(). The subscription has to be in place before the ad is shown or, for a
 * banner, before it is loaded.
 */
#include "platform/sdk/ads/simulated_attribution_sdk.h"

#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"

namespace cs::test {
namespace {

// A well-formed key is 32 upper-case letters and digits. The refused key further down has the same
// length and differs in using lower-case letters.
const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string kInter = "0123456789abcdef";
const std::string kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
const std::string kAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";

class AttributionTest : public AdSdkFixture {
 protected:
  void SetUp() override {
    AdSdkFixture::SetUp();
    mediation = SimulatedAdMediationSdk::Create(FixedProfile());
    // SubscribeMediationImpressions takes no argument, so mediation is installed in AdSdks, where
    // it can be found.
    AdSdks::InstallMediation(mediation);
    // Given mediation's stage, so both SDKs compete for one screen as they do when installed from
    // a configuration.
    network = SimulatedSecondAdNetworkSdk::Create(FixedProfile(), mediation->sharedStage());
    attribution = std::make_shared<SimulatedAttributionSdk>();
  }
  void TearDown() override {
    // Released in the reverse of the order in SetUp: attribution listens to the other two, and the
    // network uses the stage it got from mediation.
    attribution.reset();
    network.reset();
    mediation.reset();
    AdSdkFixture::TearDown();
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    return StepUntil(done, seconds, [this] { network->WaitForCallbacks(); });
  }

  std::shared_ptr<SimulatedAdMediationSdk> mediation;
  std::shared_ptr<SimulatedSecondAdNetworkSdk> network;
  std::shared_ptr<SimulatedAttributionSdk> attribution;
};

TEST_F(AttributionTest, ConnectingStartsASessionForTheStoreSet) {
  IAttributionClient& client = attribution->GetInstance(kKey);
  // One key gives one client, so settings made through an earlier reference still apply.
  EXPECT_EQ(&client, &attribution->GetInstance(kKey));
  client.SetAppStoreType(AppStoreType::GooglePlay);
  EXPECT_FALSE(client.IsConnected());
  client.Connect();
  EXPECT_TRUE(client.IsConnected());
  // Connecting again while connected is allowed and counts as a new session, hence two below.
  client.Connect();  // the next resume
  EXPECT_EQ(attribution->Sessions(), 2);
  EXPECT_EQ(attribution->StoreType(), AppStoreType::GooglePlay);
  EXPECT_FALSE(log.Contains(kKey));
}

TEST_F(AttributionTest, AMalformedKeyIsRefusedWithoutShowingIt) {
  const std::string badKey = "abcdefghijklmnopqrstuvwxyz012345";
  IAttributionClient& client = attribution->GetInstance(badKey);
  client.SetAppStoreType(AppStoreType::GooglePlay);
  client.Connect();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(attribution->Sessions(), 0);
  bool error = false;
  for (auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(badKey), std::string::npos) << line.text;
    // Keeps the result of earlier lines, so a single error line anywhere is enough, while the key
    // is searched for in each of them.
    error = error || line.type == LogType::Error;
  }
  EXPECT_TRUE(error);
}

TEST_F(AttributionTest, MediationImpressionsAreRecordedOnceSubscribed) {
  IAttributionClient& client = attribution->GetInstance(kKey);
  client.Connect();
  mediation->InitializeSdk();
  StepSeconds(0.6);
  mediation->LoadInterstitial(kInter);
  StepSeconds(1.2);
  // Subscribing after the load is early enough, because the impression comes from showing the ad.
  client.SubscribeMediationImpressions();
  client.SubscribeMediationImpressions();  // twice counts once
  mediation->ShowInterstitial(kInter, "Inter_ply_btn");
  StepSeconds(0.5);
  auto imps = attribution->Impressions();
  // Guards the indexing below and proves that the double subscription did not record the
  // impression twice.
  ASSERT_EQ(imps.size(), 1u);
  EXPECT_EQ(imps[0].source, "mediation");
  EXPECT_EQ(imps[0].kind, "INTER");
  EXPECT_EQ(imps[0].adUnitId, kInter);
  EXPECT_FALSE(imps[0].networkName.empty());
  EXPECT_GT(imps[0].revenueUsd, 0.0);
  mediation->stage().ForceClose();
  Step(2);
}

TEST_F(AttributionTest, TheSecondNetworksAdObjectsAreAttributedFromItsThread) {
  IAttributionClient& client = attribution->GetInstance(kKey);
  client.Connect();
  auto view = network->CreateBannerView(kBannerUnit, AdSize::Banner(), NetworkAdPosition::Bottom);
  client.SubscribeNetworkAdView(view, kBannerUnit, NetworkAdObjectKind::Banner);
  // The same view is subscribed again; the wait below expects one impression, not two.
  client.SubscribeNetworkAdView(view, kBannerUnit, NetworkAdObjectKind::Banner);
  view->LoadAd(AdRequest{});
  // The banner needs no show call: loading it is enough to produce its impression.
  ASSERT_TRUE(Until([&] { return attribution->Impressions().size() == 1; }, 2.0));

  std::shared_ptr<INetworkAppOpenAd> ad;
  // Guards ad, which the network's callback may set from its own thread while the test polls it.
  std::mutex m;
  network->LoadAppOpenAd(kAppOpenUnit, AdRequest{},
                         [&](std::shared_ptr<INetworkAppOpenAd> a, const NetworkAdError*) {
                           std::lock_guard lock(m);
                           ad = a;
                         });
  ASSERT_TRUE(Until(
      [&] {
        std::lock_guard lock(m);
        return ad != nullptr;
      },
      2.0));
  // Must come before Show, since the impression follows from showing and would otherwise have no
  // subscriber.
  client.SubscribeNetworkFullScreenAd(ad, kAppOpenUnit, NetworkAdObjectKind::AppOpen);
  ad->Show();
  ASSERT_TRUE(Until([&] { return attribution->Impressions().size() == 2; }, 1.0));

  auto imps = attribution->Impressions();
  // Impressions are kept in the order they happened, the banner at index 0 and the app open ad at
  // index 1.
  EXPECT_EQ(imps[0].source, "network");
  EXPECT_EQ(imps[0].kind, "Banner");
  EXPECT_EQ(imps[0].adUnitId, kBannerUnit);
  // For this network the recorded name is the adapter class from the view's response info.
  EXPECT_EQ(imps[0].networkName, view->GetResponseInfo().mediationAdapterClassName);
  EXPECT_GT(imps[0].revenueUsd, 0.0);
  EXPECT_EQ(imps[0].currency, "USD");
  EXPECT_EQ(imps[1].kind, "AppOpen");
  EXPECT_EQ(imps[1].adUnitId, kAppOpenUnit);
  StepSeconds(0.3);
  network->stage().ForceClose();
  Step(2);
}

}  // namespace
}  // namespace cs::test

#pragma once
// Where the game reaches the ad SDKs. The app installs the SDKs at start-up (the simulated ones
// from the configuration: InstallSimulated); until then, and after Reset, each accessor returns a
// harmless stand-in that does nothing and never calls back (a review request there finishes at
// once with ErrorApiNotAvailable). Main thread only.
//
//   AdSdks::Mediation().LoadInterstitial(AdsIds::InterstitialAdUnitId());
//   if (auto* sim = AdSdks::SimulatedMediation()) sim->FailNextLoads(...);   // tests, scenarios

#include <memory>

#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/ads/attribution_sdk.h"
#include "platform/sdk/ads/full_screen_ad_stage.h"
#include "platform/sdk/ads/in_app_review_sdk.h"
#include "platform/sdk/ads/second_ad_network_sdk.h"

namespace cs {

class Config;
class SimulatedAdMediationSdk;
class SimulatedSecondAdNetworkSdk;
class SimulatedAttributionSdk;
class SimulatedInAppReviewSdk;

class AdSdks {
 public:
  static IAdMediationSdk& Mediation();
  static ISecondAdNetworkSdk& SecondNetwork();
  static IAttributionSdk& Attribution();
  static IInAppReviewSdk& Review();
  // The screen full-screen ads appear on (the front end draws it).
  static FullScreenAdStage& Stage();

  static void InstallMediation(std::shared_ptr<IAdMediationSdk> sdk);
  static void InstallSecondNetwork(std::shared_ptr<ISecondAdNetworkSdk> sdk);
  static void InstallAttribution(std::shared_ptr<IAttributionSdk> sdk);
  static void InstallReview(std::shared_ptr<IInAppReviewSdk> sdk);
  static void InstallStage(std::shared_ptr<FullScreenAdStage> stage);

  // Installs the four simulated SDKs, sharing one stage, built from the configuration's
  // "sim.ads.*" profile. Needs a running engine.
  static void InstallSimulated(const Config& config);
  // Drops every installed SDK (the second network's worker is joined); the defaults return.
  static void Reset();

  // The installed SDK when it is the simulated one, else null.
  static SimulatedAdMediationSdk* SimulatedMediation();
  static SimulatedSecondAdNetworkSdk* SimulatedSecondNetwork();
  static SimulatedAttributionSdk* SimulatedAttribution();
  static SimulatedInAppReviewSdk* SimulatedReview();
};

}  // namespace cs

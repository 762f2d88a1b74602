#pragma once
// Starts the ads from the start-up object, listening to the analytics manager there: when the
// manager starts, the second network is initialised at once and the mediation controller 1 s
// of real time later (StartAdController), independently of the services SDK; so the ads start
// on the compiled defaults of the remote settings.
//
// ListenToServices() connects the ads layer to the services' process-wide events once per run:
// the activated remote configuration is copied into QXRemoteConfig, and the notification
// permission's system dialog marks a full-screen moment (AdConstants::IsAdWasShowing), so the
// resume from it shows no app-open ad. Awake calls it.
//
// Callbacks: Awake subscribes to the manager on the same object (and hands it the device
// settings tables of a DeviceSettingsManager there).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace cs {

class AdController;
class QXAnalysisManager;

class AdsStartup : public Behaviour {
 public:
  // The mediation controller to start.
  Ref<AdController> adController;

  static void ListenToServices();

  void Awake() override;

 private:
  Sequence StartAds();
  void OnManagerStarted();

  Ref<QXAnalysisManager> manager_;
};

}  // namespace cs

#pragma once
// The whole-run services of the start-up scene: the native-dialog bridge, and one object that
// carries the mediation ad controller, the analytics manager that starts it, the second network's
// wrapper, the device classification, the connectivity watch, the session-length analytics, the
// country lookup and the notification-permission request. The controller keeps that
// object across every scene load, so analytics and ads reach gameplay too.
//
// Call it while the start-up scene is being built. The ad units come from the configuration
// (AdsIds::Configure), which the application reads before the first scene loads.

namespace cs {

class Scene;

void AddStartupServices(Scene& scene);

}  // namespace cs

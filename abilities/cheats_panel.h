#pragma once
// The phone's list of cheat codes. Row i shows entry i of vehicleDictionary: the vehicle's
// name and its code. Codes on lockedCheats stay masked ("****", with an ad badge) until the
// player watches a rewarded ad for them; the reveal is stored under the code itself and lasts.
//
// A row has two children: 0 the name label, 1 the code label, whose first child is the ad badge
// and below which sits the row's reveal button.
//
// Callbacks: Awake collects the rows (the children of content, in order); OnEnable refills
// every row and rewires the reveal buttons (so a row never gathers duplicate listeners);
// Update points the canvas at the main camera.

#include <string>
#include <vector>

#include "game/vehicle_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class Canvas;
class GameObject;
class Transform;

class CheatsPanel : public Behaviour {
 public:
  static constexpr const char* kMask = "****";

  std::vector<std::string> lockedCheats;
  Ref<Transform> content;
  std::vector<Ref<GameObject>> cheatBars;
  std::vector<VehicleDictionary> vehicleDictionary;
  Ref<Canvas> canvas;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Whether the code of entry `i` is shown (not locked, or revealed by an ad before).
  bool IsRevealed(size_t i) const;

 private:
  void FillRow(size_t i);
};

}  // namespace cs

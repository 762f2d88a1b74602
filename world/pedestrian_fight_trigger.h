#pragma once
// A walking pedestrian that fights back once struck. The first hit (OnHit, or the character
// package's "ApplyDamage" message from a fist, bullet or blast) turns its collider off and, two
// frames later at the end of the frame, swaps the walker for a fighting copy that has already
// taken the hit, from whoever struck (the player when the hit does not say), and so goes for
// them. The swap happens once.
//
// Callbacks: Awake registers the message; OnEnable turns the collider on.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "world/damage.h"

namespace cs {

class PedestrianFightTrigger : public Behaviour, public IHitable {
 public:
  // The fighting version of the pedestrian (its controller takes the hit).
  TemplateRef fightingPedestrian;
  // The walking pedestrian's root; hidden when the fighter appears.
  Ref<GameObject> parent;
  // Where the fighter appears; this object's own pose when empty.
  Ref<Transform> spawnPoint;

  void Awake() override;
  void OnEnable() override;

  using IHitable::OnHit;
  void OnHit(float damage) override;
  void SwitchToFight(float damage);

  // The fighter made by the swap, once it exists.
  GameObject* fighter() const { return fighter_.get(); }

 private:
  Sequence Fight(float damage);
  bool switched_ = false;
  Ref<GameObject> fighter_;
  // Who struck, when the hit said so.
  Ref<Transform> struck_by_;
};

}  // namespace cs

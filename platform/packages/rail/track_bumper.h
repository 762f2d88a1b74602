#pragma once
// Rail package: sits on a wagon and hands its contacts to the locomotive's TrackFollower, so
// that a wagon leading a reversing train throws aside what stands on the track as well.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class TrackFollower;

class TrackBumper : public Behaviour {
 public:
  Ref<TrackFollower> follower;

  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override { OnCollisionEnter(collision); }
};

}  // namespace cs

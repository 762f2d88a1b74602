/*
 * Passes on the struck body unfiltered; Knock rejects null, kinematic, too heavy or recently
 * thrown ones.
 */
#include "platform/packages/rail/track_bumper.h"

#include "platform/packages/rail/track_follower.h"
#include "platform/physics/collision.h"

namespace cs {

void TrackBumper::OnCollisionEnter(const Collision& collision) {
  if (TrackFollower* f = follower.get()) f->Knock(collision.rigidbody);
}

}  // namespace cs

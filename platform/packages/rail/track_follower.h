#pragma once
// Rail package: moves a train along a RailTrack. The follower sits on the locomotive; `speed`
// (units per second of game time, signed: positive toward larger distances along the track,
// which is the way the locomotive faces) carries `distance` on at every physics step, and the
// locomotive and its wagons are put where their bogies stand on the track: each car's centre
// between its two bogies `halfLength` ahead and behind, facing from the rear bogie to the
// front one, so cars lean into bends the way real ones do.
//
// A car with a kinematic Rigidbody is moved through the physics step (MovePosition and
// MoveRotation), so it pushes what stands in its way; a car without one is placed directly.
// On a loop the train goes round for ever; on an open line it stops with its front (or its
// last wagon's rear) at the end and atEnd() reads true until it moves away again.
//
// Knocking aside: a light body (at most `knockMaxMass`) that the moving train touches is
// thrown off the track, sideways away from the line and a little upward, at least
// `knockSideSpeed` plus `knockSpeedShare` of the train's speed; heavier bodies are only
// pushed. Each body is thrown at most once per `knockCooldown` seconds. Wagons pass their
// contacts on through a TrackBumper.
//
// Callbacks: Start puts every car on the track; FixedUpdate moves them; OnCollisionEnter and
// OnCollisionStay knock aside.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class GameObject;
class RailTrack;
class Rigidbody;
class TrackPath;

// A wagon pulled (or pushed) by the locomotive: its centre is `behind` units of track behind
// the locomotive's centre.
struct TrackWagon {
  Ref<Transform> car;
  float behind = 12.0f;
  float halfLength = 4.0f;
};

class TrackFollower : public Behaviour {
 public:
  Ref<RailTrack> track;
  // Of the locomotive's centre, along the track.
  float distance = 0.0f;
  float speed = 0.0f;
  // Half the distance between the locomotive's bogies.
  float halfLength = 4.0f;
  // The cars' origins sit this far above the track's line.
  float height = 0.0f;
  std::vector<TrackWagon> wagons;

  bool knockAside = true;
  float knockMinSpeed = 1.0f;
  float knockMaxMass = 400.0f;
  float knockSideSpeed = 6.0f;
  float knockSpeedShare = 0.3f;
  float knockUpSpeed = 4.0f;
  float knockCooldown = 1.0f;
  // Raised with each body thrown aside.
  Event<GameObject*> onKnock;

  // The train stands against an end of an open line.
  bool atEnd() const { return at_end_; }
  // Puts every car on the track at once, without moving through what lies between.
  void PlaceNow();
  // Throws `body` aside when it is light enough, the train moves, and it was not just thrown.
  // False when it was left alone.
  bool Knock(Rigidbody* body);
  // Where a car whose centre is at `centreDistance` stands: position and facing.
  void CarPose(float centreDistance, float carHalfLength, Vector3& position,
               Quaternion& rotation) const;

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

 private:
  const TrackPath* Path() const;
  // Keeps the whole train on an open line.
  float Clamp(float d);
  void Move(Transform* car, float centreDistance, float carHalfLength, bool teleport);

  struct Thrown {
    Ref<Rigidbody> body;
    double at = 0.0;
  };
  std::vector<Thrown> thrown_;
  bool at_end_ = false;
};

}  // namespace cs

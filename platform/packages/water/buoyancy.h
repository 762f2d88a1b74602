#pragma once
// Water-physics package: makes the Rigidbody of its object float.
//
// InitBuoyant() samples the hull: a grid of `slicesPerAxis` points along each axis over the box
// that holds the body's solid box colliders (its own and its children's), keeping the points
// that lie inside one of them, in the body's own frame (so the sampling is the same whatever
// pose the body is in when it is built). The hull's volume is its mass over `density`; each
// sample stands for an equal share of it. From then on, every physics step, each sample below
// the surface of the water the body touches is pushed up by the weight of the water it
// displaces (a sample counts fully once it is half a slice under, and fades out as it rises
// half a slice above), and damped: its vertical velocity by `damping`, its horizontal velocity
// by `waterDrag`, per unit of its mass (the drag acts level with the centre of mass). A hull
// lighter than water therefore settles with density / waterDensity of its volume under, and rocks
// to rest.
//
// Callbacks: Start samples the hull when `initOnStart` is set; OnTriggerEnter/Exit track the
// WaterVolume the body is in; FixedUpdate applies the forces (nothing before InitBuoyant,
// nothing while the body is kinematic).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace cs {

class Rigidbody;
class WaterVolume;

class Buoyancy : public Behaviour {
 public:
  // Mean density of the hull (mass per unit volume); water is 1000.
  float density = 450.0f;
  float waterDensity = 1000.0f;
  int slicesPerAxis = 4;
  // Per second, per unit of submerged mass.
  float damping = 2.0f;
  float waterDrag = 1.0f;
  // Samples the hull by itself on its first frame (a hull nobody prepares).
  bool initOnStart = false;

  // Builds the sampling of the hull and starts the simulation.
  void InitBuoyant();
  bool initialized() const { return initialized_; }
  // The samples in the body's frame.
  const std::vector<Vector3>& samples() const { return samples_; }
  // The share of the samples under the surface at the last step, 0 to 1.
  float submergedFraction() const { return submerged_; }
  // The water the body is in, if any.
  WaterVolume* water() const { return water_.get(); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  Ref<Rigidbody> body_;
  Ref<WaterVolume> water_;
  std::vector<Vector3> samples_;
  float slice_height_ = 0.0f;
  float volume_ = 0.0f;
  float submerged_ = 0.0f;
  bool initialized_ = false;
};

}  // namespace cs

#pragma once
// Something agents must go around: a parked car, a character standing at a door, a barrier.
//
// Carving obstacles cut their shape (grown by the mesh's agent radius) out of the navigation
// mesh while enabled and active, so paths are planned around them; switching one off gives the
// area back. The cut is redone when the obstacle moves more than `carvingMoveThreshold` or turns.
// The mesh is re-cut during the navigation update, so a change shows in paths from the next
// frame on. One carved obstacle touches at most eight mesh tiles; keep carved shapes below a
// tile's size (NavMeshBuildSettings::tileSize cells).
//
// Non-carving obstacles leave the mesh alone; agents steer around them as they do around each
// other (a standing disc as wide as the shape), which is cheap enough for things that move
// every frame.

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class NavMeshSystem;

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Behaviour {
 public:
  ~NavMeshObstacle() override;
  void OnEnable() override;
  void OnDisable() override;

  NavMeshObstacleShape shape() const { return shape_; }
  void set_shape(NavMeshObstacleShape s) { shape_ = s; }
  // Local to the object (scaled by it).
  Vector3 center() const { return center_; }
  void set_center(Vector3 c) { center_ = c; }
  // Box: full extents along the local axes.
  Vector3 size() const { return size_; }
  void set_size(Vector3 s) { size_ = s; }
  // Capsule (an upright cylinder for the mesh).
  float radius() const { return radius_; }
  void set_radius(float r) { radius_ = r; }
  float height() const { return height_; }
  void set_height(float h) { height_ = h; }
  bool carving() const { return carving_; }
  void set_carving(bool on) { carving_ = on; }
  float carvingMoveThreshold() const { return move_threshold_; }
  void set_carvingMoveThreshold(float d) { move_threshold_ = d; }

  // Carved into the current mesh right now.
  bool isCarved() const { return carved_ref_ != 0; }

 private:
  friend class NavMeshSystem;
  NavMeshObstacleShape shape_ = NavMeshObstacleShape::Capsule;
  Vector3 center_;
  Vector3 size_ = Vector3::one();
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool carving_ = false;
  float move_threshold_ = 0.1f;

  // Kept by the NavMeshSystem.
  NavMeshSystem* system_ = nullptr;
  unsigned int carved_ref_ = 0;  // tile-cache obstacle while carved
  int crowd_index_ = -1;         // standing crowd disc while not carving
  bool carved_as_ = false;       // the carving flag the current state was made for
  Vector3 placed_position_;
  Quaternion placed_rotation_;
  Vector3 placed_scale_;
  // The shape the current state was made for.
  NavMeshObstacleShape placed_shape_ = NavMeshObstacleShape::Capsule;
  Vector3 placed_center_, placed_size_;
  float placed_radius_ = 0.0f, placed_height_ = 0.0f;
};

}  // namespace cs

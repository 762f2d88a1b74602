#pragma once
// Rail package: the centre line of a track, a polyline in world space measured by its length.
// A place on the track is a distance along it from the first point. On a loop the distance
// wraps (the last point joins the first again); on an open line it stops at either end.
//
// Rounded() lays a track through corner points the way rails are laid: straight between the
// corners and a circular bend of up to `radius` at each corner (smaller where the straights
// are too short for it), sampled every `spacing` units along the bend. A rounded loop starts
// where the bend of its first corner begins.

#include <vector>

#include "platform/math/vector3.h"

namespace cs {

class TrackPath {
 public:
  TrackPath() = default;
  // Straight segments through `points`. Points closer than 1 mm to the one before are dropped.
  static TrackPath Polyline(const std::vector<Vector3>& points, bool loop);
  // Straight segments with circular bends at the corners (see above).
  static TrackPath Rounded(const std::vector<Vector3>& corners, bool loop, float radius,
                           float spacing = 2.0f);

  // At least two distinct points: something can travel along it.
  bool valid() const { return points_.size() >= 2; }
  bool loop() const { return loop_; }
  // Total length, the closing segment of a loop included (0 when not valid).
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  const std::vector<Vector3>& points() const { return points_; }

  // A distance brought onto the track: wrapped into [0, length) on a loop, clamped to
  // [0, length] on an open line.
  float Wrap(float distance) const;
  // The point at `distance` (wrapped first). The only point of a one-point path; zero for none.
  Vector3 PointAt(float distance) const;
  // Unit direction of travel toward larger distances at `distance`; +Z without a direction.
  Vector3 TangentAt(float distance) const;
  // The distance of the track point nearest to `position`, and that point.
  float ClosestDistance(Vector3 position, Vector3* nearest = nullptr) const;

 private:
  // Index of the segment holding `wrapped` (its start point).
  size_t Segment(float wrapped) const;
  void Measure();

  std::vector<Vector3> points_;
  // Distance at each point; a loop has one more entry, the length at its closing point.
  std::vector<float> cumulative_;
  bool loop_ = false;
};

}  // namespace cs

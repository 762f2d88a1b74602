#pragma once
// Rail package: a track of the scene. `corners` are the points the line is laid through, in
// world space, with bends of `cornerRadius` at each corner (0 for sharp corners); `loop` joins
// the last corner back to the first. Trains (TrackFollower) travel along path().
//
// The path is laid when it is first asked for, and again by Rebuild() after the corners or
// settings change.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/packages/rail/track_path.h"

namespace cs {

class RailTrack : public Component {
 public:
  std::vector<Vector3> corners;
  bool loop = true;
  float cornerRadius = 40.0f;
  // Distance between the samples of a bend.
  float bendSpacing = 2.0f;

  void Rebuild() {
    path_ = TrackPath::Rounded(corners, loop, cornerRadius, bendSpacing);
    laid_ = true;
  }

  const TrackPath& path() const {
    if (!laid_) const_cast<RailTrack*>(this)->Rebuild();
    return path_;
  }

 private:
  TrackPath path_;
  bool laid_ = false;
};

}  // namespace cs

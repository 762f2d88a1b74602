/*
 * Reduces a list of points to a clean polyline with a table of running lengths, then answers
 * questions put as a distance along it. Both factories end in the same path: the points are
 * filtered, stored and measured once, and nothing changes them afterwards. Each lookup first
 * brings the distance onto the track, then finds the segment by binary search and works between
 * its two points. The table and the points must stay in step, as a segment's index is used for
 * both.
 */
#include "platform/packages/rail/track_path.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace cs {

namespace {

constexpr float kSamePoint = 1e-3f;

// Each point is compared with the last one kept, not with its neighbour in the input, so a run of
// tiny steps still advances once it has moved 1 mm from that point. Rounded relies on this gap
// when it divides by the lengths of the straights.
std::vector<Vector3> Distinct(const std::vector<Vector3>& in, bool loop) {
  std::vector<Vector3> out;
  out.reserve(in.size());
  for (const Vector3& p : in) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    if (!out.empty() && Vector3::Distance(out.back(), p) < kSamePoint) continue;
    out.push_back(p);
  }
  if (loop && out.size() > 1 && Vector3::Distance(out.back(), out.front()) < kSamePoint)
    out.pop_back();
  return out;
}

// `v` turned by `radians` about the unit axis `k` (Rodrigues).
Vector3 Turn(Vector3 v, Vector3 k, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

}  // namespace

TrackPath TrackPath::Polyline(const std::vector<Vector3>& points, bool loop) {
  TrackPath path;
  path.points_ = Distinct(points, loop);
  path.loop_ = loop;
  path.Measure();
  return path;
}

TrackPath TrackPath::Rounded(const std::vector<Vector3>& corners, bool loop, float radius,
                             float spacing) {
  std::vector<Vector3> in = Distinct(corners, loop);
  const size_t n = in.size();
  // Written as a negated test so that a NaN radius also falls back to plain corners.
  if (n < 3 || !(radius > 0.0f)) return Polyline(in, loop);
  spacing = std::max(spacing, 0.05f);
  std::vector<Vector3> out;
  for (size_t i = 0; i < n; ++i) {
    const bool end = !loop && (i == 0 || i + 1 == n);
    if (end) {
      out.push_back(in[i]);
      continue;
    }
    Vector3 a = in[(i + n - 1) % n], b = in[i], c = in[(i + 1) % n];
    Vector3 d1 = b - a, d2 = c - b;
    float l1 = d1.magnitude(), l2 = d2.magnitude();
    d1 /= l1;
    d2 /= l2;
    Vector3 axis = Vector3::Cross(d1, d2);
    // The angle between the two directions: 0 for straight on, 90 degrees for a square corner.
    float turn = std::atan2(axis.magnitude(), Vector3::Dot(d1, d2));
    // A nearly straight corner gives no reliable axis, and close to a full reversal the tangent
    // below grows without bound, so both keep their sharp point.
    if (turn < 0.5f * Mathf::Deg2Rad || turn > 179.0f * Mathf::Deg2Rad) {
      out.push_back(b);
      continue;
    }
    axis = axis.normalized();
    // Each straight gives at most half of itself to the bends at its two ends.
    float half = std::tan(turn * 0.5f);
    // For a square corner with radius 10 between straights of 12 and 30, half is 1, cut is min(10,
    // 6) = 6 and the bend's radius shrinks to 6.
    float cut = std::min(radius * half, 0.5f * std::min(l1, l2));
    float r = cut / half;
    Vector3 start = b - d1 * cut;
    Vector3 centre = start + Vector3::Cross(axis, d1) * r;
    Vector3 spoke = start - centre;
    // That bend is 1.571 * 6 = 9.4 units long, so a spacing of 2 gives 5 steps and 6 points, both
    // ends included.
    int steps = std::max(2, static_cast<int>(std::ceil(turn * r / spacing)));
    for (int k = 0; k <= steps; ++k)
      out.push_back(centre + Turn(spoke, axis, turn * static_cast<float>(k) / steps));
  }
  // Two bends that use up a whole straight meet at one point; filtering again drops the double.
  return Polyline(out, loop);
}

void TrackPath::Measure() {
  cumulative_.clear();
  if (points_.size() < 2) {
    loop_ = loop_ && !points_.empty();
    return;
  }
  cumulative_.reserve(points_.size() + 1);
  cumulative_.push_back(0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    cumulative_.push_back(cumulative_.back() + Vector3::Distance(points_[i - 1], points_[i]));
  if (loop_)
    cumulative_.push_back(cumulative_.back() + Vector3::Distance(points_.back(), points_.front()));
}

float TrackPath::Wrap(float distance) const {
  float total = length();
  if (total <= 0.0f || !std::isfinite(distance)) return 0.0f;
  if (!loop_) return Mathf::Clamp(distance, 0.0f, total);
  // fmod keeps the sign: -3 on a loop of 40 stays -3 and becomes 37.
  float d = std::fmod(distance, total);
  if (d < 0.0f) d += total;
  // Adding the total to a tiny negative remainder can round up to the total itself, which must
  // read as 0.
  return d >= total ? 0.0f : d;
}

size_t TrackPath::Segment(float wrapped) const {
  // The last entry whose distance is at most `wrapped`, never the closing entry itself.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), wrapped);
  size_t i = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
  // At the very end of an open line the search lands on the last entry, which starts no segment.
  // Callers check valid() first, because the subtraction needs at least two entries.
  return std::min(i, cumulative_.size() - 2);
}

Vector3 TrackPath::PointAt(float distance) const {
  if (points_.empty()) return Vector3::zero();
  if (!valid()) return points_.front();
  float d = Wrap(distance);
  size_t i = Segment(d);
  const Vector3& a = points_[i];
  const Vector3& b = points_[(i + 1) % points_.size()];
  float span = cumulative_[i + 1] - cumulative_[i];
  float t = span > 0.0f ? (d - cumulative_[i]) / span : 0.0f;
  return Vector3::LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 TrackPath::TangentAt(float distance) const {
  if (!valid()) return Vector3::forward();
  size_t i = Segment(Wrap(distance));
  Vector3 d = points_[(i + 1) % points_.size()] - points_[i];
  return d.normalized();
}

float TrackPath::ClosestDistance(Vector3 position, Vector3* nearest) const {
  if (!valid()) {
    if (nearest) *nearest = PointAt(0.0f);
    return 0.0f;
  }
  float best = 0.0f, bestSq = INFINITY;
  Vector3 bestPoint = points_.front();
  const size_t segments = cumulative_.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Vector3& a = points_[i];
    const Vector3& b = points_[(i + 1) % points_.size()];
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(position - a, ab) / len2) : 0.0f;
    Vector3 p = a + ab * t;
    float dsq = (position - p).sqrMagnitude();
    // The strict comparison keeps the earliest segment on a tie.
    if (dsq < bestSq) {
      bestSq = dsq;
      best = cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * t;
      bestPoint = p;
    }
  }
  if (nearest) *nearest = bestPoint;
  return Wrap(best);
}

}  // namespace cs

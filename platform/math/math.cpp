/*
 * Holds the longer vector and quaternion routines: smoothing, interpolation, and conversion
 * between quaternions, axis and angle, Euler angles and direction vectors. AngleAxis is the base
 * that Euler and FromToRotation build on, and LookRotation goes through FromBasis or, when up
 * gives no right vector, FromToRotation. Slerp and RotateTowards both end in SlerpUnclamped. The
 * functions keep no state; SmoothDamp hands its velocity back to the caller, who must pass it in
 * again on the next call.
 */
#include <cmath>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // The lower bound keeps omega finite when smoothTime is zero or negative.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = ClampMagnitude(change, maxChange);
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vector3 output = target + (change + temp) * e;
  // A positive dot product means the output has passed the real target, so it snaps there. The
  // velocity then comes out as zero, and the deltaTime test avoids 0 / 0.
  if (Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3::zero();
  }
  return output;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.magnitude();
  float mb = b.magnitude();
  // A vector this short has no usable direction, so blend in a straight line.
  if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
  Vector3 ua = a / ma;
  Vector3 ub = b / mb;
  float d = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // Removing the part of ub along ua leaves the direction to turn towards. From (1,0,0) to (0,3,0)
  // at t = 0.5 the turn is 45 degrees and the length 2, giving about (1.41, 1.41, 0).
  Vector3 perpendicular = ub - ua * d;
  if (perpendicular.sqrMagnitude() < 1e-10f) {
    if (d > 0.0f) return ua * (ma + (mb - ma) * t);
    // Opposite vectors fix no plane to turn in, so any perpendicular serves. The cross product
    // with right vanishes when ua lies along x, hence the second try with up.
    perpendicular = Cross(ua, Vector3::right());
    if (perpendicular.sqrMagnitude() < 1e-6f) perpendicular = Cross(ua, Vector3::up());
  }
  perpendicular = perpendicular.normalized();
  Vector3 dir = ua * std::cos(theta) + perpendicular * std::sin(theta);
  return dir * (ma + (mb - ma) * t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The rightmost factor turns a vector first. eulerAngles relies on this same order, so the two
  // must change together.
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) *
         AngleAxis(z, Vector3::forward());
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns r, u, f of a rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes its square root from the largest component or one well above zero, so the
  // divisions by s stay stable. r, u and f must be unit length and perpendicular; for the identity
  // basis the trace is 3, s is 4 and w is 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking straight along `up`: any right vector will do; pick one that is stable.
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  // Recomputed from f and r, so the caller's up need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
  if (d > 1.0f - 1e-7f) return identity();
  // For opposite directions the cross product of a and b is close to zero and gives no axis, so
  // make a half turn about some perpendicular of a.
  if (d < -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 axis = Vector3::Cross(a, b);
  return AngleAxis(std::acos(d) * Mathf::Rad2Deg, axis);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  if (cosom < 0.0f) {  // the short way round
    cosom = -cosom;
    // q and -q are the same rotation; flipping b changes only the path taken.
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations sinom approaches zero, so plain linear weights replace the
  // division.
  if (cosom < 0.9999f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z,
                    s0 * a.w + s1 * b.w}
      .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  // Gaps under roughly 0.16 degrees read as 0, which makes RotateTowards finish exactly on its
  // target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit gives a negative t and
  // turns away from the target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

static float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // fmod keeps the sign, so -90 becomes 270. The next test turns values a hair below 360 into 0.
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  Vector3 f = q * Vector3::forward();
  Vector3 r = q * Vector3::right();
  Vector3 u = q * Vector3::up();
  float pitch, yaw, roll;
  // Looking almost straight up or down, yaw and roll turn about the same axis, so the whole turn
  // is reported as yaw.
  if (std::fabs(f.y) > 0.99999f) {
    pitch = f.y < 0.0f ? 90.0f : -90.0f;
    roll = 0.0f;
    yaw = std::atan2(-r.z, r.x) * Mathf::Rad2Deg;
  } else {
    pitch = std::asin(Mathf::Clamp(-f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    roll = std::atan2(r.y, u.y) * Mathf::Rad2Deg;
  }
  return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // Flipping to a non-negative w keeps the angle within 0 to 180 degrees.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // With almost no rotation the axis is undefined; right stands in to avoid dividing by zero.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

}  // namespace cs

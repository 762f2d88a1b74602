/*
 * Checks the math types against values worked out by hand and against properties that must hold at
 * each step of a motion. Scalar, vector, rotation, colour and rectangle functions are called
 * directly, with no engine. The damping tests share a stepping helper that carries position and
 * velocity from one call to the next and shows each step to a callback, so they can judge the path
 * as well as the end point. Angles are in degrees and the axes are left-handed, which decides the
 * signs expected throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector3.h"

namespace cs {
namespace {

// Compares component by component, so eps bounds the error on one axis and not the distance
// between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathfTest, KnownValues) {
  struct Case {
    float got, want;
  };
  // Angle differences are brought to the short way round: from 10 to 350 is 340, which becomes
  // -20, and from 1080 to 90 is -990, which becomes 90. A half turn comes out as +180.
  // Interpolated angles are not wrapped: halfway from 350 to 10 is 350 + 10 = 360, not 0.
  // PingPong(3, 2) has gone up to 2 and come back to 1, and Sign counts zero as positive.
  Case cases[] = {
      {Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f},
      {Mathf::Clamp01(-1.0f), 0.0f},
      {Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f},
      {Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f},
      {Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f},
      {Mathf::Repeat(-1.0f, 360.0f), 359.0f},
      {Mathf::Repeat(725.0f, 360.0f), 5.0f},
      {Mathf::DeltaAngle(1080.0f, 90.0f), 90.0f},
      {Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
      {Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
      {Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
      {Mathf::PingPong(3.0f, 2.0f), 1.0f},
      {Mathf::Sign(0.0f), 1.0f},
      {Mathf::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f},
      {Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(cases[i].got, cases[i].want, 1e-4f) << i;
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves to even
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  // The float nearest to 1 + 1e-7 is the next one above 1, so this is a difference of one rounding
  // step.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

// SmoothDamp is a critically damped spring: from rest, the distance left after t seconds is
// d * (1 + w t) * exp(-w t) with w = 2 / smoothTime, so 3 / e^2 (40.6 %) after one smooth time
// and 5 / e^4 (9.2 %) after two. These follow from the spring, not from the step's formula.
struct DampRun {
  // The velocity is signed and is the one at the start: a run from 5 to -5 that rushes towards its
  // target has a negative one.
  float start, target, velocity, smoothTime, maxSpeed;
};

// Steps a SmoothDamp run at `dt` for `seconds`; `each(x, velocity, previous x)` sees every step.
template <typename F>
float RunDamp(DampRun r, float dt, float seconds, F&& each) {
  float x = r.start, v = r.velocity;
  // Rounded, because the float quotient can land just under a whole number and a plain cast would
  // then lose a step.
  const int steps = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i) {
    float prev = x;
    // SmoothDamp reads v and writes the new velocity back into it, so the same variable has to be
    // passed on from step to step.
    x = Mathf::SmoothDamp(x, r.target, v, r.smoothTime, r.maxSpeed, dt);
    each(x, v, prev);
  }
  return x;
}

TEST(MathfTest, SmoothDampFollowsACriticallyDampedSpringAndComesToRest) {
  const DampRun runs[] = {
      {0.0f, 10.0f, 0.0f, 0.3f, Mathf::Infinity},
      {10.0f, -5.0f, 0.0f, 1.0f, Mathf::Infinity},
      {-200.0f, 300.0f, 0.0f, 0.5f, Mathf::Infinity},
  };
  // A step this short keeps the error of stepping well inside the 0.005 allowed against the exact
  // curve.
  const float dt = 1.0f / 600.0f;
  for (const DampRun& r : runs) {
    SCOPED_TRACE(::testing::Message() << r.start << " -> " << r.target << " in " << r.smoothTime);
    // Kept signed, so the fraction left comes out positive for falling runs as well as rising
    // ones.
    const float d = r.target - r.start;
    auto none = [](float, float, float) {};
    float oneSmoothTime = RunDamp(r, dt, r.smoothTime, none);
    // For the run from 0 to 10 this means about 4.06 still to go after 0.3 seconds.
    EXPECT_NEAR((r.target - oneSmoothTime) / d, 3.0f * std::exp(-2.0f), 0.005f);
    float twoSmoothTimes = RunDamp(r, dt, 2.0f * r.smoothTime, none);
    // Each RunDamp call starts afresh from r, so this is two smooth times from rest and not a
    // continuation of the run above.
    EXPECT_NEAR((r.target - twoSmoothTimes) / d, 5.0f * std::exp(-4.0f), 0.005f);
    // Reaches the target and stops there.
    float v = 0.0f;
    // The callback overwrites v at each step, which leaves the final velocity in it.
    float end = RunDamp(r, dt, 10.0f * r.smoothTime, [&](float, float vel, float) { v = vel; });
    // The tolerance grows with the distance: 0.01 for a run of 10 and 0.5 for the run of 500.
    EXPECT_NEAR(end, r.target, 1e-3f * std::max(1.0f, std::fabs(d)));
    EXPECT_NEAR(v, 0.0f, 1e-3f * std::max(1.0f, std::fabs(d)));
  }
  // No time passing moves nothing.
  float v = 3.0f;
  // Compared exactly, although the velocity is not zero: a division by the zero time would spoil
  // the result and show up here.
  EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, v, 0.3f, 0.0f), 2.0f);
}

TEST(MathfTest, SmoothDampNeverOvershootsEvenWhenArrivingFast) {
  // At rest, or already rushing towards the target (a spring alone would swing past it).
  const DampRun runs[] = {
      {0.0f, 10.0f, 0.0f, 0.3f, Mathf::Infinity},
      {0.0f, 10.0f, 200.0f, 0.3f, Mathf::Infinity},
      {5.0f, -5.0f, -500.0f, 1.0f, Mathf::Infinity},
      {0.0f, 10.0f, 0.0f, 0.05f, Mathf::Infinity},  // a long step for the smooth time
  };
  // Both an ordinary frame and a long one are tried; at 0.1 the step is twice the shortest smooth
  // time of 0.05.
  for (float dt : {1.0f / 60.0f, 0.1f}) {
    for (const DampRun& r : runs) {
      SCOPED_TRACE(::testing::Message()
                   << r.start << " -> " << r.target << " v " << r.velocity << " dt " << dt);
      // Multiplying by the direction lets one pair of checks serve both ways. Going from 5 to -5,
      // a position of -4 gives -1 * (-4 + 5) = -1, which is still short of the target.
      const float dir = r.target > r.start ? 1.0f : -1.0f;
      bool arrived = false;
      float end = RunDamp(r, dt, 5.0f, [&](float x, float v, float prev) {
        EXPECT_LE(dir * (x - r.target), 0.0f) << "passed the target";
        EXPECT_GE(dir * (x - prev), 0.0f) << "turned back";
        // Exact equality is meant: once a step has landed on the target, later steps may not drift
        // off it by even a rounding error.
        if (arrived) {
          EXPECT_EQ(x, r.target) << "left the target";
        }
        if (x == r.target) {
          arrived = true;
          EXPECT_NEAR(v, 0.0f, 1e-3f) << "still moving on the target";
        }
      });
      EXPECT_NEAR(end, r.target, 1e-3f);
      // Rushing in, it stops on the target instead of swinging past it.
      if (r.velocity != 0.0f) {
        // Asked only of the runs that start with speed. The others close in gradually and need
        // only end within 1e-3.
        EXPECT_TRUE(arrived);
      }
    }
  }
}

TEST(MathfTest, SmoothDampKeepsToItsMaxSpeedAndReachesIt) {
  const float maxSpeed = 4.0f, dt = 1.0f / 60.0f;
  DampRun far{0.0f, 100.0f, 0.0f, 0.5f, maxSpeed};
  float fastest = 0.0f;
  float x = RunDamp(far, dt, 5.0f, [&](float pos, float v, float prev) {
    // The reported velocity and the distance really covered are limited separately, since one
    // could be right while the other is not. The factor 1.001 leaves room for rounding.
    EXPECT_LE(v, maxSpeed * 1.001f);
    EXPECT_LE((pos - prev) / dt, maxSpeed * 1.001f);
    fastest = std::max(fastest, v);
  });
  // Five seconds at no more than 4 m/s, and close to it once under way.
  EXPECT_LE(x, 5.0f * maxSpeed);
  // Five seconds at 4 make 20 at most. The lower bound of 16 allows for the time spent getting up
  // to speed.
  EXPECT_GE(x, 0.8f * 5.0f * maxSpeed);
  EXPECT_GE(fastest, 0.95f * maxSpeed);

  // The vector form limits the speed along the way, whatever the direction.
  Vector3 p{0, 0, 0}, vel{0, 0, 0};
  const Vector3 target{60, -80, 0};  // 100 away
  for (int i = 0; i < 300; ++i) {
    Vector3 before = p;
    p = Vector3::SmoothDamp(p, target, vel, 0.5f, maxSpeed, dt);
    // Limiting x and y separately would let both reach 4, a combined speed of about 5.7. Limited
    // as a whole, the motion has about 2.4 along x and 3.2 along y.
    EXPECT_LE(Vector3::Distance(p, before) / dt, maxSpeed * 1.001f);
    EXPECT_LE(vel.magnitude(), maxSpeed * 1.001f);
  }
  // After five seconds the point is still far from the target, so this compares headings, not
  // positions. Separate limits per axis would have bent the path towards 45 degrees.
  ExpectNear(p.normalized(), target.normalized(), 1e-3f);  // straight at the target

  // An unlimited vector run ends on the target at rest.
  p = {0, 0, 0};
  vel = {0, 0, 0};
  // Ten seconds are more than thirty smooth times, ample for coming to rest.
  for (int i = 0; i < 600; ++i) p = Vector3::SmoothDamp(p, {3, 4, 12}, vel, 0.3f, 1.0f / 60.0f);
  ExpectNear(p, {3, 4, 12}, 1e-3f);
  ExpectNear(vel, {0, 0, 0}, 1e-3f);
}

TEST(MathfTest, SmoothDampAngleTurnsTheShortWay) {
  float a = 350.0f, v = 0.0f;
  // The result is not wrapped on the way: it climbs from 350 towards 370, which is the same
  // heading as 10. That is why the end is compared through DeltaAngle.
  for (int i = 0; i < 300; ++i) {
    float prev = a;
    a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_GE(a, prev);  // up through 360, not down through 180
    EXPECT_LE(a, 370.0f);
  }
  EXPECT_NEAR(Mathf::DeltaAngle(a, 10.0f), 0.0f, 1e-3f);
}

TEST(VectorTest, KnownValues) {
  // Up x forward = (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Swapping the operands would flip the sign,
  // so the order matters.
  ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  ExpectNear(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::up()), {1, 0, 0});
  ExpectNear(Vector3::Project({2, 3, 0}, {1, 0, 0}), {2, 0, 0});
  // Projecting onto a zero vector has no direction to follow; zero is expected, not NaN from a
  // division by its squared length.
  ExpectNear(Vector3::Project({2, 3, 0}, {0, 0, 0}), {0, 0, 0});
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  // Turning from forward to right counts as positive about the up axis, and turning to the left as
  // negative, in line with positive yaw.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
              1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f,
              1e-4f);
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
  ExpectNear(Vector3::ClampMagnitude({10, 0, 0}, 2), {2, 0, 0});
  // A zero vector has no direction and stays zero instead of dividing by its length.
  ExpectNear(Vector3(0, 0, 0).normalized(), {0, 0, 0});
  ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
  ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
}

TEST(QuaternionTest, RotationsFollowTheLeftHandedConvention) {
  // Positive yaw turns forward to the right, positive pitch looks down, positive roll lifts right
  // to up.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
  // Z, then X, then Y.
  Quaternion q = Quaternion::Euler(30, 45, 60);
  // In a product the rightmost rotation acts first, so the factors are written in the reverse of
  // the order in which they apply.
  Quaternion manual = Quaternion::AngleAxis(45, Vector3::up()) *
                      Quaternion::AngleAxis(30, Vector3::right()) *
                      Quaternion::AngleAxis(60, Vector3::forward());
  EXPECT_TRUE(q == manual);
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  Vector3 cases[] = {{30, 45, 60}, {0, 270, 0}, {350, 10, 5}, {80, 200, 300}, {0, 0, 0}};
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    // The rotations are compared, not the angles, because different angle triples can describe one
    // rotation. The loop below then holds the returned angles to the range from 0 up to but not
    // including 360.
    EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.x << " " << e.y << " " << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
  // Looking straight down keeps the yaw.
  Vector3 down = Quaternion::Euler(90, 30, 0).eulerAngles();
  // At a pitch of 90 yaw and roll turn about the same axis, so the split between them is
  // arbitrary. The turn must come back as yaw.
  EXPECT_NEAR(down.x, 90, 1e-2f);
  EXPECT_NEAR(down.y, 30, 1e-2f);
}

TEST(QuaternionTest, LookFromToSlerpInverse) {
  Quaternion look = Quaternion::LookRotation(Vector3::right());
  ExpectNear(look * Vector3::forward(), Vector3::right());
  ExpectNear(look * Vector3::up(), Vector3::up());
  ExpectNear(look.eulerAngles(), {0, 90, 0}, 1e-3f);
  // The view direction is parallel to the up vector here, which leaves the roll undetermined, so
  // only the forward direction is checked.
  Quaternion lookUp = Quaternion::LookRotation(Vector3::up());
  ExpectNear(lookUp * Vector3::forward(), Vector3::up());
  // A zero direction gives no heading and falls back to no rotation.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());

  Quaternion ft = Quaternion::FromToRotation(Vector3::forward(), Vector3::up());
  ExpectNear(ft * Vector3::forward(), Vector3::up());
  // Between opposite directions any perpendicular axis will do, so the test checks where forward
  // ends up and not which axis was used.
  Quaternion opp = Quaternion::FromToRotation(Vector3::forward(), Vector3::back());
  ExpectNear(opp * Vector3::forward(), Vector3::back());

  Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-3f);
  ExpectNear(Quaternion::Slerp(a, b, 2.0f).eulerAngles(), {0, 90, 0}, 1e-3f);  // clamped
  // The short way round: from 350 to 10 passes through 0.
  ExpectNear(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f)
                 .eulerAngles(),
             {0, 0, 0}, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  // The last argument is the largest turn in degrees: 30 of the 90 between a and b.
  ExpectNear(Quaternion::RotateTowards(a, b, 30).eulerAngles(), {0, 30, 0}, 1e-3f);
  Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity());
  float deg;
  Vector3 axis;
  // Both results come back through the arguments, the angle in degrees.
  Quaternion::AngleAxis(70, Vector3::up()).ToAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 70, 1e-3f);
  ExpectNear(axis, Vector3::up());
}

TEST(ColorRectTest, Basics) {
  EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  // Spans x from 10 to 110 and y from 20 to 70. The lower edges belong to the rectangle and the
  // right edge at 110 does not.
  Rect r(10, 20, 100, 50);
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({110, 20}));
  // Covers x 100 to 110 and y 60 to 70, the far corner of r. The one below starts at x 110 and
  // shares just an edge, which does not count as overlap.
  EXPECT_TRUE(r.Overlaps(Rect(100, 60, 10, 10)));
  EXPECT_FALSE(r.Overlaps(Rect(110, 20, 10, 10)));
}

}  // namespace
}  // namespace cs

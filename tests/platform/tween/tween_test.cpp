/*
 * Drives tweens by stepping the fixture's clock by hand and checks values, callbacks and the
 * number of live tweens at chosen moments. The cases cover easing, scaled and real time, killing
 * by target or by handle, destroyed targets, delayed calls, loops and null targets. Step sizes are
 * picked so that a check lands on a known fraction of a duration, or safely past its end. Many
 * cases finish by expecting an active count of zero, which shows that ended tweens are released.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class TweenTest : public test::EngineFixture {
 protected:
  GameObject* Object(const char* name, Vector3 pos = {}) {
    return Build([&] { return GameObject::Create(name, pos); });
  }
  Image* MakeImage(float fill) {
    auto* img = Build([] { return GameObject::Create("Bar")->AddComponent<Image>(); });
    img->set_fillAmount(fill);
    return img;
  }
};

TEST(EaseCurves, EndpointsAndKnownMidpoints) {
  // The loop walks the enum by number, so an ease placed after OutBounce would not be covered.
  // Time 2 must read as 1: input past the end is clamped.
  for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 2.0f), 1.0f) << e;
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  // Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75; in-quad is t^2 and gives 0.25.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroAndScaledOneWaits) {
  Image* real = MakeImage(0.0f);
  Image* scaled = MakeImage(0.0f);
  int realDone = 0, scaledDone = 0;
  // With the scale at zero only the tween marked SetUpdate(true) advances. Stepping 1.1 s for a 1
  // s tween leaves room for rounding in the frame times.
  Time::SetTimeScale(0.0f);
  Tweens::Fill(real, 1.0f, 1.0f)->SetUpdate(true)->OnComplete([&] { ++realDone; });
  Tweens::Fill(scaled, 1.0f, 1.0f)->OnComplete([&] { ++scaledDone; });
  StepSeconds(1.1);
  EXPECT_FLOAT_EQ(real->fillAmount(), 1.0f);
  EXPECT_EQ(realDone, 1);
  EXPECT_FLOAT_EQ(scaled->fillAmount(), 0.0f);
  EXPECT_EQ(scaledDone, 0);
  Time::SetTimeScale(1.0f);
  StepSeconds(1.1);
  EXPECT_FLOAT_EQ(scaled->fillAmount(), 1.0f);
  EXPECT_EQ(scaledDone, 1);
  // The real-time tween ended in the first stretch, and the second must not complete it again.
  EXPECT_EQ(realDone, 1);
}

TEST_F(TweenTest, MoveFollowsTheDefaultEaseAndEndsExactlyOnTarget) {
  GameObject* go = Object("Box");
  int done = 0;
  Tweens::Move(go->transform(), {10, 0, 0}, 1.0f)->OnComplete([&] { ++done; });
  // Five steps of 0.1 s are half the duration, where the default ease has covered 0.75 of the 10
  // units.
  Step(5, 0.1);
  EXPECT_NEAR(go->transform()->position().x, 7.5f, 1e-3f);  // out-quad at half time
  Step(5, 0.1);
  EXPECT_EQ(go->transform()->position(), (Vector3{10, 0, 0}));
  EXPECT_FLOAT_EQ(go->transform()->position().x, 10.0f);
  EXPECT_EQ(done, 1);
  // Stepping on past the end shows that the callback fires once and the tween is gone from the
  // system.
  Step(5, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::System()->activeCount(), 0);
}

TEST_F(TweenTest, LocalMoveAndLinearEase) {
  GameObject* parent = Object("Parent", {100, 0, 0});
  GameObject* child = Build([&] { return GameObject::Create("Child", parent->transform()); });
  Tweens::LocalMove(child->transform(), {0, 4, 0}, 1.0f)->SetEase(Ease::Linear);
  Step(5, 0.1);
  // Half of 4 is 2 in the parent's space, while the world x keeps the parent's 100. A tween that
  // wrote world positions would pull the child away from it.
  EXPECT_NEAR(child->transform()->localPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->position().x, 100.0f, 1e-4f);
}

TEST_F(TweenTest, RotationTakesTheShortWay) {
  GameObject* go = Object("Turner");
  // From 350 to 10 the short way is 20 degrees through 0. The checks use DeltaAngle because an
  // angle just under 360 is as close to 0 as one just above it.
  go->transform()->set_eulerAngles({0, 350, 0});
  Tweens::Rotate(go->transform(), Vector3{0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
  Step(5, 0.1);
  // Halfway between 350 and 10 the short way is 0, not 180.
  EXPECT_NEAR(Mathf::DeltaAngle(go->transform()->eulerAngles().y, 0.0f), 0.0f, 0.1f);
  Step(5, 0.1);
  EXPECT_NEAR(Mathf::DeltaAngle(go->transform()->eulerAngles().y, 10.0f), 0.0f, 0.01f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  GameObject* a = Object("A");
  GameObject* b = Object("B");
  int aDone = 0, bDone = 0;
  Tweens::Move(a->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++aDone; });
  Tweens::Rotate(a->transform(), Vector3{0, 90, 0}, 1.0f)->OnComplete([&] { ++aDone; });
  Tweens::Move(b->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++bDone; });
  Step(3, 0.1);
  // Taken after 0.3 s, in mid-move. Finding the same position a second later shows that a plain
  // Kill leaves the target where it was, without a jump to the end.
  Vector3 aAt = a->transform()->position();
  // The game object and its transform both name the target.
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The result is the number of tweens stopped: the move and the rotation on a, but not the move
  // on b.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  StepSeconds(1.0);
  EXPECT_EQ(a->transform()->position(), aAt);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletes) {
  GameObject* a = Object("A");
  int done = 0;
  TweenHandle h =
      Tweens::Move(a->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++done; })->handle();
  EXPECT_TRUE(h.IsActive());
  // With true the tween is put at its end value and its callback runs before Kill returns, as no
  // frame is stepped before the checks.
  h.Kill(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(a->transform()->position(), (Vector3{5, 0, 0}));
  EXPECT_EQ(done, 1);
  h.Kill(true);  // a stale handle does nothing
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
  GameObject* go = Object("Doomed");
  Image* img = MakeImage(0.0f);
  GameObject* holder = Object("DragHolder");
  float drag = 0.0f;
  int done = 0, setsAfterDeath = 0;
  bool dead = false;
  Tweens::Move(go->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++done; });
  Tweens::Fill(img, 1.0f, 1.0f)->OnComplete([&] { ++done; });
  // This tween writes to a local variable, so nothing in its setter ties it to an object. Passing
  // holder as the target is what lets the destruction of holder end it.
  Tweens::To([&] { return drag; },
             [&](float d) {
               drag = d;
               // Writes are counted only once dead is set, so those made before the destruction
               // took effect do not count.
               if (dead) ++setsAfterDeath;
             },
             1000.0f, 1.0f, holder)
      ->OnComplete([&] { ++done; });
  Step(3, 0.1);
  Destroy(go);
  Destroy(img->gameObject());
  Destroy(holder);
  Step();  // destruction happens at the end of this frame
  dead = true;
  StepSeconds(1.5);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(setsAfterDeath, 0);
  EXPECT_EQ(Tweens::System()->activeCount(), 0);
}

TEST_F(TweenTest, DelayedCallsInScaledAndRealTime) {
  int scaled = 0, real = 0, killed = 0;
  Tweens::DelayedCall(0.5f, [&] { ++scaled; });
  Tweens::DelayedCall(
      0.5f, [&] { ++real; }, true);
  // This call runs on scaled time, so it is still pending after the 0.6 s at scale zero. Killing
  // it there must keep it from firing when scaled time resumes.
  TweenHandle h = Tweens::DelayedCall(0.5f, [&] { ++killed; })->handle();
  Time::SetTimeScale(0.0f);
  StepSeconds(0.6);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  h.Kill();
  Time::SetTimeScale(1.0f);
  StepSeconds(0.6);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, AReusedSlotDoesNotReviveAnOldHandle) {
  TweenHandle first = Tweens::DelayedCall(0.1f, [] {})->handle();
  StepSeconds(0.2);
  EXPECT_FALSE(first.IsActive());
  TweenHandle second = Tweens::DelayedCall(1.0f, [] {})->handle();
  // Both handles now refer to the same slot, so a handle must tell its own tween from a later
  // occupant. Otherwise killing through first would stop the second call.
  EXPECT_EQ(Tweens::System()->poolSize(), 1u);  // the slot was reused
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  first.Kill();
  EXPECT_TRUE(second.IsActive());
}

// A tween made in Update starts counting with the next frame, so it ends in the same frame as a
// sequence started alongside it that waits for the same time.
class FillAndWait : public Behaviour {
 public:
  Image* bar = nullptr;
  // Frame numbers of the two endings; 0 means not yet ended.
  uint64_t tweenDone = 0, waitDone = 0;
  bool started = false;
  void Update() override {
    // Update runs every frame, and the guard keeps the tween and the sequence to a single start in
    // the same frame.
    if (started) return;
    started = true;
    Tweens::Fill(bar, 1.0f, 1.0f)->OnComplete([this] { tweenDone = Time::frameCount(); });
    StartSequence(Wait());
  }
  Sequence Wait() {
    co_await WaitForSeconds{1.0f};
    waitDone = Time::frameCount();
  }
};

TEST_F(TweenTest, TweenMadeInUpdateEndsWithASequenceWaitingAsLong) {
  Image* bar = MakeImage(0.0f);
  auto* b = Build([&] {
    auto* c = GameObject::Create("Loader")->AddComponent<FillAndWait>();
    c->bar = bar;
    return c;
  });
  Step(2);
  StepSeconds(1.5);
  // Without this check two endings that never happened would both be 0 and pass as equal.
  ASSERT_NE(b->waitDone, 0u);
  EXPECT_EQ(b->tweenDone, b->waitDone);
}

TEST_F(TweenTest, CompletionMayStartAndKillTweens) {
  GameObject* go = Object("Chain");
  GameObject* other = Object("Other");
  int otherDone = 0;
  Tweens::Move(other->transform(), {1, 0, 0}, 5.0f)->OnComplete([&] { ++otherDone; });
  // The callback removes one tween and adds another while the system is still handling this one's
  // completion, so the list of tweens changes under it.
  Tweens::Move(go->transform(), {1, 0, 0}, 0.2f)->OnComplete([&] {
    Tweens::Kill(other);
    Tweens::Move(go->transform(), {1, 2, 0}, 0.2f);
  });
  // The two moves take 0.2 s each, 0.4 s in a row, so both are over by now. The later 5 s would
  // have let the killed tween finish.
  StepSeconds(0.6);
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 2, 0}));
  StepSeconds(5.0);
  EXPECT_EQ(otherDone, 0);
  EXPECT_EQ(Tweens::System()->activeCount(), 0);
}

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
  float v = -1.0f;
  // Two loops make two legs of 0.5 s, up from 0 to 1 and back to 0. The start value of -1 lies
  // outside that range, so it would show a setter that never ran.
  Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; })->SetLoops(2, Tween::LoopType::Yoyo);
  StepSeconds(0.5, 0.1);
  EXPECT_FLOAT_EQ(v, 1.0f);
  StepSeconds(0.6, 0.1);
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_EQ(Tweens::System()->activeCount(), 0);
}

TEST_F(TweenTest, NullTargetsAndNoEngineMakeNothing) {
  // A null target gives a null tween, so calls cannot be chained onto the result unless the target
  // is known to exist.
  EXPECT_EQ(Tweens::Move(nullptr, {}, 1.0f), nullptr);
  EXPECT_EQ(Tweens::Fill(nullptr, 1.0f, 1.0f), nullptr);
  EXPECT_EQ(Tweens::System()->activeCount(), 0);
}

}  // namespace
}  // namespace cs

/*
 * Drives animators frame by frame through small controllers built in code and checks states,
 * parameters, root motion and IK. A test sets parameters first and then steps the engine, since
 * conditions are evaluated in the animation pass and not in the setters. State hooks report into
 * static counters, which the fixture clears before each test. Small script components stand in for
 * gameplay code that takes over root motion or pins the hands.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Counts the hooks of the state it sits on.
struct HookCounter : StateMachineBehaviour {
  // Static because the controller creates the hook objects itself and the tests hold no pointer to
  // them. All instances add to the same totals, so the totals must be cleared between tests.
  static inline int enters = 0, exits = 0, updates = 0, machineEnters = 0;
  static inline std::vector<std::string> log;
  void OnStateMachineEnter(Animator*, int) override { ++machineEnters; }
  void OnStateEnter(Animator*, const AnimatorStateInfo& i, int) override {
    ++enters;
    log.push_back("enter " + std::string(i.name));
  }
  void OnStateExit(Animator*, const AnimatorStateInfo& i, int) override {
    ++exits;
    log.push_back("exit " + std::string(i.name));
  }
  void OnStateUpdate(Animator*, const AnimatorStateInfo&, int) override { ++updates; }
  // Called from the fixture's SetUp; without it, counts would carry over from one test to the next
  // in the same process.
  static void Reset() {
    enters = exits = updates = machineEnters = 0;
    log.clear();
  }
};

// Builds the graph most tests share: Idle to Jump on a trigger and back when the clip has ended,
// Idle to Walk and back on a bool. There is no direct way from Walk to Jump, which the
// waiting-trigger test needs.
std::shared_ptr<AnimatorController> CharacterController() {
  auto c = std::make_shared<AnimatorController>("Character");
  c->AddTrigger("Jump");
  c->AddBool("Walking");
  c->AddFloat("Movement");
  c->AddInt("Variant", 0);
  // The first state added is the default, so animators start in Idle unless a test chooses
  // another.
  c->AddState("Idle", 2.0f);
  c->AddState("Jump", 1.0f).loop = false;
  // Two units per second along the character's own z axis; the root motion numbers below follow
  // from this.
  c->AddState("Walk", 1.0f).rootVelocity = {0, 0, 2};
  c->AddTransition("Idle", "Jump").When(AnimatorConditionMode::If, "Jump");
  // Exit time counts in clip lengths: 1.0 of a 1 s clip means the state is left after one second,
  // without any parameter.
  c->AddTransition("Jump", "Idle").ExitTime(1.0f);
  c->AddTransition("Idle", "Walk").When(AnimatorConditionMode::If, "Walking");
  c->AddTransition("Walk", "Idle").When(AnimatorConditionMode::IfNot, "Walking");
  // The hooks sit on Jump alone, so entering or leaving Idle and Walk does not change the counts.
  c->AddStateBehaviour<HookCounter>("Jump");
  return c;
}

class AnimatorTest : public test::EngineFixture {
 protected:
  // Takes the controller by shared pointer, so a test can give the same one to several animators;
  // each keeps its own state and parameter values.
  Animator* MakeAnimator(std::shared_ptr<AnimatorController> c, const char* name = "Hero") {
    return Build([&] {
      auto* a = GameObject::Create(name)->AddComponent<Animator>();
      a->set_runtimeAnimatorController(std::move(c));
      return a;
    });
  }
  void SetUp() override {
    EngineFixture::SetUp();
    HookCounter::Reset();
  }
};

TEST_F(AnimatorTest, TriggerChangesStateAndHooksRunOnceEach) {
  Animator* a = MakeAnimator(CharacterController());
  Step(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a->SetTrigger("Jump");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_FALSE(a->IsTriggerSet("Jump"));  // consumed by the transition
  EXPECT_EQ(HookCounter::enters, 1);
  EXPECT_EQ(HookCounter::exits, 0);
  // Half of the jump: the state must be updated on each frame without being entered again.
  StepSeconds(0.5);
  EXPECT_EQ(HookCounter::enters, 1);
  EXPECT_GT(HookCounter::updates, 10);
  // 0.5 s and 0.6 s make 1.1 s, just past the end of the 1 s clip.
  StepSeconds(0.6);  // the one-second jump has played out: exit time back to Idle
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(HookCounter::enters, 1);
  EXPECT_EQ(HookCounter::exits, 1);
  EXPECT_EQ(HookCounter::log, (std::vector<std::string>{"enter Jump", "exit Jump"}));
  // The history starts with the default state and gains one entry per state entered.
  EXPECT_EQ(a->stateHistory(), (std::vector<std::string>{"Idle", "Jump", "Idle"}));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  Animator* a = MakeAnimator(CharacterController());
  a->SetBool("Walking", true);
  Step(2);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Walk"));
  a->SetTrigger("Jump");  // no Walk -> Jump transition
  Step(5);
  EXPECT_TRUE(a->IsTriggerSet("Jump"));
  a->SetBool("Walking", false);
  Step(2);  // Walk -> Idle, then Idle -> Jump with the waiting trigger
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Jump"));
  // The transition has already used the trigger, so this reset finds it clear and leaves it clear.
  a->ResetTrigger("Jump");
  EXPECT_FALSE(a->IsTriggerSet("Jump"));
}

TEST_F(AnimatorTest, ConditionModes) {
  // One row per condition: the mode with its parameter and threshold, a setter that prepares the
  // value, and whether the transition must be taken.
  struct Case {
    AnimatorConditionMode mode;
    const char* param;
    float threshold;
    void (*set)(Animator*);
    bool taken;
  };
  // The comparisons are strict: 0.1 is not greater than 0.1. Int parameters accept Greater as well
  // as the equality modes. A condition on a parameter that does not exist counts as not met.
  const Case cases[] = {
      {AnimatorConditionMode::Greater, "Movement", 0.1f,
       [](Animator* a) { a->SetFloat("Movement", 0.5f); }, true},
      {AnimatorConditionMode::Greater, "Movement", 0.1f,
       [](Animator* a) { a->SetFloat("Movement", 0.1f); }, false},
      {AnimatorConditionMode::Less, "Movement", 0.1f,
       [](Animator* a) { a->SetFloat("Movement", -1.0f); }, true},
      {AnimatorConditionMode::Equals, "Variant", 2,
       [](Animator* a) { a->SetInteger("Variant", 2); }, true},
      {AnimatorConditionMode::Equals, "Variant", 2,
       [](Animator* a) { a->SetInteger("Variant", 3); }, false},
      {AnimatorConditionMode::NotEqual, "Variant", 0,
       [](Animator* a) { a->SetInteger("Variant", 1); }, true},
      {AnimatorConditionMode::Greater, "Variant", 1,
       [](Animator* a) { a->SetInteger("Variant", 2); }, true},
      {AnimatorConditionMode::IfNot, "Walking", 0,
       [](Animator* a) { a->SetBool("Walking", false); }, true},
      {AnimatorConditionMode::If, "Walking", 0, [](Animator* a) { a->SetBool("Walking", false); },
       false},
      {AnimatorConditionMode::If, "Missing", 0, [](Animator*) {}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddFloat("Movement");
    ctrl->AddInt("Variant");
    // Starts as true, so the two rows that set it to false depend on the setter and not on the
    // default.
    ctrl->AddBool("Walking", true);
    ctrl->AddState("A");
    // B is never added as a state of its own; being named as a target is enough for the animator
    // to enter it.
    ctrl->AddTransition("A", "B").When(c.mode, c.param, c.threshold);
    // Each case gets its own object name through n++, which is why the failure message below uses
    // n - 1.
    Animator* a = MakeAnimator(ctrl, ("Case" + std::to_string(n++)).c_str());
    c.set(a);
    Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().IsName("B"), c.taken) << "case " << n - 1;
  }
}

// Records root motion and takes it over.
class MotionTaker : public Behaviour {
 public:
  Animator* animator = nullptr;
  int calls = 0;
  Vector3 lastDelta;
  // Overriding this method is what takes the motion away from the animator. The delta covers the
  // current frame only, and this class records it without moving anything.
  void OnAnimatorMove() override {
    ++calls;
    lastDelta = animator->deltaPosition();
  }
};
// Overrides nothing, so it is the negative case for the override check.
class Bystander : public Behaviour {};

TEST_F(AnimatorTest, OnAnimatorMoveTakesOverRootMotion) {
  EXPECT_FALSE(AnimationSystem::OverridesAnimatorMove(
      Build([] { return GameObject::Create("B")->AddComponent<Bystander>(); })));

  auto walk = CharacterController();
  walk->SetDefaultState("Walk");
  // The parameter already exists with a default of false. Adding it again changes the default to
  // true; otherwise Walk would return to Idle in the first pass.
  walk->AddBool("Walking", true);  // stay walking
  // Applied by the animator.
  Animator* free = MakeAnimator(walk, "Free");
  free->applyRootMotion = true;
  // A yaw of 90 degrees turns the local z axis to world x, so 2 units per second for 1 s ends at x
  // = 2 and z = 0.
  free->transform()->set_eulerAngles({0, 90, 0});  // walks along +x
  // Not applied at all.
  Animator* still = MakeAnimator(walk, "Still");
  // Taken over by a script, even with applyRootMotion on.
  Animator* taken = MakeAnimator(walk, "Taken");
  taken->applyRootMotion = true;
  auto* taker = taken->gameObject()->AddComponent<MotionTaker>();
  taker->animator = taken;
  EXPECT_TRUE(AnimationSystem::OverridesAnimatorMove(taker));

  // Ten frames of 0.1 s: ten calls to the taker, each with a delta of 2 * 0.1 = 0.2.
  StepSeconds(1.0, 0.1);
  EXPECT_NEAR(free->transform()->position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(free->transform()->position().z, 0.0f, 1e-3f);
  EXPECT_EQ(still->transform()->position(), Vector3{});
  EXPECT_EQ(taken->transform()->position(), Vector3{});
  EXPECT_EQ(taker->calls, 10);
  EXPECT_NEAR(taker->lastDelta.z, 0.2f, 1e-4f);
  // The root position is the current transform plus this frame's delta. As nobody moved the
  // transform it stays at 0 + 0.2 and does not add up to 2.
  EXPECT_NEAR(taken->rootPosition().z, 0.2f, 1e-4f);

  // A disabled taker gives the motion back to the animator.
  taker->set_enabled(false);
  // One frame moves the object by 0.2. The motion of the ten frames before is not made up for.
  Step(1, 0.1);
  EXPECT_NEAR(taken->transform()->position().z, 0.2f, 1e-4f);
}

// Pins the hands like a seated driver.
class HandPinner : public Behaviour {
 public:
  Animator* animator = nullptr;
  bool on = true;
  int layerSeen = -1;
  // Goals and weights are written inside the IK pass, again on every pass.
  void OnAnimatorIK(int layer) override {
    layerSeen = layer;
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      // The weight is written in both cases. Switching off has to send an explicit zero, as
      // skipping the call would not show that the hands were let go.
      animator->SetIKPositionWeight(g, on ? 1.0f : 0.0f);
      animator->SetIKRotationWeight(g, on ? 1.0f : 0.0f);
      if (on) animator->SetIKPosition(g, {1, 2, 3});
    }
  }
};

TEST_F(AnimatorTest, IKGoalsAreSetInTheIKPass) {
  Animator* a = MakeAnimator(CharacterController());
  auto* pin = a->gameObject()->AddComponent<HandPinner>();
  pin->animator = a;
  Step();
  EXPECT_EQ(pin->layerSeen, 0);
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
  EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::RightHand), (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);
  // One bit per goal, at the position of its enum value. Both hands must be marked and no foot.
  uint8_t hands = (1u << static_cast<int>(AvatarIKGoal::LeftHand)) |
                  (1u << static_cast<int>(AvatarIKGoal::RightHand));
  EXPECT_EQ(a->ikGoalsTouchedLastPass(), hands);
  pin->on = false;
  Step();
  EXPECT_FLOAT_EQ(a->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
  // One pass per frame, two so far. The disabled animator below gets no further pass, so the
  // number stays at 2.
  EXPECT_EQ(a->ikPassCount(), 2);
  a->set_enabled(false);
  Step();
  EXPECT_EQ(a->ikPassCount(), 2);
}

TEST_F(AnimatorTest, ParametersAreRecordedAndUnknownNamesWarnOnce) {
  Animator* a = MakeAnimator(CharacterController());
  a->SetFloat("Movement", 3.5f);
  a->SetBool("Walking", true);
  a->SetTrigger("Nope");
  a->SetTrigger("Nope");
  // The value is left alone, but the call is still recorded, as the history size of 5 shows: one
  // float, two bools and two triggers.
  a->SetBool("Movement", true);  // wrong type: ignored
  EXPECT_FLOAT_EQ(a->GetFloat("Movement"), 3.5f);
  EXPECT_TRUE(a->GetBool("Walking"));
  // Two calls with the unknown name give a single warning, while the record below counts both.
  EXPECT_EQ(log.Count("'Nope' does not exist"), 1);
  EXPECT_EQ(log.Count("'Movement' has another type"), 1);
  auto h = a->parameterHistory();
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0].name, "Movement");
  EXPECT_EQ(h[0].op, Animator::ParameterEvent::Op::SetFloat);
  EXPECT_FLOAT_EQ(h[0].value, 3.5f);
  EXPECT_EQ(a->CountParameterEvents("Nope"), 2);
  // The record keeps the newest events once full.
  for (int i = 0; i < Animator::kParameterLog + 10; ++i) a->SetInteger("Variant", i);
  // The loop makes ten calls more than the record can hold, so the oldest events drop out. The
  // last index is the newest event, with the loop's final value of kParameterLog + 9.
  EXPECT_EQ(a->parameterEventCount(), Animator::kParameterLog);
  EXPECT_FLOAT_EQ(a->parameterEvent(a->parameterEventCount() - 1).value,
                  static_cast<float>(Animator::kParameterLog + 9));
}

TEST_F(AnimatorTest, WithoutAControllerSettersOnlyRecord) {
  Animator* a = Build([] { return GameObject::Create("Bare")->AddComponent<Animator>(); });
  a->SetTrigger("Revive");
  Step(2);
  EXPECT_EQ(a->CountParameterEvents("Revive"), 1);
  // With no controller there is no parameter list to check the name against, so no warning is
  // logged.
  EXPECT_FALSE(log.Contains("Revive"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().name.empty());
}

TEST_F(AnimatorTest, SwappingTheControllerResetsParametersAndReentersTheMachine) {
  auto police = std::make_shared<AnimatorController>("Pistol");
  police->AddBool("Aim");
  police->AddState("PistolIdle");
  police->AddMachineBehaviour<HookCounter>();
  auto rifle = std::make_shared<AnimatorController>("Rifle");
  rifle->AddBool("Aim");
  rifle->AddState("RifleIdle");
  rifle->AddMachineBehaviour<HookCounter>();

  Animator* a = MakeAnimator(police);
  Step(2);
  EXPECT_EQ(HookCounter::machineEnters, 1);
  // This hook is attached to the machine and not to a state, so the entry into the default state
  // is counted too.
  EXPECT_EQ(HookCounter::enters, 1);  // machine hooks see every state's entry
  a->SetBool("Aim", true);
  a->set_runtimeAnimatorController(rifle);
  // The values go back to the new controller's defaults at once, before a frame has run, although
  // both controllers have a parameter of this name.
  EXPECT_FALSE(a->GetBool("Aim"));
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("RifleIdle"));
  EXPECT_EQ(HookCounter::machineEnters, 2);
  EXPECT_NE(a->GetBehaviour<HookCounter>(), nullptr);
}

TEST_F(AnimatorTest, ReactivationStartsOverAndSpeedScalesTime) {
  Animator* a = MakeAnimator(CharacterController());
  a->SetBool("Walking", true);
  Step(2);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Walk"));
  // Switching the object off and on clears the parameters as well as the state. If Walking had
  // survived, the animator would soon be in Walk again.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_FALSE(a->GetBool("Walking"));
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
  a->speed = 2.0f;
  // The tolerance of 0.06 is 0.12 s of the 2 s clip, which leaves room for a first pass shorter
  // than 0.1 s.
  StepSeconds(0.5, 0.1);
  // Idle is 2 s long: 0.1 s (first pass) + 0.5 s at double speed = 1.1 s of 2.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, (0.1f + 1.0f) / 2.0f, 0.06f);
  EXPECT_TRUE(a->Play("Jump"));
  // An unknown state is refused with false and does not cancel the Jump asked for just before.
  EXPECT_FALSE(a->Play("Nowhere"));
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Jump"));
  EXPECT_EQ(HookCounter::enters, 1);
}

}  // namespace
}  // namespace cs

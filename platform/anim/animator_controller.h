#pragma once
// An animation set: the parameters, states and transitions an Animator runs. An asset shared by
// every animator that uses it (templates build one and hand the same pointer to each copy).
//
//   auto c = std::make_shared<AnimatorController>("Zombie");
//   c->AddBool("Walking"); c->AddTrigger("Attack"); c->AddFloat("Movement");
//   c->AddState("Idle", 2.0f);
//   c->AddState("Attack", 1.2f).loop = false;
//   c->AddState("Walk", 1.0f).rootVelocity = {0, 0, 1.5f};   // local units/s, for root motion
//   c->AddTransition("Idle", "Walk").When(AnimatorConditionMode::If, "Walking");
//   c->AddAnyStateTransition("Attack").When(AnimatorConditionMode::If, "Attack");
//   c->AddTransition("Attack", "Idle").ExitTime(1.0f);
//   c->AddStateBehaviour<HitBoxHook>("Attack");
//
// The first state added is the default state unless SetDefaultState says otherwise.
// Transitions switch at once (no blending). Any-state transitions are tested first, then the
// current state's in the order added; the first whose conditions all hold (and, with an exit
// time, once the state's normalized time has reached it) is taken, one per frame. Triggers the
// taken transition tests are consumed.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector3.h"

namespace cs {

class StateMachineBehaviour;

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash = 0;
};

enum class AnimatorConditionMode : uint8_t {
  If,        // bool or trigger is set
  IfNot,     // bool is not set
  Greater,   // float or int > threshold
  Less,      // float or int < threshold
  Equals,    // int == threshold
  NotEqual,  // int != threshold
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
  mutable int parameterIndex = -1;  // resolved on first use: -1 not yet, -2 no such parameter
};

// Makes one behaviour instance for one animator (each animator gets its own).
using StateBehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  // An any-state transition may re-enter the state it leads to (as mainstream engines default).
  bool canTransitionToSelf = true;

  AnimatorTransition& When(AnimatorConditionMode mode, std::string_view parameter,
                           float threshold = 0.0f);
  AnimatorTransition& ExitTime(float normalizedTime);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  int nameHash = 0;
  // Seconds of one play at speed 1 (a zero length counts as one frame).
  float length = 1.0f;
  float speed = 1.0f;
  bool loop = true;
  // Root motion while this state plays, in the object's local space: units per second and
  // degrees per second about the up axis.
  Vector3 rootVelocity;
  float rootAngularSpeed = 0.0f;
  std::vector<StateBehaviourFactory> behaviours;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Parameters. Adding an existing name replaces its type and default.
  void AddFloat(std::string_view name, float defaultValue = 0.0f);
  void AddInt(std::string_view name, int defaultValue = 0);
  void AddBool(std::string_view name, bool defaultValue = false);
  void AddTrigger(std::string_view name);
  int FindParameter(std::string_view name) const;
  int FindParameter(int nameHash) const;
  const std::vector<AnimatorControllerParameter>& parameters() const { return params_; }

  // States. Adding an existing name returns that state.
  AnimatorState& AddState(std::string_view name, float length = 1.0f);
  AnimatorState* GetState(std::string_view name);
  int FindState(std::string_view name) const;
  int FindState(int nameHash) const;
  const std::deque<AnimatorState>& states() const { return states_; }
  void SetDefaultState(std::string_view name);
  int defaultState() const { return default_state_; }

  // Transitions. An unknown state name is created with the default length.
  AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
  AnimatorTransition& AddAnyStateTransition(std::string_view to);
  const std::deque<AnimatorTransition>& transitions() const { return transitions_; }

  // State hooks: T derives from StateMachineBehaviour; `setup` configures each new instance.
  template <typename T>
  void AddStateBehaviour(std::string_view state, std::function<void(T&)> setup = {}) {
    AddState(state).behaviours.push_back([setup]() -> std::unique_ptr<StateMachineBehaviour> {
      auto b = std::make_unique<T>();
      if (setup) setup(*b);
      return b;
    });
  }
  // Hooks on the whole state machine: OnStateMachineEnter when the machine is entered (the
  // animator starts or is rebound), and the enter/update/exit hooks of every state in it.
  template <typename T>
  void AddMachineBehaviour(std::function<void(T&)> setup = {}) {
    machine_behaviours_.push_back([setup]() -> std::unique_ptr<StateMachineBehaviour> {
      auto b = std::make_unique<T>();
      if (setup) setup(*b);
      return b;
    });
  }
  const std::vector<StateBehaviourFactory>& machineBehaviours() const {
    return machine_behaviours_;
  }

  // Whether the animators of this controller raise OnAnimatorIK (the IK pass of layer 0).
  bool ikPass = true;

  // Resolves the parameter indices of every condition (the animator calls it each pass; it
  // only works after parameters or transitions changed).
  void Resolve() const;

 private:
  int ParamSlot(std::string_view name);
  std::string name_;
  std::vector<AnimatorControllerParameter> params_;
  // Deques: references handed out by AddState / AddTransition stay valid as more are added.
  std::deque<AnimatorState> states_;
  mutable std::deque<AnimatorTransition> transitions_;
  std::vector<StateBehaviourFactory> machine_behaviours_;
  int default_state_ = -1;
  mutable bool dirty_ = true;
};

}  // namespace cs

#pragma once
// The animation controller of an object: parameters by name, the current state, state hooks,
// root motion and IK goals. Ticked by the AnimationSystem at the animation step of the frame
// (after Update and the tweens, before LateUpdate). One layer (layer 0).
//
// Each animation pass, for an active and enabled animator with a controller:
//   1. the machine is entered if it has not been yet (default state, OnStateMachineEnter,
//      OnStateEnter);
//   2. the state's time advances by delta time x speed x state speed (real time with
//      updateMode UnscaledTime);
//   3. transitions are tested (see AnimatorController); a taken one runs OnStateExit of the
//      old state, then OnStateEnter of the new one, which starts at time 0;
//   4. OnStateUpdate of the current state;
//   5. root motion: the state's root velocity gives deltaPosition / deltaRotation. When another
//      enabled behaviour of the object overrides OnAnimatorMove, it is called and takes over the
//      motion (read rootPosition / deltaPosition there); otherwise, with applyRootMotion, the
//      transform is moved;
//   6. the IK pass: OnAnimatorIK(0) on every enabled behaviour of the object, where the
//      IK goals and look-at are set (goals keep their last values between passes).
//
// Parameters: set with the typed setters. An unknown name is ignored with one warning per name.
// Every set (known or not) goes to parameterHistory() for tests. Triggers stay set until a
// transition consumes them or ResetTrigger. Without a controller the setters only record.
// Swapping the controller (or Rebind, or re-enabling the object) resets the parameters to the
// controller's defaults and re-enters the default state on the next pass.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/state_machine_behaviour.h"
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

enum class AvatarIKGoal : uint8_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  // --- controller ---
  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const {
    return controller_;
  }
  void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> c);
  // Parameters back to defaults, default state entered on the next pass.
  void Rebind();

  float speed = 1.0f;
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // --- parameters ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  static int StringToHash(std::string_view name);

  // --- state ---
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int /*layer*/) const { return false; }
  // Jumps to a state at once (hooks run on the next pass). False for an unknown state.
  bool Play(std::string_view stateName, float normalizedTime = 0.0f);
  bool CrossFade(std::string_view stateName, float /*duration*/) { return Play(stateName); }
  // The first StateMachineBehaviour of type T made for this animator (state or machine).
  template <typename T>
  T* GetBehaviour() const {
    for (auto& s : behaviours_)
      if (auto* t = dynamic_cast<T*>(s.instance.get())) return t;
    return nullptr;
  }

  // --- root motion (valid in OnAnimatorMove and after the pass) ---
  Vector3 deltaPosition() const { return delta_position_; }
  Quaternion deltaRotation() const { return delta_rotation_; }
  // Where root motion puts the object this pass: its position plus deltaPosition.
  Vector3 rootPosition() const { return root_position_; }
  Quaternion rootRotation() const { return root_rotation_; }
  Vector3 velocity() const { return velocity_; }

  // --- IK (set inside OnAnimatorIK) ---
  void SetIKPosition(AvatarIKGoal goal, Vector3 p);
  void SetIKRotation(AvatarIKGoal goal, Quaternion q);
  void SetIKPositionWeight(AvatarIKGoal goal, float w);
  void SetIKRotationWeight(AvatarIKGoal goal, float w);
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetLookAtPosition(Vector3 p);
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                       float eyesWeight = 0.0f, float clampWeight = 0.5f);
  Vector3 lookAtPosition() const { return look_at_; }
  float lookAtWeight() const { return look_weight_; }
  // Goals written during the last IK pass (bit i = AvatarIKGoal i), for tests.
  uint8_t ikGoalsTouchedLastPass() const { return ik_touched_last_; }
  int ikPassCount() const { return ik_pass_count_; }

  // --- for tests (bounded: the newest kParameterLog events and kStateLog states are kept) ---
  struct ParameterEvent {
    enum class Op : uint8_t { SetTrigger, ResetTrigger, SetBool, SetFloat, SetInteger };
    uint64_t frame = 0;
    Op op = Op::SetFloat;
    std::string name;
    float value = 0.0f;  // bool as 0/1, int as float
  };
  static constexpr int kParameterLog = 256;
  static constexpr int kStateLog = 64;
  int parameterEventCount() const { return param_log_.size(); }
  // i = 0 is the oldest kept.
  const ParameterEvent& parameterEvent(int i) const { return param_log_[i]; }
  // A copy of the kept events, oldest first.
  std::vector<ParameterEvent> parameterHistory() const;
  int CountParameterEvents(std::string_view name) const;
  void ClearParameterHistory() { param_log_.clear(); }
  // State names entered, oldest first (a copy).
  std::vector<std::string> stateHistory() const;
  int CountStateEntries(std::string_view state) const;

  void OnEnable() override;
  void OnDisable() override;

  // One animation pass (the AnimationSystem calls it).
  void Tick(float scaledDelta, float unscaledDelta);

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct BehaviourSlot {
    int state;  // -1: machine-wide
    std::unique_ptr<StateMachineBehaviour> instance;
  };
  struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  int Param(std::string_view name, AnimatorControllerParameterType type, bool warn) const;
  void Record(ParameterEvent::Op op, std::string_view name, float v);
  void ResetParameters();
  void MakeBehaviours();
  bool Conditions(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void EnterState(int state, float normalizedTime);
  void CallEnter();
  void CallExit();
  void CallUpdate();
  AnimatorStateInfo Info() const;
  void RootMotion(float dt);
  void IKPass();

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<BehaviourSlot> behaviours_;
  int state_ = -1;
  float state_time_ = 0.0f;  // seconds into the current state, scaled by speeds
  bool machine_entered_ = false;
  bool pending_enter_ = false;
  bool in_pass_ = false;
  bool registered_ = false;
  bool was_disabled_ = false;
  int pending_play_ = -1;
  float pending_play_time_ = 0.0f;
  Vector3 delta_position_;
  Quaternion delta_rotation_;
  Vector3 root_position_;
  Quaternion root_rotation_;
  Vector3 velocity_;
  IKGoal goals_[4];
  Vector3 look_at_;
  float look_weight_ = 0.0f;
  float look_body_ = 0.0f, look_head_ = 1.0f, look_eyes_ = 0.0f, look_clamp_ = 0.5f;
  uint8_t ik_touched_ = 0;
  uint8_t ik_touched_last_ = 0;
  int ik_pass_count_ = 0;
  // Fixed-size rings whose slots are reused, so recording does not allocate once warm.
  template <typename T, int N>
  struct Ring {
    std::vector<T> slots;
    int head = 0;
    int count = 0;
    T& Push() {
      if (slots.empty()) slots.resize(N);
      T& s = slots[static_cast<size_t>((head + count) % N)];
      if (count < N)
        ++count;
      else
        head = (head + 1) % N;
      return s;
    }
    const T& operator[](int i) const { return slots[static_cast<size_t>((head + i) % N)]; }
    int size() const { return count; }
    void clear() { head = count = 0; }
  };
  Ring<ParameterEvent, kParameterLog> param_log_;
  Ring<std::string, kStateLog> state_log_;
  mutable std::vector<std::string> warned_;
};

}  // namespace cs

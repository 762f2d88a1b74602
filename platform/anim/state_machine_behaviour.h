#pragma once
// A hook attached to an animation state (or to the whole state machine) of an
// AnimatorController. Each animator gets its own instance. Called during the animation pass:
//   OnStateMachineEnter  the machine was entered (the animator started or was rebound);
//   OnStateEnter         the state became current;
//   OnStateUpdate        each animation pass while it is current (after time advanced);
//   OnStateExit          the state stopped being current (before the next state's enter).
// Controllers have one machine without sub-machines, so OnStateMachineExit is never raised.

#include <string_view>

namespace cs {

class Animator;

struct AnimatorStateInfo {
  std::string_view name;  // valid while the animator keeps its controller
  std::string_view tag;
  int nameHash = 0;
  int fullPathHash = 0;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = true;
  // Plays completed so far plus the fraction of the current one (1.0 = the end of one play).
  float normalizedTime = 0.0f;

  bool IsName(std::string_view n) const { return n == name; }
  bool IsTag(std::string_view t) const { return t == tag; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateMachineEnter(Animator* /*animator*/, int /*stateMachinePathHash*/) {}
  virtual void OnStateMachineExit(Animator* /*animator*/, int /*stateMachinePathHash*/) {}
  virtual void OnStateEnter(Animator* /*animator*/, const AnimatorStateInfo& /*info*/,
                            int /*layerIndex*/) {}
  virtual void OnStateUpdate(Animator* /*animator*/, const AnimatorStateInfo& /*info*/,
                             int /*layerIndex*/) {}
  virtual void OnStateExit(Animator* /*animator*/, const AnimatorStateInfo& /*info*/,
                           int /*layerIndex*/) {}
};

}  // namespace cs

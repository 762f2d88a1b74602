/*
 * Builds the tables an animator runs from, with parameters and states found by a linear scan over
 * names or hashes. Transitions refer to states by index, and this works because entries are only
 * appended here, so an index stays right once handed out. States are created on demand, so a
 * transition may name one before it is set up. Parameter changes raise a dirty flag, which Resolve
 * uses to clear the lookups cached in the conditions.
 */
#include "platform/anim/animator_controller.h"

#include "platform/anim/animator.h"
#include "platform/anim/state_machine_behaviour.h"

namespace cs {

AnimatorTransition& AnimatorTransition::When(AnimatorConditionMode mode, std::string_view parameter,
                                             float threshold) {
  // The -1 means "not looked up yet", so a condition may name a parameter that is added to the
  // controller later.
  conditions.push_back({mode, std::string(parameter), threshold, -1});
  return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime < 0.0f ? 0.0f : normalizedTime;
  return *this;
}

// Finds or appends the parameter and returns its index. The flag goes up even for an existing
// name, because each Add call may change the type. The Add calls write only their own default
// field, so the others keep their values.
int AnimatorController::ParamSlot(std::string_view name) {
  dirty_ = true;
  int i = FindParameter(name);
  if (i >= 0) return i;
  AnimatorControllerParameter p;
  p.name = std::string(name);
  p.nameHash = Animator::StringToHash(name);
  params_.push_back(std::move(p));
  return static_cast<int>(params_.size()) - 1;
}

void AnimatorController::AddFloat(std::string_view name, float defaultValue) {
  auto& p = params_[static_cast<size_t>(ParamSlot(name))];
  p.type = AnimatorControllerParameterType::Float;
  p.defaultFloat = defaultValue;
}

void AnimatorController::AddInt(std::string_view name, int defaultValue) {
  auto& p = params_[static_cast<size_t>(ParamSlot(name))];
  p.type = AnimatorControllerParameterType::Int;
  p.defaultInt = defaultValue;
}

void AnimatorController::AddBool(std::string_view name, bool defaultValue) {
  auto& p = params_[static_cast<size_t>(ParamSlot(name))];
  p.type = AnimatorControllerParameterType::Bool;
  p.defaultBool = defaultValue;
}

void AnimatorController::AddTrigger(std::string_view name) {
  auto& p = params_[static_cast<size_t>(ParamSlot(name))];
  p.type = AnimatorControllerParameterType::Trigger;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

AnimatorState& AnimatorController::AddState(std::string_view name, float length) {
  // An existing state is returned as it is and `length` is ignored: AddState("Walk", 2) after
  // AddState("Walk", 1) leaves the length at 1.
  if (AnimatorState* s = GetState(name)) return *s;
  AnimatorState s;
  s.name = std::string(name);
  s.nameHash = Animator::StringToHash(name);
  s.length = length;
  states_.push_back(std::move(s));
  if (default_state_ < 0) default_state_ = 0;
  return states_.back();
}

AnimatorState* AnimatorController::GetState(std::string_view name) {
  int i = FindState(name);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int nameHash) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

void AnimatorController::SetDefaultState(std::string_view name) {
  AddState(name);
  default_state_ = FindState(name);
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
  // Both states must exist before the indices are read below, otherwise FindState would give -1,
  // which in `from` means any state.
  AddState(from);
  AddState(to);
  AnimatorTransition t;
  t.from = FindState(from);
  t.to = FindState(to);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
  AddState(to);
  AnimatorTransition t;
  t.from = -1;
  t.to = FindState(to);
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

void AnimatorController::Resolve() const {
  if (!dirty_) return;
  // Clearing to -1 also drops a cached -2, so a parameter added after a failed lookup can be
  // found. New transitions need no flag, since their conditions start at -1.
  dirty_ = false;
  for (auto& t : transitions_)
    for (auto& c : t.conditions) c.parameterIndex = -1;
}

}  // namespace cs

/*
 * Runs one object's state machine over a controller that other animators may share, so what
 * changes per object (values, state, time, hook instances) lives here. values_ runs parallel to
 * the controller's parameter list and is addressed by the same index. Setters write values_
 * straight away, but Play and Rebind only leave pending marks; Tick turns values and marks into
 * state changes. The hook callers select by state_, so the order of CallExit, the change of state_
 * and CallEnter matters.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <exception>

#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace cs {
namespace {

using PT = AnimatorControllerParameterType;

// Stops an exception at the hook that threw it, so the other hooks and the rest of the pass still
// run. If it escaped, AnimationSystem::OnAnimation would also skip the line that clears ticking_.
template <typename F>
void Guarded(const Animator* a, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(std::string(what) + " on '" + a->name() + "' threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string(what) + " on '" + a->name() + "' threw");
  }
}

uint64_t FrameNow() {
  return Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
}

// Types must match exactly: SetBool on a trigger, or SetFloat on an integer, is refused rather
// than converted.
bool TypeAccepts(PT have, PT want) {
  return have == want;
}

}  // namespace

Animator::Animator() = default;

// The system holds a raw pointer to this animator, so it has to be dropped here if OnDisable has
// not already done so. FindSystem can return null, in which case there is nothing to leave.
Animator::~Animator() {
  if (registered_ && Engine::HasCurrent())
    if (auto* s = Engine::Current().FindSystem<AnimationSystem>()) s->Unregister(this);
}

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, folded to int: stable across runs and platforms.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Going through uint8_t keeps bytes above 127 from being sign-extended, so the hash does not
    // depend on whether char is signed. The unsigned product wraps modulo 2^32, and results above
    // 2^31 - 1 come out negative.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// ---------------------------------------------------------------- controller

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  Rebind();
}

// Runs no hooks itself: OnStateEnter waits for the next Tick through pending_enter_. A Play still
// waiting is dropped, so call Play after setting the controller. The logs, the warned names and
// the IK goals are kept.
void Animator::Rebind() {
  ResetParameters();
  MakeBehaviours();
  // -1 means there is no state to be in, and Tick then returns at once.
  state_ = controller_ && !controller_->states().empty() ? controller_->defaultState() : -1;
  state_time_ = 0.0f;
  machine_entered_ = false;
  pending_enter_ = state_ >= 0;
  pending_play_ = -1;
}

void Animator::ResetParameters() {
  values_.clear();
  if (!controller_) return;
  values_.resize(controller_->parameters().size());
  for (size_t i = 0; i < values_.size(); ++i) {
    const auto& p = controller_->parameters()[i];
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
    // A trigger starts cleared whatever its default says, otherwise it could fire a transition on
    // the first pass.
    values_[i].b = p.type == PT::Trigger ? false : p.defaultBool;
  }
}

// Makes fresh hook instances for this animator, so their members are not shared with others on the
// same controller. State hooks are stored before machine-wide ones, which is also the order they
// are called in. Empty factories and null results are skipped.
void Animator::MakeBehaviours() {
  behaviours_.clear();
  if (!controller_) return;
  const auto& states = controller_->states();
  for (size_t s = 0; s < states.size(); ++s)
    for (const auto& make : states[s].behaviours)
      if (make)
        if (auto b = make()) behaviours_.push_back({static_cast<int>(s), std::move(b)});
  for (const auto& make : controller_->machineBehaviours())
    if (make)
      if (auto b = make()) behaviours_.push_back({-1, std::move(b)});
}

// ---------------------------------------------------------------- parameters

int Animator::Param(std::string_view name, PT type, bool warn) const {
  // Gives the parameter's index, or -1 when it is missing or has another type. Setters ask for the
  // warning; getters do not, and fall back to false or 0.
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i >= 0 && TypeAccepts(controller_->parameters()[static_cast<size_t>(i)].type, type)) return i;
  if (warn && controller_) {
    // Missing and mistyped names share this list, so a name is reported once in the animator's
    // lifetime, even across Rebind.
    for (const auto& w : warned_)
      if (w == name) return -1;
    warned_.emplace_back(name);
    Log::Warning("Animator '" + this->name() + "': parameter '" + std::string(name) +
                 (i >= 0 ? "' has another type" : "' does not exist"));
  }
  return -1;
}

void Animator::Record(ParameterEvent::Op op, std::string_view name, float v) {
  ParameterEvent& e = param_log_.Push();
  e.frame = FrameNow();
  e.op = op;
  e.name.assign(name.data(), name.size());  // reuses the slot's buffer
  e.value = v;
}

void Animator::SetTrigger(std::string_view name) {
  // Recorded before the lookup, so that a refused name still reaches the log. The other setters
  // keep the same order.
  Record(ParameterEvent::Op::SetTrigger, name, 1.0f);
  int i = Param(name, PT::Trigger, true);
  if (i >= 0) values_[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  Record(ParameterEvent::Op::ResetTrigger, name, 0.0f);
  int i = Param(name, PT::Trigger, true);
  if (i >= 0) values_[static_cast<size_t>(i)].b = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Param(name, PT::Trigger, false);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetBool(std::string_view name, bool v) {
  Record(ParameterEvent::Op::SetBool, name, v ? 1.0f : 0.0f);
  int i = Param(name, PT::Bool, true);
  if (i >= 0) values_[static_cast<size_t>(i)].b = v;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, PT::Bool, false);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetFloat(std::string_view name, float v) {
  Record(ParameterEvent::Op::SetFloat, name, v);
  int i = Param(name, PT::Float, true);
  if (i >= 0) values_[static_cast<size_t>(i)].f = v;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, PT::Float, false);
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int v) {
  // The log holds floats, which are exact for integers only up to 2^24: 16777217 is logged as
  // 16777216. The parameter itself keeps the full int.
  Record(ParameterEvent::Op::SetInteger, name, static_cast<float>(v));
  int i = Param(name, PT::Int, true);
  if (i >= 0) values_[static_cast<size_t>(i)].i = v;
}

int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, PT::Int, false);
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

std::vector<Animator::ParameterEvent> Animator::parameterHistory() const {
  std::vector<ParameterEvent> out;
  out.reserve(static_cast<size_t>(param_log_.size()));
  for (int i = 0; i < param_log_.size(); ++i) out.push_back(param_log_[i]);
  return out;
}

int Animator::CountParameterEvents(std::string_view name) const {
  int n = 0;
  for (int i = 0; i < param_log_.size(); ++i)
    if (param_log_[i].name == name) ++n;
  return n;
}

std::vector<std::string> Animator::stateHistory() const {
  std::vector<std::string> out;
  for (int i = 0; i < state_log_.size(); ++i) out.push_back(state_log_[i]);
  return out;
}

int Animator::CountStateEntries(std::string_view state) const {
  int n = 0;
  for (int i = 0; i < state_log_.size(); ++i)
    if (state_log_[i] == state) ++n;
  return n;
}

// ---------------------------------------------------------------- state

AnimatorStateInfo Animator::Info() const {
  AnimatorStateInfo info;
  // Without a valid state the caller gets a default-constructed info.
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states().size()))
    return info;
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state_)];
  info.name = s.name;
  info.tag = s.tag;
  info.nameHash = s.nameHash;
  info.fullPathHash = s.nameHash;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  // The floor avoids dividing by zero for a state with no length. Time is not wrapped for loops: 5
  // s into a 2 s state gives 2.5, so the whole part counts finished rounds.
  float len = s.length > 1e-4f ? s.length : 1e-4f;
  info.normalizedTime = state_time_ / len;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  return Info();
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
  int s = controller_ ? controller_->FindState(stateName) : -1;
  // A missing controller ends here too. Unlike the parameter warnings, this one is repeated on
  // each failed call.
  if (s < 0) {
    Log::Warning("Animator '" + name() + "': no state '" + std::string(stateName) + "'");
    return false;
  }
  // One request is held, so of several calls before a pass the last wins. There is no upper limit
  // on the time: 1.5 in a 2 s state starts it at 3 s.
  pending_play_ = s;
  pending_play_time_ = normalizedTime < 0.0f ? 0.0f : normalizedTime;
  return true;
}

void Animator::CallEnter() {
  // Taken once, so the hooks called below all see the same name and time even if one of them
  // changes the animator.
  AnimatorStateInfo info = Info();
  std::string& slot = state_log_.Push();
  slot.assign(info.name.data(), info.name.size());
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    auto& b = behaviours_[i];
    if (b.state == state_ || b.state == -1)
      Guarded(this, "OnStateEnter", [&] { b.instance->OnStateEnter(this, info, 0); });
  }
}

// Must run while state_ still names the state being left, because both the info and the choice of
// hooks come from it.
void Animator::CallExit() {
  AnimatorStateInfo info = Info();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    auto& b = behaviours_[i];
    if (b.state == state_ || b.state == -1)
      Guarded(this, "OnStateExit", [&] { b.instance->OnStateExit(this, info, 0); });
  }
}

void Animator::CallUpdate() {
  AnimatorStateInfo info = Info();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    auto& b = behaviours_[i];
    if (b.state == state_ || b.state == -1)
      Guarded(this, "OnStateUpdate", [&] { b.instance->OnStateUpdate(this, info, 0); });
  }
}

void Animator::EnterState(int state, float normalizedTime) {
  state_ = state;
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
  state_time_ = normalizedTime * s.length;
  CallEnter();
}

// All conditions must hold, and the exit time too when there is one. A transition with only an
// exit time passes as soon as that time is reached.
bool Animator::Conditions(const AnimatorTransition& t) const {
  if (t.conditions.empty() && !t.hasExitTime) return false;  // never taken, as in the editor
  if (t.hasExitTime && Info().normalizedTime < t.exitTime) return false;
  const auto& params = controller_->parameters();
  for (const AnimatorCondition& c : t.conditions) {
    // The index is cached in the condition: -1 means not looked up yet, -2 looked up and not
    // found. A condition on an unknown parameter blocks its transition.
    if (c.parameterIndex == -1) {
      int i = controller_->FindParameter(c.parameter);
      c.parameterIndex = i >= 0 ? i : -2;
    }
    if (c.parameterIndex < 0) return false;
    const auto& p = params[static_cast<size_t>(c.parameterIndex)];
    const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
    float num = p.type == PT::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = num > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = num < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is stored as a float and cut to an int, so 2.0 matches the integer 2.
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears the triggers named by the taken transition only; others stay set for later passes. It
// relies on the indices that Conditions has just cached.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  const auto& params = controller_->parameters();
  for (const AnimatorCondition& c : t.conditions)
    if (c.parameterIndex >= 0 && params[static_cast<size_t>(c.parameterIndex)].type == PT::Trigger)
      values_[static_cast<size_t>(c.parameterIndex)].b = false;
}

// ---------------------------------------------------------------- the pass

void Animator::Tick(float scaledDelta, float unscaledDelta) {
  if (!controller_ || controller_->states().empty() || state_ < 0) return;
  // Existing values are kept and only the new tail gets defaults: growing from 3 to 5 parameters
  // fills indices 3 and 4.
  if (values_.size() != controller_->parameters().size()) {
    // Parameters were added to the shared controller after this animator was bound.
    size_t old = values_.size();
    values_.resize(controller_->parameters().size());
    for (size_t i = old; i < values_.size(); ++i) {
      const auto& p = controller_->parameters()[i];
      values_[i] = {p.defaultFloat, p.defaultInt, p.type == PT::Trigger ? false : p.defaultBool};
    }
  }
  controller_->Resolve();
  in_pass_ = true;
  float dt = (updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta) * speed;
  // A negative animator speed therefore holds the state still instead of playing it backwards. The
  // state's own speed is multiplied in later and is not limited here.
  if (dt < 0.0f) dt = 0.0f;

  // 1. enter the machine
  if (!machine_entered_) {
    machine_entered_ = true;
    for (size_t i = 0; i < behaviours_.size(); ++i)
      if (behaviours_[i].state == -1)
        Guarded(this, "OnStateMachineEnter",
                [&] { behaviours_[i].instance->OnStateMachineEnter(this, 0); });
  }
  // Runs before a pending Play, so a Play made right after Rebind still gives the default state
  // its enter and exit hooks.
  if (pending_enter_) {
    pending_enter_ = false;
    CallEnter();
  }
  if (pending_play_ >= 0) {
    int to = pending_play_;
    // Cleared before the hooks run, so a Play called from one of them stays queued for the next
    // pass.
    pending_play_ = -1;
    CallExit();
    EnterState(to, pending_play_time_);
  }

  // 2. time
  const AnimatorState* cur = &controller_->states()[static_cast<size_t>(state_)];
  // A state started by Play already advances in this pass: from 0.5 of a 2 s state with a step of
  // 0.1 s it reaches 1.1 s. One entered by a transition below stays at 0 until the next pass.
  state_time_ += dt * cur->speed;

  // 3. transitions: any-state first, then the current state's, one per pass
  const auto& ts = controller_->transitions();
  const AnimatorTransition* taken = nullptr;
  for (const auto& t : ts)
    if (t.from == -1 && t.to >= 0 && (t.canTransitionToSelf || t.to != state_) && Conditions(t)) {
      taken = &t;
      break;
    }
  if (!taken)
    for (const auto& t : ts)
      if (t.from == state_ && t.to >= 0 && Conditions(t)) {
        taken = &t;
        break;
      }
  if (taken) {
    // Triggers are cleared before the hooks, so one set again inside OnStateExit or OnStateEnter
    // survives for the next pass.
    ConsumeTriggers(*taken);
    CallExit();
    EnterState(taken->to, 0.0f);
    // Root motion below has to use the new state's speed.
    cur = &controller_->states()[static_cast<size_t>(state_)];
  }

  // 4. state update
  CallUpdate();

  // 5. root motion and 6. IK
  RootMotion(dt * cur->speed);
  // Checked again because an OnAnimatorMove callback may have removed the controller.
  if (controller_ && controller_->ikPass) IKPass();
  in_pass_ = false;
}

void Animator::RootMotion(float dt) {
  Transform* tr = transform();
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state_)];
  Quaternion rot = tr->rotation();
  // The root velocity is in the object's own axes, so the rotation turns it into world space. With
  // velocity (0, 0, 2) and dt 0.5 the object moves 1 unit along its own forward axis.
  delta_position_ = rot * (s.rootVelocity * dt);
  delta_rotation_ = Quaternion::AngleAxis(s.rootAngularSpeed * dt, Vector3::up());
  root_position_ = tr->position() + delta_position_;
  root_rotation_ = rot * delta_rotation_;
  // Zero on a paused frame, where dividing by dt would give no usable number.
  velocity_ = dt > 0.0f ? delta_position_ / dt : Vector3{};

  // A behaviour that handles OnAnimatorMove owns the motion; otherwise the animator moves the
  // object itself when asked to. Components are walked by index: a callback may add one.
  bool handled = false;
  GameObject* go = gameObject();
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c == this || !c->IsBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->enabled() || !AnimationSystem::OverridesAnimatorMove(b)) continue;
    // Set before the call, so a handler that throws still keeps the animator from moving the
    // object. The loop goes on, and further handlers are called as well.
    handled = true;
    Guarded(this, "OnAnimatorMove", [&] { b->OnAnimatorMove(); });
  }
  if (!handled && applyRootMotion) tr->SetPositionAndRotation(root_position_, root_rotation_);
}

void Animator::IKPass() {
  // Starts empty for each pass, so goals written outside the IK callbacks do not count as touched.
  // The result is published only after the last callback.
  ik_touched_ = 0;
  GameObject* go = gameObject();
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c == this || !c->IsBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->enabled()) continue;
    Guarded(this, "OnAnimatorIK", [&] { b->OnAnimatorIK(0); });
  }
  ik_touched_last_ = ik_touched_;
  ++ik_pass_count_;
}

// ---------------------------------------------------------------- IK

namespace {
size_t GoalIndex(AvatarIKGoal g) {
  auto i = static_cast<size_t>(g);
  // An out-of-range goal falls back to index 0, the left foot, which keeps goals_ and the bit
  // shifts within four entries.
  return i < 4 ? i : 0;
}
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal g, Vector3 p) {
  goals_[GoalIndex(g)].position = p;
  // Bits add up over the pass: writing the left hand (1 << 2 = 4) and the right hand (1 << 3 = 8)
  // gives 12.
  ik_touched_ |= static_cast<uint8_t>(1u << GoalIndex(g));
}
void Animator::SetIKRotation(AvatarIKGoal g, Quaternion q) {
  goals_[GoalIndex(g)].rotation = q;
  ik_touched_ |= static_cast<uint8_t>(1u << GoalIndex(g));
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
  goals_[GoalIndex(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
  ik_touched_ |= static_cast<uint8_t>(1u << GoalIndex(g));
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
  goals_[GoalIndex(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
  ik_touched_ |= static_cast<uint8_t>(1u << GoalIndex(g));
}
Vector3 Animator::GetIKPosition(AvatarIKGoal g) const {
  return goals_[GoalIndex(g)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal g) const {
  return goals_[GoalIndex(g)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal g) const {
  return goals_[GoalIndex(g)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal g) const {
  return goals_[GoalIndex(g)].rotationWeight;
}
void Animator::SetLookAtPosition(Vector3 p) {
  look_at_ = p;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
  // Only the overall weight is limited to 0..1; the other four are stored as given.
  look_weight_ = std::clamp(weight, 0.0f, 1.0f);
  look_body_ = bodyWeight;
  look_head_ = headWeight;
  look_eyes_ = eyesWeight;
  look_clamp_ = clampWeight;
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
  // Re-activation starts the animation over, as a fresh object would; the first enable keeps
  // whatever was set while the object was being built.
  if (was_disabled_) Rebind();
  // Without an engine the animator stays unregistered and gets no Tick from the system.
  // Registering twice is harmless, as Register ignores a pointer it already holds.
  if (Engine::HasCurrent()) {
    Engine::Current().GetSystem<AnimationSystem>().Register(this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  // Makes the next OnEnable rebind, which discards parameter values set while the object was
  // disabled.
  was_disabled_ = true;
  if (registered_ && Engine::HasCurrent()) {
    if (auto* s = Engine::Current().FindSystem<AnimationSystem>()) s->Unregister(this);
  }
  registered_ = false;
}

}  // namespace cs

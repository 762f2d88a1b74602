/*
 * Forwards each static tween call to the TweenSystem of the current engine, looked up afresh every
 * time. Nothing is cached here, so the calls follow whichever engine is current. Without one, the
 * factories return null, the kill calls return 0 and IsTweening returns false. The returned
 * pointer is the system's pooled object, so configure it at once and keep a handle for later use.
 */
#include "platform/tween/tweens.h"

namespace cs {

TweenSystem* Tweens::System() {
  return Engine::HasCurrent() ? &Engine::Current().GetSystem<TweenSystem>() : nullptr;
}

Tween* Tweens::Move(Transform* t, Vector3 to, float d) {
  auto* s = System();
  return s ? s->Move(t, to, d, false) : nullptr;
}
// Shares TweenSystem::Move with the world version; the last argument, true, selects local space.
Tween* Tweens::LocalMove(Transform* t, Vector3 to, float d) {
  auto* s = System();
  return s ? s->Move(t, to, d, true) : nullptr;
}
Tween* Tweens::Rotate(Transform* t, Quaternion to, float d) {
  auto* s = System();
  return s ? s->Rotate(t, to, d, false) : nullptr;
}
Tween* Tweens::Rotate(Transform* t, Vector3 e, float d) {
  auto* s = System();
  return s ? s->Rotate(t, e, d, false) : nullptr;
}
Tween* Tweens::LocalRotate(Transform* t, Quaternion to, float d) {
  auto* s = System();
  return s ? s->Rotate(t, to, d, true) : nullptr;
}
Tween* Tweens::LocalRotate(Transform* t, Vector3 e, float d) {
  auto* s = System();
  return s ? s->Rotate(t, e, d, true) : nullptr;
}
Tween* Tweens::Scale(Transform* t, Vector3 to, float d) {
  auto* s = System();
  return s ? s->Scale(t, to, d) : nullptr;
}
Tween* Tweens::To(std::function<float()> g, std::function<void(float)> st, float to, float d,
                  Object* target) {
  auto* s = System();
  // The callbacks are moved only on the branch with a system; otherwise they are destroyed unused
  // with the parameters.
  return s ? s->To(std::move(g), std::move(st), to, d, target) : nullptr;
}
Tween* Tweens::Value(float from, float to, float d, std::function<void(float)> fn) {
  auto* s = System();
  return s ? s->Value(from, to, d, std::move(fn)) : nullptr;
}
Tween* Tweens::Fill(Image* image, float to, float d) {
  auto* s = System();
  return s ? s->Fill(image, to, d) : nullptr;
}
Tween* Tweens::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  auto* s = System();
  return s ? s->DelayedCall(seconds, std::move(fn), ignoreTimeScale) : nullptr;
}
int Tweens::Kill(const Object* target, bool complete) {
  auto* s = System();
  return s ? s->Kill(target, complete) : 0;
}
int Tweens::KillAll(bool complete) {
  auto* s = System();
  return s ? s->KillAll(complete) : 0;
}
bool Tweens::IsTweening(const Object* target) {
  auto* s = System();
  return s && s->IsTweening(target);
}

}  // namespace cs

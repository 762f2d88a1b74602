#pragma once
// The tweening facade gameplay code calls: the current engine's TweenSystem.
//
//   Tweens::Move(officer->transform(), door->position(), 1.0f);
//   Tweens::Rotate(zombie->transform(), Vector3{0, heading, 0}, 1.0f);
//   Tweens::To([rb] { return rb->drag(); }, [rb](float d) { rb->set_drag(d); }, 1000, 0.5f, rb)
//       ->OnComplete([self = Ref<Car>(this)] { if (self) self->Braked(); });
//   Tweens::Fill(loadingFillBar, 1.0f, time)->SetUpdate(true)->OnComplete(done);
//   Tweens::DelayedCall(10.0f, [p = Ref<GameObject>(pickup)] { if (p) p->SetActive(true); });
//   Tweens::Kill(transform);
//
// Every factory returns null (and does nothing) when there is no engine or a null target.
// A tween without a target (Value, DelayedCall, To without one) keeps running across scene
// loads: when its callbacks touch a scene object, tie it to that object with SetLink(obj) or
// capture a Ref, so it ends with the object instead of calling into a destroyed one.

#include "platform/tween/tween_system.h"

namespace cs {

class Tweens {
 public:
  static TweenSystem* System();

  static Tween* Move(Transform* t, Vector3 to, float duration);
  static Tween* LocalMove(Transform* t, Vector3 to, float duration);
  static Tween* Rotate(Transform* t, Quaternion to, float duration);
  static Tween* Rotate(Transform* t, Vector3 eulerTo, float duration);
  static Tween* LocalRotate(Transform* t, Quaternion to, float duration);
  static Tween* LocalRotate(Transform* t, Vector3 eulerTo, float duration);
  static Tween* Scale(Transform* t, Vector3 to, float duration);
  static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float to,
                   float duration, Object* target = nullptr);
  static Tween* Value(float from, float to, float duration, std::function<void(float)> onValue);
  static Tween* Fill(Image* image, float to, float duration);
  static Tween* DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

  static int Kill(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
};

}  // namespace cs

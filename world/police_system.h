#pragma once
// The police wanted system of a gameplay scene. Only what the session controller sets (the
// pursued target) and the registered instance are here so far.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace cs {

class PoliceSystem : public Behaviour {
 public:
  // The registered system; every crime reporter tests it for presence.
  static inline Ref<PoliceSystem> Instance;
  // What the police pursue: whatever the player is or drives.
  Ref<Transform> target;
};

}  // namespace cs

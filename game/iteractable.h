#pragma once
// What the enter button acts on: the vehicle trigger volumes implement it. It sits low in the
// game so that the session controller's interface can name it; vehicles/vehicle.h, the boarding
// layer's chief header, includes it.

#include "platform/core/object.h"

namespace cs {

class IIteractable {
 public:
  virtual ~IIteractable() = default;
  virtual void Interact() = 0;
};

// A weak reference to an interactable scene component: empty once that component is destroyed.
using InteractableRef = InterfaceRef<IIteractable>;

}  // namespace cs

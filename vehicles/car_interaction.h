#pragma once
// Marks an object the boarding layer treats as a car; it has no fields or behaviour.

#include "platform/core/component.h"

namespace cs {

class CarInteraction : public Behaviour {};

}  // namespace cs

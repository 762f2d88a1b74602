#pragma once
// Kept for the low-end interstitial flow; it has no behaviour of its own.

#include "services/generic_singleton_class.h"

namespace cs {

class LowIntersititialManager : public GenericSingletonClass<LowIntersititialManager> {};

}  // namespace cs

#pragma once
// Kept for the idle-screen MREC; it has no behaviour of its own.

#include "services/generic_singleton_class.h"

namespace cs {

class IdleMrecManager : public GenericSingletonClass<IdleMrecManager> {};

}  // namespace cs

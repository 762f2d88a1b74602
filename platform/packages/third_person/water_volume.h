#pragma once
// The water volume lives in the water-physics package; swimming reads the same one.
#include "platform/packages/water/water_volume.h"

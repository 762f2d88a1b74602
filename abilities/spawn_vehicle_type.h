#pragma once
// The vehicles the alternative phone panel can report as spawned; `none` and above mean
// "no vehicle".

namespace cs {

enum class SpawnVehicleType : int {
  Bezerker = 1,
  DZClassic = 2,
  Goat = 3,
  Minari = 4,
  Palamino = 5,
  StangAggressive = 6,
  SUV = 7,
  Helicopter = 8,
  Bike = 9,
  none = 10,
};

}  // namespace cs

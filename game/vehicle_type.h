#pragma once
// The vehicles the game knows by name. Each value's name is also the name of a vehicle template
// under the resources folder "Vehicles/" (the world vehicle placer loads "Vehicles/" + name).
// VehicleDictionary ties a phone cheat code to the template it spawns.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cs {

enum class VehicleType : int {
  AeroPlane = 0,
  ATV = 1,
  BatCar = 2,
  Bhugati = 3,
  CBRBike = 4,
  Dog = 5,
  Ferrari = 6,
  Ferrari_458 = 7,
  FerrariEnzo = 8,
  GWagon = 9,
  Helicopter = 10,
  Lambourghini = 11,
  MartinDB9 = 12,
  MiniCooper = 13,
  Mustang = 14,
  NinjaBike = 15,
  NissanGTR = 16,
  Pigani = 17,
  PoliceCar = 18,
  PoliceTruck = 19,
  RageraR = 20,
  Regera = 21,
  Tank = 22,
  Truck = 23,
  MonsterTruck = 24,
};

inline constexpr int kVehicleTypeCount = 25;

// The value's name ("Ferrari_458"); empty for a number outside the enumeration.
std::string_view VehicleTypeName(VehicleType type);
// The value whose name is `name` exactly, if any.
std::optional<VehicleType> VehicleTypeFromName(std::string_view name);
// A number read from stored or remote data, range-checked.
std::optional<VehicleType> VehicleTypeFromNumber(int number);
// "Vehicles/" + the value's name.
std::string VehicleTemplatePath(VehicleType type);

// One cheat code of the phone and the template it spawns.
struct VehicleDictionary {
  // The code typed on the phone; also the preferences key of its unlock flag and the stem of
  // its rewarded-ad placement.
  std::string vehicleCode;
  // Resources path with "/" separators ("Vehicles/Tank"); its last segment is the display name.
  std::string vehiclePath;

  // The last segment of vehiclePath ("Tank" for "Vehicles/Tank"); the whole path without a "/".
  std::string DisplayName() const;
};

}  // namespace cs

/*
 * Converts between a vehicle's number, name and resource path, with one name table serving both
 * directions.
 */
#include "game/vehicle_type.h"

namespace cs {

namespace {
// Indexed by the enum's number, so the order must follow VehicleType: entry 7 is "Ferrari_458". A
// name left out at the end would still compile and leave an empty view there.
constexpr std::array<std::string_view, kVehicleTypeCount> kNames = {
    "AeroPlane",  "ATV",          "BatCar",      "Bhugati",     "CBRBike",
    "Dog",        "Ferrari",      "Ferrari_458", "FerrariEnzo", "GWagon",
    "Helicopter", "Lambourghini", "MartinDB9",   "MiniCooper",  "Mustang",
    "NinjaBike",  "NissanGTR",    "Pigani",      "PoliceCar",   "PoliceTruck",
    "RageraR",    "Regera",       "Tank",        "Truck",       "MonsterTruck",
};
}  // namespace

std::string_view VehicleTypeName(VehicleType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= kVehicleTypeCount) return {};
  return kNames[static_cast<size_t>(i)];
}

std::optional<VehicleType> VehicleTypeFromName(std::string_view name) {
  for (int i = 0; i < kVehicleTypeCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<VehicleType>(i);
  return std::nullopt;
}

std::optional<VehicleType> VehicleTypeFromNumber(int number) {
  if (number < 0 || number >= kVehicleTypeCount) return std::nullopt;
  return static_cast<VehicleType>(number);
}

std::string VehicleTemplatePath(VehicleType type) {
  // A number outside the enumeration has an empty name and gives just "Vehicles/".
  return "Vehicles/" + std::string(VehicleTypeName(type));
}

std::string VehicleDictionary::DisplayName() const {
  const size_t slash = vehiclePath.rfind('/');
  // A path that ends in "/" gives an empty name.
  return slash == std::string::npos ? vehiclePath : vehiclePath.substr(slash + 1);
}

}  // namespace cs

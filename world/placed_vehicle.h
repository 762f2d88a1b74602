#pragma once
// What a parking spot (ObjectPlacer) tells the vehicle it has just created: which spot it came
// from, that boarding it takes a rewarded ad, and the analytics event to send on entry, if any.
// The boarding layer's Vehicle implements it; the spot sits below the vehicles in the build and
// knows them only through this.

#include <string>

namespace cs {

class ObjectPlacer;

class IPlacedVehicle {
 public:
  virtual ~IPlacedVehicle() = default;
  virtual void SetPlacement(ObjectPlacer* placer, bool useAdToEnter, bool sendEventOnEnter,
                            const std::string& eventNameOnEnter) = 0;
  // The spot that placed this vehicle, if any.
  virtual ObjectPlacer* Placer() const = 0;
  // Nobody has boarded the vehicle since it was placed.
  virtual bool NeverBoarded() const = 0;
};

}  // namespace cs

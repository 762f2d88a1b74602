#pragma once
// How many traffic cars, pedestrians and parked vehicles the city places. A negative count
// places what the layout lists; a smaller count places the first ones of the layout; a larger
// one spreads the cars evenly along the traffic lanes and the walkers along the pavement paths,
// and fills the car park's free bays with parked vehicles (as many as fit, see city_parking.h).
// Read from the configuration keys "city.population.trafficCars", "city.population.pedestrians"
// and "city.population.parkedCars" (`--set city.population.trafficCars=64`).

namespace cs {

class Config;

struct CityPopulationSettings {
  static constexpr int kMaxCount = 2000;  // of each kind; larger values are held to it

  int trafficCars = -1;
  int pedestrians = -1;
  int parkedCars = -1;

  // The settings the next city is built with.
  static CityPopulationSettings& Current();
  // Reads the three keys (absent keys keep the layout's counts), held to [-1, kMaxCount].
  static CityPopulationSettings FromConfig(const Config& config);
};

}  // namespace cs

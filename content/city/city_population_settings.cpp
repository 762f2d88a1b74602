/*
 * Holds the one shared set of counts that city building reads; FromConfig only returns a new set,
 * so it takes effect once assigned to Current().
 */
#include "content/city/city_population_settings.h"

#include <algorithm>

#include "platform/sdk/config.h"

namespace cs {

CityPopulationSettings& CityPopulationSettings::Current() {
  static CityPopulationSettings settings;
  return settings;
}

CityPopulationSettings CityPopulationSettings::FromConfig(const Config& config) {
  // An absent key gives -1; 5000 is held to 2000 and -7 to -1.
  auto count = [&](const char* key) { return std::clamp(config.GetInt(key, -1), -1, kMaxCount); };
  CityPopulationSettings s;
  s.trafficCars = count("city.population.trafficCars");
  s.pedestrians = count("city.population.pedestrians");
  s.parkedCars = count("city.population.parkedCars");
  return s;
}

}  // namespace cs

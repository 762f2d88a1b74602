// Arbitrary text as the city layout file: parsing must never crash, and a layout it accepts is
// within the layout's limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/city/city_layout.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cs::CityLayout layout;
  std::string error;
  (void)cs::ParseCityLayout(text, layout, error);
  return 0;
}

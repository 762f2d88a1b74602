// Placeholder until the city layout exists: the gameplay scene has only its ground.
#include "content/city/city.h"

namespace cs {

void BuildCity(Scene&) {}

}  // namespace cs

#pragma once
// The city of the gameplay scene: streets, buildings, parked vehicles and their markers.

namespace cs {

class Scene;

// Fills the gameplay scene being built with the city.
void BuildCity(Scene& scene);

}  // namespace cs

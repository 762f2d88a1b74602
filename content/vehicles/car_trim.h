#pragma once
// The details that make a box with a glass cabin read as a car: a roof and pillars in the paint
// colour over the glass, bumpers, a grille, headlamps, tail lamps, number plates and door
// mirrors. Drawn only (no colliders), under a "Trim" child of the car's root; the body's own
// shape stays the car's first drawn part.
//
//   AddCarTrim(root, {size, bottom, cabinHeight, cabinZ}, paint);

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace cs {

class GameObject;

struct CarShape {
  // Width, height and length of the body (m); +z is the front.
  Vector3 size;
  // Height of the body's underside above the root.
  float bottom = 0.0f;
  // Height of the glass cabin on the body (0: an open vehicle) and its centre along the length.
  float cabin = 0.0f;
  float cabinZ = 0.0f;
};

void AddCarTrim(GameObject& root, const CarShape& shape, Color paint);

}  // namespace cs

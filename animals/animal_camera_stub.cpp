// Placeholder until the orbit camera exists: it only remembers its target.
#include "animals/animal_camera.h"

namespace cs {

void AnimalCamera::SetTarget(Transform* target) {
  FollowNode = target;
}

}  // namespace cs

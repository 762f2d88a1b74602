// Placeholder until the customisation screen exists: it registers and switches its objects.
#include "abilities/character_customization.h"

namespace cs {

void CharacterCustomization::Awake() {
  Instance = this;
}

void CharacterCustomization::SetObjectsActive(const std::vector<Ref<GameObject>>& objects,
                                              bool active) {
  for (const auto& o : objects)
    if (GameObject* go = o.get()) go->SetActive(active);
}

void CharacterCustomization::DefaultView() {}

}  // namespace cs

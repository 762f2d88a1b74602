#pragma once
// The character customisation screen of the main menu. Only what the menu calls when it leaves
// the screen is here so far.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class CharacterCustomization : public Behaviour {
 public:
  // The screen, registered on creation.
  static inline Ref<CharacterCustomization> Instance;
  // Everything that makes up the screen.
  std::vector<Ref<GameObject>> CustomizationScreenObjects;

  void Awake() override;
  // Sets every object of the list active or inactive (empty entries are skipped).
  static void SetObjectsActive(const std::vector<Ref<GameObject>>& objects, bool active);
  // Back to the overview of all items.
  void DefaultView();
};

}  // namespace cs

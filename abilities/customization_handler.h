#pragma once
// The compact way to dress a character in game: it shows every stored choice when it starts,
// and one press of an item's button (SelectItem) stores and shows that item's next variant,
// wrapping from the last to the first. Choosing one of the two exclusive items takes the other
// off. Sits on the character it dresses.
//
// Callbacks: Start shows every stored choice.

#include <vector>

#include "abilities/customization_data.h"
#include "platform/core/component.h"

namespace cs {

class CustomizationHandler : public Behaviour {
 public:
  // Same item indices as the menu's screen.
  std::vector<CustomizationData> CustomizationItems;
  int variantCounter = 0;
  int currentItem = 0;

  void Start() override;
  void SetSelectedItems();
  // The next variant of item `index`, stored and shown.
  void SelectItem(int index);
  // Stores variantCounter for the current item and shows it.
  void SelectVariant();
};

}  // namespace cs

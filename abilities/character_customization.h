#pragma once
// The character customisation screen of the main menu: an overview of the dressed character
// with a button per item; picking an item frames it with its own camera, the arrows preview its
// variants (wrapping at both ends) and the confirm button stores the previewed one. The confirm
// button takes a click only while the preview differs from the stored variant; its text then
// reads "SELECT", else "SELECTED". The preview is not stored until it is confirmed.
//
// Callbacks: Awake registers the screen as Instance. Its operations are bound to the screen's
// buttons; the main menu calls SetObjectsActive on CustomizationScreenObjects and DefaultView
// when it leaves the screen.

#include <vector>

#include "abilities/customization_data.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class Button;

// One item of the screen: the camera that frames it while it is edited, its button in the item
// list and its variants.
struct ItemsData {
  Ref<GameObject> Camera;
  Ref<Button> m_Button;
  CustomizationData ItemVariants;
};

class CharacterCustomization : public Behaviour {
 public:
  // The screen, registered on creation.
  static inline Ref<CharacterCustomization> Instance;
  // The confirm button; its child text shows "SELECT" or "SELECTED".
  Ref<Button> VariantSelectButton;
  // Shown in the overview.
  std::vector<Ref<GameObject>> DefaultViewObjects;
  // Shown while one item is edited.
  std::vector<Ref<GameObject>> ItemSelectedObjects;
  // Everything that makes up the screen.
  std::vector<Ref<GameObject>> CustomizationScreenObjects;
  // Array index = item index.
  std::vector<ItemsData> CustomizationItems;
  // The variant being previewed and the item being edited.
  int variantCounter = 0;
  int currentItem = 0;

  void Awake() override;
  // Sets every object of the list active or inactive (empty entries are skipped).
  static void SetObjectsActive(const std::vector<Ref<GameObject>>& objects, bool active);

  // Opens (hiding the medium-rectangle ad) or closes the screen.
  void EnableCustomization(bool status);
  // Back to the overview of all items, every stored choice shown.
  void DefaultView();
  void SetSelectedItems();
  void SelectItem(int index);
  void LeftClick();
  void RightClick();
  void SelectVariant();

 private:
  // Shows variantCounter on the current item and refreshes the confirm button.
  void Preview();
  void ShowItemsOverview();
  ItemsData* Current();
};

}  // namespace cs

#pragma once
// The main menu's character customisation screen: a stage with the player character in its
// wardrobe (content/characters/wardrobe.h), an overview camera and one camera per item framing
// it, and the screen's canvas: the item buttons down the left, the arrows and the SELECT button
// while an item is edited, Back and Play. The menu's main panel gets the "Wardrobe" button that
// opens it; Play leaves it straight into the gameplay scene.
//
// In scripts: MenuCanvas/MainPanel/CustomizeBtn, MenuCanvas/CustomizationPanel/Items/<Item>Btn,
// .../Edit/LeftBtn, .../Edit/RightBtn, .../Edit/SelectBtn, .../BackBtn, .../ContinueBtn; the
// character is CustomizationStage/Character, the cameras CustomizationStage/<Item>Camera.

namespace cs {

class CharacterCustomization;
class GameObject;
class MainMenu;
class Transform;

CharacterCustomization* BuildCustomizationScreen(Transform* canvas, GameObject* mainPanel,
                                                 MainMenu* menu);

}  // namespace cs

#pragma once
// The phone's Style screen: one button per wardrobe item of the player, each press dressing the
// player in that item's next variant (the player's CustomizationHandler). Each button says the
// item and what is worn ("Hat" / "Cap"). In scripts:
// GameCanvas/CheatPanel/Screens/CustomizationScreen/<Item>Btn.

namespace cs {

class GameObject;
class Transform;

void BuildStyleApp(Transform* screen, GameObject& player);

}  // namespace cs

#pragma once
// The police part of the gameplay scene: the police car templates, the scene values of the
// wanted level (obstacle layers, the quiet interval) and its HUD, the star panel at the top of
// the screen with four star icons and the "lose the police" button that calls RemovePoliceByAD.

namespace cs {

class PoliceSystem;
class Transform;

// The layers a police car may not be spawned into: the default layer (people, traffic, other
// police cars), the player's vehicles, buildings and water.
int PoliceObstacleLayers();

// Fills `police` with the templates and the scene values, points it at the player on foot
// (`pursued`; the session controller re-points it at every switch), and builds its star panel
// and button under `hud`. Call while the scene is being built, before the system wakes.
void SetUpPoliceSystem(PoliceSystem& police, Transform* hud, Transform* pursued);

}  // namespace cs

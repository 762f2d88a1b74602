// Placeholder until officers leave their cars and pursue: only the crew count is kept.
#include "world/police_man.h"

#include "platform/core/game_object.h"
#include "world/police_system.h"

namespace cs {

void PoliceMan::Awake() {
  policeSystem = PoliceSystem::Instance;
  if (PoliceSystem* system = policeSystem.get()) {
    ++system->activePoliceMan;
    system->listOfPoliceMan.emplace_back(gameObject());
  }
}

void PoliceMan::OnDestroy() {
  if (PoliceSystem* system = policeSystem.get()) --system->activePoliceMan;
}

}  // namespace cs

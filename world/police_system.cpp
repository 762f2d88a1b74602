#include "world/police_system.h"

#include <algorithm>
#include <string>

#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/physics/physics.h"
#include "world/police_car.h"

namespace cs {

namespace {

constexpr int kSpawnAttempts = 10;
// Room a police car needs around its spawn point.
constexpr float kSpawnClearance = 4.0f;
// Police sent after a helicopter come at this absolute height, whatever the helicopter's.
constexpr float kHelicopterSpawnHeight = 12.0f;

template <typename T>
void PurgeDestroyed(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }),
             list.end());
}

}  // namespace

int PoliceSystem::StarsFor(int crimes) {
  if (crimes <= 1) return 0;
  if (crimes <= 10) return 1;
  if (crimes <= 15) return 2;
  if (crimes <= 25) return 3;
  return 4;
}

int PoliceSystem::TemplateIndexFor(int stars, int officers) {
  switch (stars) {
    case 1:
      return officers <= 0 ? 0 : -1;
    case 2:
      return officers <= 2 ? 1 : -1;
    case 3:
      if (officers <= 1) return 1;
      if (officers == 2) return 0;
      return officers <= 5 ? 2 : -1;
    case 4:
      if (officers <= 1) return 1;
      if (officers <= 3) return 2;
      return officers <= 9 ? 3 : -1;
    default:
      return -1;
  }
}

// --- lifecycle ---

void PoliceSystem::Register() {
  if (!Instance && SaveData::currentGameMode == GameMode::Simple) Instance = this;
}

void PoliceSystem::Awake() {
  Register();
  ShowAllStars(false);
  if (!cleanup_started_) {
    cleanup_started_ = true;
    StartSequence(RemoveCarsOutofRadius());
  }
  SetActive(removePoliceByAdBtn, false);
}

void PoliceSystem::Start() { Register(); }

void PoliceSystem::OnEnable() { SetActive(starPanel, true); }

void PoliceSystem::OnDisable() {
  SetActive(starPanel, false);
  // Switched off because the scene plays in another mode: crimes are no longer reported here.
  if (Instance.get() == this && SaveData::currentGameMode != GameMode::Simple) Instance = nullptr;
}

void PoliceSystem::Update() {
  if (crimesDone <= 0) return;

  // The crew registers while its car is built, so the demand settles after one car.
  const int index = TemplateIndexFor(currentStars, activePoliceMan);
  if (index >= 0 && target) SpawnPoliceCar(index);

  timer += Time::deltaTime();
  if (timer >= timeToClearOneCrime) {
    crimesDone -= 1;
    UpdateCrimeStatus();
    timer = 0.0f;
  }
}

// --- crimes ---

void PoliceSystem::AddCrime(int value) {
  crimesDone += value;
  UpdateCrimeStatus();
  timer = 0.0f;
}

void PoliceSystem::RemoveCrime() {
  // A negative count would silently swallow the next crimes.
  crimesDone = std::max(0, crimesDone - 1);
  UpdateCrimeStatus();
}

void PoliceSystem::UpdateCrimeStatus() {
  currentStars = StarsFor(crimesDone);
  for (size_t i = 0; i < stars.size(); ++i)
    SetActive(stars[i], static_cast<int>(i) < currentStars);
  // One star stays lit while any officer is still around.
  if (activePoliceMan >= 1 && !stars.empty()) SetActive(stars[0], true);
}

void PoliceSystem::ShowAllStars(bool on) {
  for (const auto& s : stars) SetActive(s, on);
}

// --- spawning ---

void PoliceSystem::SpawnPoliceCar(int templateIndex) {
  const size_t i = static_cast<size_t>(templateIndex);
  if (i >= policeCarTemplates.size() || !policeCarTemplates[i]) {
    if (!missing_template_logged_) {
      missing_template_logged_ = true;
      Log::Error("PoliceSystem: no police car template at index " + std::to_string(templateIndex) +
                 " (" + std::to_string(policeCarTemplates.size()) + " set)");
    }
    return;
  }
  const Vector3 point = GetValidSpawnPosition();
  if (point == Vector3::zero()) {
    Log::Info("No valid spawn position found.");
    return;
  }
  if (GameObject* car = Instantiate(policeCarTemplates[i], point, Quaternion::identity()))
    listOfCars.emplace_back(car);
}

Vector3 PoliceSystem::GetValidSpawnPosition() const {
  Transform* pursued = target.get();
  if (!pursued) return Vector3::zero();
  const Vector3 centre = pursued->position();
  const bool flying = pursued->gameObject()->GetComponent<HelicopterController>() != nullptr;
  const float height = flying ? kHelicopterSpawnHeight : centre.y + 1.0f;
  for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
    // Only x and z of a point in the unit ball: a disc, denser towards its centre.
    const Vector3 offset = Random::insideUnitSphere();
    const Vector3 candidate(centre.x + offset.x * spawnRadius, height,
                            centre.z + offset.z * spawnRadius);
    if (!Physics::CheckSphere(candidate, kSpawnClearance, obstacleLayer)) return candidate;
  }
  return Vector3::zero();
}

// --- clean-up ---

Sequence PoliceSystem::RemoveCarsOutofRadius() {
  for (;;) {
    co_await WaitForSeconds{1.0f};
    UpdateCrimeStatus();
    const bool offer =
        (AdsManager::IsRewardedAvailable() && currentStars >= 2) || !AdController::instance;
    SetActive(removePoliceByAdBtn, offer);

    PurgeDestroyed(listOfCars);
    PurgeDestroyed(listOfPoliceMan);
    Transform* pursued = target.get();
    if (!pursued) continue;
    const Vector3 centre = pursued->position();
    for (const auto& car : listOfCars)
      if (Vector3::Distance(car->transform()->position(), centre) > respawnDistance)
        Destroy(car.get());
  }
}

// --- remove by ad ---

void PoliceSystem::RemovePoliceByAD() {
  if (!AdController::instance) RemovePolice();
  AdsManager::ShowRewardedAd(
      [self = Ref<PoliceSystem>(this)] {
        if (PoliceSystem* s = self.get()) s->RemovePolice();
      },
      "Remove_police");
}

void PoliceSystem::RemovePolice() {
  for (const auto& officer : listOfPoliceMan)
    if (GameObject* o = officer.get()) Destroy(o);
  for (const auto& car : listOfCars) {
    GameObject* c = car.get();
    if (!c) continue;
    // A car its crew has left belongs to the player now.
    PoliceCar* unit = c->GetComponent<PoliceCar>();
    if (!unit || unit->enabled()) Destroy(c);
  }
  crimesDone = 0;
  currentStars = 0;
  UpdateCrimeStatus();
  // The destroyed officers still count until the end of the frame; the stars go out now.
  SetActive(removePoliceByAdBtn, false);
  ShowAllStars(false);
}

}  // namespace cs

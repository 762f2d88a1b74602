/*
 * Turns damage into lost health, smoke and, in the end, one death. Damage comes in by direct call
 * or by message, and both paths meet in ApplyDamage, which picks the smoke stage from the health
 * left and calls Dead at zero or below. Dead copies what it needs before it starts, since its own
 * steps may take the object away. OnEnable refills health, so an object reused from its pool
 * starts fresh.
 */
#include "world/damager.h"

#include <string>

#include "ads/ads_manager.h"
#include "game/game_session.h"
#include "game/save_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/packages/helicopter/helicopter_controller.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/weapons/object_pool.h"
#include "world/police_car.h"
#include "world/police_system.h"

namespace cs {

namespace {

// Counts one more and reports the first five: prefix + n + suffix.
void CountAndReport(int n, const char* prefix, const char* suffix) {
  if (n >= 1 && n <= 5) AdsManager::SendFirebaseEevents(prefix + std::to_string(n) + suffix);
}

}  // namespace

void Damager::Awake() {
  objPool = GetComponent<PoolMember>();
  RegisterHandler("ApplyDamage", [this](const std::any& arg) {
    float amount = 0.0f;
    if (ApplyDamageAmount(arg, amount)) ApplyDamage(amount);
  });
}

void Damager::OnEnable() {
  ResetHealth();
}

void Damager::ResetHealth() {
  currentHP = HP;
  ShowStage(-1);
}

// Starting from 100, a hit of 45 leaves 55, which is stage 1; another 60 leaves -5, so stage 2 is
// still showing when Dead runs.
int Damager::StageFor(float hp) {
  if (hp >= 60.0f && hp <= 80.0f) return 0;
  if (hp > 35.0f && hp < 60.0f) return 1;
  if (hp < 35.0f) return 2;
  return -1;
}

void Damager::ShowStage(int stage) {
  for (size_t i = 0; i < damageParticles.size(); ++i)
    if (GameObject* p = damageParticles[i].get()) p->SetActive(static_cast<int>(i) == stage);
}

void Damager::ApplyDamage(float damage) {
  // Health stays at or below zero until ResetHealth, so later hits on a dead object cannot run
  // Dead and raise its counters again.
  if (currentHP <= 0.0f) return;
  // The helicopter the player flies cannot be hurt.
  if (HelicopterController* heli = gameObject()->GetComponentInParent<HelicopterController>())
    if (heli->controlActive) return;
  currentHP -= damage;
  ShowStage(StageFor(currentHP));
  if (currentHP <= 0.0f) Dead();
}

void Damager::Dead() {
  // Everything below may destroy or deactivate this object; keep what is needed.
  Ref<Damager> self = this;
  Transform* own = transform();
  const Vector3 position = own->position();
  const Quaternion rotation = own->rotation();
  Ref<GameObject> whole = originalObject;

  if (Effect) {
    SaveData::vehicleDestroyed += 1;
    CountAndReport(SaveData::vehicleDestroyed, "vehicle_", "_destroyed");
    if (gameObject()->GetComponentInParent<PoliceCar>()) {
      const int n = SaveData::policeCarDestroyed.Get() + 1;
      SaveData::policeCarDestroyed.Set(n);
      CountAndReport(n, "police_car_", "_destroyed");
    }
    PoolManager::SpawnOrCreate(Effect, position, rotation);
    AlarmPedestrians(position, kBlastAlarmRadius);
  }

  if (PoolMember* member = objPool.get())
    member->ReturnToPool();
  else
    Destroy(gameObject());

  if (GameSession* game = GameSession::Current()) game->VehicleDestroyed(whole.get());

  if (PoliceSystem* police = PoliceSystem::Instance.get()) police->AddCrime(2);

  if (GameObject* w = whole.get(); w && DestroyOnDead) Destroy(w);

  // The steps above may have destroyed this component; the reference is then empty and the event
  // is not raised.
  if (self) onDead.Invoke();
}

}  // namespace cs

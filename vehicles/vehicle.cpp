/*
 * Boards a character into a vehicle and lets it out again as timed sequences, and also handles
 * braking before an exit, parking spot data and knocked-down poles. Enter and Exit raise a flag,
 * start a coroutine and keep its handle in baseSequence; the coroutine lowers the flag at its end,
 * and until then further requests are turned away. Objects can vanish during a wait, so the
 * coroutines fetch their references again after each one instead of trusting earlier pointers.
 */
#include "vehicles/vehicle.h"

#include <array>

#include "ads/ads_manager.h"
#include "game/game_session.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "vehicles/vehicle_interaction.h"
#include "world/object_placer.h"

namespace cs {

namespace {

// Indexed by the numeric value of TriggerNames, so the order must match the enum. NoAnime stays
// last because TriggerName falls back to the last entry.
constexpr std::array<std::string_view, 11> kTriggerNames = {
    "CarEnter",  "CarExit",  "BikeEnter",       "BikeExit",       "CycleEnter", "CycleExit",
    "BoatEnter", "BoatExit", "HelicopterEnter", "HelicopterExit", "NoAnime"};

// How long the thrown-out driver takes to get out before the character walks on.
constexpr float kPassengerOutTime = 1.1f;
// The thrown-out driver is removed this long after getting out.
constexpr float kPassengerLifetime = 2.0f;
// Knocked-down poles are gone after this long.
constexpr float kPoleLifetime = 5.0f;

// Boarding switches the character's obstacle off and leaving switches it on again; a character
// without one is left alone.
void SetObstacle(VehicleInteraction* character, bool on) {
  if (!character) return;
  if (auto* obstacle = character->GetComponent<NavMeshObstacle>()) obstacle->set_enabled(on);
}

// The animator assigned on the character wins over one found on its object. The result may be
// null, so callers test it.
Animator* CharacterAnimator(VehicleInteraction* character) {
  if (!character) return nullptr;
  if (Animator* a = character->animator.get()) return a;
  return character->GetComponent<Animator>();
}

}  // namespace

// A negative value turns into a huge index in the cast and so also gets the fallback.
std::string_view TriggerName(TriggerNames t) {
  auto i = static_cast<size_t>(t);
  return i < kTriggerNames.size() ? kTriggerNames[i] : kTriggerNames.back();
}

// --- boarding ---

void Vehicle::Enter(VehicleInteraction* character) {
  if (isEntering) return;
  if (ObjectPlacer* placer = objectPlacer.get()) placer->TakeCar();
  player = character;
  // Raised before the sequence starts, so a sequence that ends early can lower it again.
  isEntering = true;
  SetObstacle(character, false);
  baseSequence = StartSequence(Boarding());
  if (sendEventOnEnter) AdsManager::SendFirebaseEevents(eventNameOnEnter);
}

Sequence Vehicle::Boarding() {
  VehicleInteraction* character = player.get();
  if (!character) {
    // Without this the vehicle would refuse every later Enter and Exit.
    isEntering = false;
    co_return;
  }
  Transform* body = character->transform();
  if (Transform* door = doorPoint.get())
    body->SetPositionAndRotation(door->position(), door->rotation());

  GameObject* driver = passenger.get();
  // Decided once, so the character's animation and the throw-out below agree. An inactive driver
  // counts as no driver.
  const bool kick = driver && driver->activeInHierarchy();
  if (Animator* a = CharacterAnimator(character)) {
    a->SetBool("KickPassenger", kick);
    a->SetTrigger(TriggerName(enterTrigger));
  }
  co_await WaitForSeconds{beforeDoorOpen};

  if (Animator* door = doorAnimator.get()) door->SetTrigger("Open");
  // The driver may have been removed or hidden during the wait, so it is checked again.
  if (kick && (driver = passenger.get()) && driver->activeInHierarchy()) {
    // Detached with its world pose kept, so the driver stays behind when the vehicle moves off.
    driver->transform()->SetParent(nullptr, true);
    Animator* out = driver->GetComponent<Animator>();
    if (!out) out = driver->GetComponentInChildren<Animator>();
    if (out) out->SetTrigger("Out");
    co_await WaitForSeconds{kPassengerOutTime};
    if (GameObject* gone = passenger.get()) Destroy(gone, kPassengerLifetime);
  }
  co_await WaitForSeconds{afterDoorOpen};

  character = player.get();
  Transform* seat = sitPoint.get();
  if (character && seat) {
    body = character->transform();
    // The tweens aim at the seat's pose as it is now; if the vehicle moves meanwhile, the exact
    // placement after the wait makes up the difference.
    Tweens::Move(body, seat->position(), sittingTime);
    Tweens::Rotate(body, seat->eulerAngles(), sittingTime);
  }
  co_await WaitForSeconds{sittingTime};

  if (Animator* door = doorAnimator.get()) door->SetTrigger("Close");
  character = player.get();
  seat = sitPoint.get();
  if (character) {
    body = character->transform();
    if (seat) {
      // The move ends this frame; take the seat's pose exactly before riding on it.
      Tweens::Kill(body);
      body->SetPositionAndRotation(seat->position(), seat->rotation());
      // Parenting keeps the world pose, so it has to come after the character has been put exactly
      // on the seat.
      body->SetParent(seat, true);
    }
    if (SimpleIK* ik = character->simpleIK.get()) ik->ActiveIK(iKPoints);
  }
  // From here on Exit is accepted.
  isEntering = false;
}

// --- leaving ---

void Vehicle::Exit() {
  // Refusing during a boarding keeps the two sequences from moving the same character at once.
  if (isExiting || isEntering) return;
  if (!player) return;
  isExiting = true;
  baseSequence = StartSequence(Leaving());
  SetObstacle(player.get(), true);
}

// Mirrors Boarding: animation, door, move, then a final exact placement before control goes back
// to the player.
Sequence Vehicle::Leaving() {
  if (Animator* a = CharacterAnimator(player.get())) a->SetTrigger(TriggerName(exitTrigger));
  co_await WaitForSeconds{beforeDoorOpenExit};

  if (Animator* door = doorAnimator.get()) door->SetTrigger("Open");
  VehicleInteraction* character = player.get();
  Transform* door = doorPoint.get();
  if (character && door) {
    Transform* body = character->transform();
    Tweens::Move(body, door->position(), afterDoorOpenExit);
    // Only the door's heading is used, so the character ends upright even if the vehicle is
    // tilted: door angles of (10, 90, 5) give (0, 90, 0).
    Tweens::Rotate(body, Vector3(0.0f, door->eulerAngles().y, 0.0f), afterDoorOpenExit);
  }
  co_await WaitForSeconds{afterDoorOpenExit};

  if (Animator* d = doorAnimator.get()) d->SetTrigger("Close");
  character = player.get();
  door = doorPoint.get();
  if (character && door) {
    Transform* body = character->transform();
    // A tween still running would pull the character off the pose set next.
    Tweens::Kill(body);
    body->SetPositionAndRotation(door->position(),
                                 Quaternion::Euler(0.0f, door->eulerAngles().y, 0.0f));
  }
  // The hand-over comes after the final placement, so the player regains control at the door and
  // not in the seat.
  if (GameSession* gc = GameSession::Current()) {
    gc->SwitchToCharacter();
  } else if (character) {
    // No session controller (a bare test scene): still give the character back its feet.
    character->SetActivePlayerScripts(true);
    character->transform()->SetParent(nullptr, true);
  }
  // Lowered last, so a second Exit during the hand-over is still ignored.
  isExiting = false;
}

// --- leaving ---

void Vehicle::BrakeThen(Rigidbody* body, float drag, float seconds, std::function<void()> then) {
  if (!body) {
    then();
    return;
  }
  // The tween reads and writes the drag through weak references, so a body destroyed while braking
  // is skipped rather than touched.
  Tween* brake = Tweens::To([r = Ref<Rigidbody>(body)] { return r ? r->drag() : 0.0f; },
                            [r = Ref<Rigidbody>(body)](float d) {
                              if (r) r->set_drag(d);
                            },
                            drag, seconds, body);
  if (brake)
    brake->OnComplete([self = Ref<Vehicle>(this), then = std::move(then)] {
      // The callback may use the vehicle, so it is dropped if the vehicle has gone by the time
      // braking ends.
      if (self) then();
    });
}

// --- parking spots ---

void Vehicle::SetPlacement(ObjectPlacer* placer, bool adToEnter, bool sendEvent,
                           const std::string& eventName) {
  // A vehicle kept for reuse may come from a spot with another event: the new spot's word holds.
  sendEventOnEnter = sendEvent;
  if (sendEvent)
    eventNameOnEnter = eventName;
  else
    eventNameOnEnter.clear();
  objectPlacer = placer;
  useAdToEnter = adToEnter;
}

// --- poles ---

void Vehicle::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Pole")) return;
  GameObject* pole = other->gameObject();
  // A pole already knocked down is waiting for removal; further contacts must not handle it again.
  if (pole->IsDestroyPending()) return;
  Transform* t = pole->transform();
  if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
  // Poles stand as kinematic triggers; handing the body to physics and making its colliders solid
  // lets the pole fall and lie on the ground.
  if (Rigidbody* rb = other->attachedRigidbody()) rb->set_isKinematic(false);
  for (Collider* c : pole->GetComponents<Collider>()) c->set_isTrigger(false);
  Destroy(pole, kPoleLifetime);
}

}  // namespace cs

/*
 * Registers scenario commands that read the game's state or play it through the touch axes and
 * buttons. A command parses its numbers before it sets any input, and reports failure by returning
 * false with a reason in `why`. Commands that take time hand a condition to the runner's WaitFor.
 * For walking, driving, looking and shooting, that condition also sets the sticks from the current
 * positions, so it works as a feedback loop until the goal or the time limit is reached. Objects
 * used across frames are held in a Ref and tested again on each pass, and the sticks are released
 * once the wait ends.
 */
#include "app/game_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "game/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/packages/third_person/third_person_camera.h"
#include "platform/packages/third_person/third_person_controller.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "world/police_car.h"
#include "world/police_man.h"
#include "world/police_system.h"

namespace cs {

namespace {

// The whole text must be a number: for "12abc" stod stops after 2 of 5 characters, so the result
// is false. stod throws on empty or out-of-range text, and the catch turns that into false too.
bool ParseNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    // Written before the length check, so `out` may have changed even when the result is false.
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The return value says only whether `op` is known; the outcome of the comparison goes to
// `result`, which stays untouched for an unknown operator. Callers need both to tell a malformed
// line from an unmet expectation. "=" is exact, so 99.5 does not equal 99.
bool Compare(const std::string& op, double a, double b, bool& result) {
  if (op == "=")
    result = a == b;
  else if (op == "<")
    result = a < b;
  else if (op == ">")
    result = a > b;
  else if (op == "<=")
    result = a <= b;
  else if (op == ">=")
    result = a >= b;
  else
    return false;
  return true;
}

// Shortens a number for messages. to_string gives six decimals, and the point stops the stripping
// of zeros: 12.500000 becomes "12.5", and 100.000000 becomes "100." and then "100".
std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Asked anew at each use, because what the player controls can change between commands. Null while
// there is no game controller.
Transform* PlayerNow() {
  GameController* gc = GameController::Instance.get();
  return gc ? gc->CurrentPlayerTransform() : nullptr;
}

// Collects the T components of active objects that are not about to be destroyed, over all scenes
// of the current engine. The pointers are raw and describe this moment only, so callers use them
// at once or put the chosen one in a Ref.
template <typename T>
std::vector<T*> Everywhere() {
  std::vector<T*> out;
  if (!Engine::HasCurrent()) return out;
  for (Scene* s : Engine::Current().scenes())
    for (const auto& go : s->objects())
      if (!go->IsDestroyPending() && go->activeInHierarchy())
        if (T* t = go->GetComponent<T>()) out.push_back(t);
  return out;
}

// An officer object can exist without being out on the street, so both flags are tested: it must
// be Active and not dead.
std::vector<PoliceMan*> OfficersOnFoot() {
  std::vector<PoliceMan*> out;
  for (PoliceMan* m : Everywhere<PoliceMan>())
    if (m->Active && !m->isdead) out.push_back(m);
  return out;
}

// Returns null for an empty list. On a tie the earlier element stays, because only a strictly
// smaller distance replaces it. The distance includes height.
template <typename T>
T* NearestTo(const std::vector<T*>& all, Vector3 to) {
  T* best = nullptr;
  float bestDistance = Mathf::Infinity;
  for (T* t : all) {
    const float d = Vector3::Distance(t->transform()->position(), to);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

// "X,Z": a point on the ground.
bool ParsePoint(const std::string& s, Vector3& out) {
  // Splits at the first comma: "12,-7.5" gives (12, 0, -7.5), while "1,2,3" fails because "2,3" is
  // not one number. `out` is written only on success, so Goal can go on to try the text as an
  // object.
  const size_t comma = s.find(',');
  double x = 0, z = 0;
  if (comma == std::string::npos || !ParseNumber(s.substr(0, comma), x) ||
      !ParseNumber(s.substr(comma + 1), z))
    return false;
  out = Vector3(static_cast<float>(x), 0.0f, static_cast<float>(z));
  return true;
}

// The object a TARGET names now.
GameObject* Resolve(Engine& engine, const std::string& target) {
  // Without a player the distances are measured from the world origin, so the @ targets still
  // resolve.
  Transform* player = PlayerNow();
  const Vector3 from = player ? player->position() : Vector3();
  if (target == "@officer") {
    PoliceMan* m = NearestTo(OfficersOnFoot(), from);
    return m ? m->gameObject() : nullptr;
  }
  if (target == "@empty-police-car") {
    std::vector<PoliceCar*> empty;
    // A disabled PoliceCar component marks a car without its crew. Everywhere tests only whether
    // the object is active, so such cars are still in its list.
    for (PoliceCar* c : Everywhere<PoliceCar>())
      if (!c->enabled()) empty.push_back(c);
    PoliceCar* c = NearestTo(empty, from);
    return c ? c->gameObject() : nullptr;
  }
  return ScenarioRunner::FindObject(engine, target);
}

// Walking and driving share these two axes, so walk-to and drive-to both centre them when they
// finish.
void Sticks(float horizontal, float vertical) {
  TouchInput::SetAxis("Horizontal", horizontal);
  TouchInput::SetAxis("Vertical", vertical);
}

// Where TARGET is now: a point, or the object's position.
bool Goal(Engine& engine, const std::string& target, Vector3& out) {
  // The point form is tried first and has height 0, so callers that measure ground distance must
  // drop y. False means the target does not exist now; a waiting command treats that as "not yet".
  if (ParsePoint(target, out)) return true;
  GameObject* go = Resolve(engine, target);
  if (!go) return false;
  out = go->transform()->position();
  return true;
}

// The car stick as a player holds it: towards `goal`, easing off and braking into sharp turns.
void SteerCar(Transform* car, Vector3 goal, float throttle) {
  // In the car's own frame x is to the right and z ahead, so atan2(x, z) is the signed angle off
  // the nose: a goal at (10, 0, 10) is 45 degrees to the right, and one on the left is negative.
  const Vector3 local = car->InverseTransformPoint(goal);
  const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
  auto* controller = car->GetComponent<CarController>();
  const float kmh = controller ? controller->speed : 0.0f;
  float vertical = throttle;
  // More than 25 degrees off, the car brakes while faster than 28 km/h and otherwise creeps round
  // at half throttle: 0.8 becomes 0.4.
  if (Mathf::Abs(angle) > 25.0f) vertical = kmh > 28.0f ? -0.7f : throttle * 0.5f;
  // Steering is proportional up to full lock at 25 degrees, so 10 degrees off gives 0.4 and the
  // car straightens gradually instead of weaving.
  Sticks(Mathf::Clamp(angle / 25.0f, -1.0f, 1.0f), vertical);
}

// The look stick turns the follow camera, and the gun fires along the camera's view from the
// chest: brings that line onto the chest of someone standing at `feet`. True once it is there.
bool AimCamera(const ThirdPersonCamera& cam, const Transform& from, Vector3 feet) {
  // From 0.4 above the shooter's position to 1.2 above the feet. With both at the same height d.y
  // is 0.8, which at 8 units away means looking up about 5.7 degrees.
  const Vector3 d = feet + Vector3(0, 1.2f, 0) - (from.position() + Vector3(0, 0.4f, 0));
  const float wantYaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
  // Negated because the camera's pitch grows downwards: a higher target needs a smaller pitch.
  const float wantPitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
  // The degrees a full stick turns in this frame. Dividing the remaining angle by it makes the
  // last turn land on the target: with a step of 2 and 1 degree left the stick is at 0.5. The
  // lower bound avoids dividing by zero when no time has passed.
  const float step = Mathf::Max(cam.lookSpeed * Time::deltaTime(), 1e-3f);
  // DeltaAngle takes the short way round: from 350 to 10 it is +20, not -340.
  const float yawLeft = Mathf::DeltaAngle(cam.yaw, wantYaw);
  TouchInput::SetAxis("Horizontal1", Mathf::Clamp(yawLeft / step, -1.0f, 1.0f));
  // Pushing this stick up lowers the pitch, so the difference is the reverse of the yaw's: current
  // minus wanted.
  TouchInput::SetAxis("Vertical1", Mathf::Clamp((cam.pitch - wantPitch) / step, -1.0f, 1.0f));
  // Only the yaw decides the result; the pitch is steered along with it but does not delay it.
  return Mathf::Abs(yawLeft) < 3.0f;
}

// The player's follow camera (and the character), or null.
ThirdPersonCamera* PlayerCamera(Transform*& character) {
  // Follows controller, character and camera target in turn, and any missing link gives null.
  // `character` is set even when no camera is found.
  GameController* gc = GameController::Instance.get();
  character = gc ? gc->CharacterTransform() : nullptr;
  auto* controller = character ? character->GetComponent<ThirdPersonController>() : nullptr;
  Transform* eye = controller ? controller->cameraTarget.get() : nullptr;
  return eye ? eye->GetComponent<ThirdPersonCamera>() : nullptr;
}

}  // namespace

// The commands keep this engine pointer and a reference to the runner, so an engine must be
// current when this is called and both must outlive the commands' use.
void AddGameCommands(ScenarioRunner& runner) {
  Engine* engine = &Engine::Current();

  runner.AddCommand("crime", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    double n = 0;
    if (!ParseNumber(c.args[0], n)) {
      why = "N must be a whole number";
      return false;
    }
    // Looked up when the command runs, so the commands can be registered before any police system
    // exists.
    PoliceSystem* police = PoliceSystem::Instance.get();
    if (!police) {
      why = "no police system is registered";
      return false;
    }
    police->AddCrime(static_cast<int>(n));
    return true;
  });

  runner.AddCommand("expect-crimes", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    double n = 0;
    bool ok = false;
    PoliceSystem* police = PoliceSystem::Instance.get();
    // The order matters: `police` is tested before its crime count is read.
    if (!ParseNumber(c.args[1], n) || !police || !Compare(c.args[0], police->crimesDone, n, ok)) {
      why = police ? "OP must be = < > <= >= and N a number" : "no police system is registered";
      return false;
    }
    if (!ok) why = "the crime count is " + std::to_string(police->crimesDone);
    return ok;
  });

  runner.AddCommand(
      "wait-until-officers-out", 2, 2, [&runner](const ScenarioCommand& c, std::string& why) {
        double n = 0, limit = 0;
        if (!ParseNumber(c.args[0], n) || !ParseNumber(c.args[1], limit)) {
          why = "N and TIMEOUT must be numbers";
          return false;
        }
        // The officers are counted again on each check, and more than N also satisfies it.
        return runner.WaitFor([n] { return static_cast<double>(OfficersOnFoot().size()) >= n; },
                              limit, why,
                              std::to_string(static_cast<int>(n)) + " officers on foot");
      });

  // Shared by both health commands, which capture it by copy. It finds the character afresh on
  // each call, and `value` is set only on success.
  auto health = [engine](const ScenarioCommand& c, double& value, std::string& why) {
    GameObject* go = ScenarioRunner::FindObject(*engine, c.args[0]);
    auto* character = go ? go->GetComponent<ThirdPersonController>() : nullptr;
    if (!character) {
      why = "no character at " + c.args[0];
      return false;
    }
    value = character->currentHealth;
    return true;
  };
  runner.AddCommand("expect-health", 3, 3, [health](const ScenarioCommand& c, std::string& why) {
    double value = 0, n = 0;
    bool ok = false;
    if (!health(c, value, why)) return false;
    if (!ParseNumber(c.args[2], n) || !Compare(c.args[1], value, n, ok)) {
      why = "OP must be = < > <= >= and N a number";
      return false;
    }
    if (!ok) why = "the health is " + Num(value);
    return ok;
  });
  runner.AddCommand(
      "wait-until-health", 4, 4, [health, &runner](const ScenarioCommand& c, std::string& why) {
        double n = 0, limit = 0, value = 0;
        bool ok = false;
        // Comparing with 0 here only tests that the operator exists; `ok` is not used. Without
        // this a misspelt operator would look like an unmet condition and use up the whole
        // timeout.
        if (!ParseNumber(c.args[2], n) || !ParseNumber(c.args[3], limit) ||
            !Compare(c.args[1], 0, n, ok)) {
          why = "OP must be = < > <= >=, N and TIMEOUT numbers";
          return false;
        }
        // Receives the lookup failures during the wait, so a character that does not exist yet
        // counts as "not yet" and `why` is left to WaitFor.
        std::string inner;
        return runner.WaitFor(
            [&] {
              bool now = false;
              return health(c, value, inner) && Compare(c.args[1], value, n, now) && now;
            },
            limit, why, "health " + c.args[1] + " " + c.args[2]);
      });

  runner.AddCommand("walk-to", 3, 3, [engine, &runner](const ScenarioCommand& c, std::string& why) {
    double reach = 0, limit = 0;
    if (!ParseNumber(c.args[1], reach) || !ParseNumber(c.args[2], limit)) {
      why = "DIST and TIMEOUT must be numbers";
      return false;
    }
    GameController* gc = GameController::Instance.get();
    Transform* walker = gc ? gc->CharacterTransform() : nullptr;
    if (!walker) {
      why = "there is no player character";
      return false;
    }
    Ref<Transform> me = walker;
    const bool done = runner.WaitFor(
        [&] {
          Transform* self = me.get();
          Vector3 goal;
          // The target is resolved on each pass, so a moving object is followed, and @officer may
          // switch to another officer who has become nearer.
          if (!self || !Goal(*engine, c.args[0], goal)) return false;
          Vector3 d = goal - self->position();
          // Only ground distance counts; a point target has height 0 whatever the terrain.
          d.y = 0.0f;
          if (d.magnitude() < reach) return true;
          // The stick moves the character relative to its follow camera.
          Vector3 forward = Vector3::forward();
          auto* character = self->GetComponent<ThirdPersonController>();
          if (Transform* cam = character ? character->cameraTarget.get() : nullptr) {
            // Flattened to the ground so that a camera tilted downwards does not weaken the stick.
            // If it looks straight down, almost nothing is left to normalize and world forward
            // stays in use.
            Vector3 f = Vector3::ProjectOnPlane(cam->forward(), Vector3::up());
            if (f.sqrMagnitude() > 1e-6f) forward = f.normalized();
          }
          // Up cross forward is right here: (0,1,0) x (0,0,1) gives (1,0,0).
          const Vector3 right = Vector3::Cross(Vector3::up(), forward);
          d = d.normalized();
          // With the camera facing +X, right is -Z, so a goal towards +Z gives horizontal -1 and
          // vertical 0: full left.
          Sticks(Vector3::Dot(d, right), Vector3::Dot(d, forward));
          return false;
        },
        limit, why, "the player near " + c.args[0]);
    // Done after a timeout as well, or the character would walk on into the next command.
    Sticks(0.0f, 0.0f);
    return done;
  });

  runner.AddCommand(
      "drive-to", 3, 4, [engine, &runner](const ScenarioCommand& c, std::string& why) {
        double reach = 0, limit = 0;
        double throttle = 0.8;
        // The size test comes first because THROTTLE may be absent; then 0.8 stands.
        if (!ParseNumber(c.args[1], reach) || !ParseNumber(c.args[2], limit) ||
            (c.args.size() > 3 &&
             (!ParseNumber(c.args[3], throttle) || throttle <= 0 || throttle > 1))) {
          why = "DIST and TIMEOUT must be numbers, THROTTLE above 0 and at most 1";
          return false;
        }
        Transform* car = PlayerNow();
        // The controlled transform counts as a car only if it carries a CarController.
        if (!car || !car->GetComponent<CarController>()) {
          why = "the player drives no car";
          return false;
        }
        Ref<Transform> vehicle = car;
        const bool done = runner.WaitFor(
            [&] {
              Transform* self = vehicle.get();
              Vector3 goal;
              if (!self || !Goal(*engine, c.args[0], goal)) return false;
              Vector3 d = goal - self->position();
              d.y = 0.0f;
              if (d.magnitude() < reach) return true;
              SteerCar(self, goal, static_cast<float>(throttle));
              return false;
            },
            limit, why, "the car near " + c.args[0]);
        Sticks(0.0f, 0.0f);
        // Adds the final position to the reason from WaitFor, which shows where the car got stuck.
        // Left out if the car no longer exists.
        if (!done)
          if (Transform* self = vehicle.get())
            why += "; the car is at " + Num(self->position().x) + "," + Num(self->position().z);
        return done;
      });

  runner.AddCommand("shoot-officer", 1, 1, [&runner](const ScenarioCommand& c, std::string& why) {
    double limit = 0;
    if (!ParseNumber(c.args[0], limit)) {
      why = "TIMEOUT must be a number";
      return false;
    }
    GameController* gc = GameController::Instance.get();
    Transform* me = nullptr;
    ThirdPersonCamera* camera = PlayerCamera(me);
    PoliceSystem* police = PoliceSystem::Instance.get();
    // The victim is chosen once, and stays the same even if another officer comes nearer.
    PoliceMan* first = me ? NearestTo(OfficersOnFoot(), me->position()) : nullptr;
    // `gc` is used last on purpose: PlayerCamera returns a camera only when there is a game
    // controller, so `gc` is not null by then.
    if (!camera || !police || !first || gc->CurrentControlMode() != ControlMode::Character) {
      why = "the player must be on foot with an officer out of his car";
      return false;
    }
    Ref<Transform> self = me;
    Ref<ThirdPersonCamera> view = camera;
    Ref<PoliceMan> victim = first;
    Ref<PoliceSystem> system = police;
    int before = police->crimesDone, after = before;
    bool fell = false;
    const bool done = runner.WaitFor(
        [&] {
          PoliceMan* v = victim.get();
          ThirdPersonCamera* cam = view.get();
          PoliceSystem* p = system.get();
          // Ends the wait at once if anyone involved has vanished. `fell` stays false, so this is
          // reported separately from a timeout.
          if (!v || !cam || !p || !self) return true;
          // Tested before `before` is refreshed, so `before` keeps the count from the last check
          // with the officer alive. Crimes added earlier in the chase therefore do not disturb the
          // comparison.
          if (v->isdead) {
            fell = true;
            after = p->crimesDone;
            return true;
          }
          before = p->crimesDone;
          // The trigger is held only while the aim is on him, and let go when he moves out of
          // line.
          TouchInput::SetButton("Shoot", AimCamera(*cam, *self, v->transform()->position()));
          return false;
        },
        limit, why, "an officer shot down");
    // Released before any of the returns below, so no failure leaves the camera turning or the gun
    // firing.
    TouchInput::SetAxis("Horizontal1", 0.0f);
    TouchInput::SetAxis("Vertical1", 0.0f);
    TouchInput::SetButton("Shoot", false);
    if (!done) return false;
    if (!fell) {
      why = "the officer was gone before he fell";
      return false;
    }
    // The rise must be exact: from 4 the count must reach 7, and another crime counted in the same
    // step makes the command fail.
    if (after != before + 3) {
      why = "the crime count went from " + std::to_string(before) + " to " + std::to_string(after);
      return false;
    }
    return true;
  });

  runner.AddCommand("expect-driving", 1, 2, [](const ScenarioCommand& c, std::string& why) {
    Transform* car = PlayerNow();
    auto* controller = car ? car->GetComponent<CarController>() : nullptr;
    if (!controller) {
      why = "the player drives no car";
      return false;
    }
    // Compares the object's own name, not its path.
    if (car->gameObject()->name() != c.args[0]) {
      why = "the player drives " + car->gameObject()->name();
      return false;
    }
    double least = 0;
    if (c.args.size() > 1 && (!ParseNumber(c.args[1], least) || controller->speed < least)) {
      why = "its speed is " + Num(controller->speed) + " km/h";
      return false;
    }
    return true;
  });

  runner.AddCommand("look-at", 2, 2, [engine, &runner](const ScenarioCommand& c, std::string& why) {
    double limit = 0;
    if (!ParseNumber(c.args[1], limit)) {
      why = "TIMEOUT must be a number";
      return false;
    }
    Transform* me = nullptr;
    ThirdPersonCamera* camera = PlayerCamera(me);
    if (!camera) {
      why = "the player has no follow camera";
      return false;
    }
    Ref<ThirdPersonCamera> view = camera;
    Ref<Transform> self = me;
    const bool done = runner.WaitFor(
        [&] {
          Vector3 goal;
          if (!view || !self || !Goal(*engine, c.args[0], goal)) return false;
          return AimCamera(*view, *self, goal);
        },
        limit, why, "the camera on " + c.args[0]);
    TouchInput::SetAxis("Horizontal1", 0.0f);
    TouchInput::SetAxis("Vertical1", 0.0f);
    return done;
  });
}

}  // namespace cs

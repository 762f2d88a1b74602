/*
 * Builds the city railway's two trains out of primitive shapes and sets them on the track.
 * PlaceTrains finds the track, picks a distance along it for each train and calls BuildTrain,
 * which makes the locomotive and then adds cars to the follower's wagon list, each at a set
 * distance behind the locomotive's centre. The Train component has to exist before the locomotive
 * is built, because the sounds, seat, door and entry volume are wired to it there. PlaceNow runs
 * once the wagon list is complete. Heights inside a car are measured from the rail top, with +z
 * toward the front.
 */
#include "content/vehicles/train_template.h"

#include <string>
#include <utility>
#include <vector>

#include "animals/animal_camera.h"
#include "content/city/city.h"
#include "content/vehicles/vehicle_parts.h"
#include "content/vehicles/vehicle_templates.h"
#include "game/game_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/graphics/on_screen_controls.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/packages/rail/rail_track.h"
#include "platform/packages/rail/track_bumper.h"
#include "platform/packages/rail/track_follower.h"
#include "platform/packages/rail/track_path.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/train.h"
#include "vehicles/vehicle_trigger.h"

namespace cs {

namespace {

using parts::Child;
using parts::Shape;

constexpr Color kFrame{0.16f, 0.16f, 0.17f, 1.0f};
constexpr Color kWheelSteel{0.30f, 0.30f, 0.32f, 1.0f};
constexpr Color kGlass{0.15f, 0.22f, 0.30f, 1.0f};
constexpr Color kLamp{1.0f, 0.96f, 0.80f, 1.0f};
constexpr Color kRoofGrey{0.45f, 0.46f, 0.48f, 1.0f};
constexpr Color kDoor{0.30f, 0.32f, 0.30f, 1.0f};

// The cars' origins sit on the rails' top; the bodies start above the bogies.
constexpr float kRailTop = 0.45f;
// The top of the underframe: its box is centred at 1.16 and is 0.44 high, so it ends at 1.16 +
// 0.22 = 1.38. Hood, cab, coaches and loads stand on this height; changing it alone would open a
// gap above the frame or sink them into it.
constexpr float kDeck = 1.38f;
constexpr float kLocoLength = 14.0f;
// Distance from the locomotive's centre to each bogie, so the two stand 9.2 m apart. The drawn
// bogies and the follower both use it and have to agree.
constexpr float kLocoBogies = 4.6f;
constexpr float kCarLength = 15.0f;
constexpr float kCarBogies = 5.2f;
// Gap between the nominal ends of neighbouring cars; it enters only the spacing in BuildTrain.
constexpr float kCoupling = 0.6f;

// The wheels hang from the bogie, so their centres are 0.78 - 0.28 = 0.5 above the car's origin.
// With a diameter of 1.0 they just touch the rail top at 0.
void Bogie(GameObject& car, float z) {
  auto* bogie = Child(car, "Bogie", Vector3(0, 0.78f, z));
  Shape(*bogie, PrimitiveType::Box, Vector3(2.5f, 0.5f, 3.3f), kFrame);
  for (float side : {-1.0f, 1.0f})
    for (float axle : {-1.05f, 1.05f}) {
      // Cylinders stand along y; the quarter turn about z lays the wheel's axis across the track.
      auto* wheel =
          Child(*bogie, "Wheel", Vector3(side * 1.28f, -0.28f, axle), Quaternion::Euler(0, 0, 90));
      Shape(*wheel, PrimitiveType::Cylinder, Vector3(1.0f, 0.08f, 1.0f), kWheelSteel);
    }
}

// The frame under a car, its bogies and buffers at both ends.
void Running(GameObject& car, float length, float bogies) {
  Shape(*Child(car, "Underframe", Vector3(0, 1.16f, 0)), PrimitiveType::Box,
        Vector3(2.8f, 0.44f, length - 0.4f), kFrame);
  Bogie(car, bogies);
  Bogie(car, -bogies);
  for (float end : {-1.0f, 1.0f})
    for (float side : {-0.85f, 0.85f}) {
      // The turn about x points the cylinder along the train. Its centre lies 0.05 inside the
      // nominal end: at 6.95 for the 14 m locomotive, at 7.45 for a 15 m car.
      auto* buffer = Child(car, "Buffer", Vector3(side, 1.15f, end * (length * 0.5f - 0.05f)),
                           Quaternion::Euler(90, 0, 0));
      Shape(*buffer, PrimitiveType::Cylinder, Vector3(0.32f, 0.18f, 0.32f), kFrame);
    }
}

// A car's kinematic body: moved through the physics step by the locomotive's follower.
void CarBody(GameObject& car, Vector3 size) {
  car.set_tag("Player");
  car.set_layer(kPlayerVehicleLayer);
  auto* rb = car.AddComponent<Rigidbody>();
  rb->set_mass(20000.0f);
  // Kinematic, so gravity and collisions don't push the car off the rails; interpolation smooths
  // its motion between physics steps.
  rb->set_isKinematic(true);
  rb->set_interpolation(RigidbodyInterpolation::Interpolate);
  // The collider's underside stays 0.45 above the rail top whatever height is passed in: 3.9 gives
  // a box from 0.45 to 4.35. The drawn shapes add no colliders of their own.
  auto* body = Child(car, "Body", Vector3(0, 0.45f + size.y * 0.5f, 0));
  body->set_layer(kPlayerVehicleLayer);
  body->AddComponent<BoxCollider>()->set_size(size);
}

// Each sound gets its own child object at the same spot inside the cab, fully 3D so that it
// depends on where the listener is. The caller stores the returned source in the Train.
AudioSource* Sound(GameObject& root, const char* name, const char* clip, float length, bool loop,
                   bool playOnAwake, float volume) {
  auto* holder = Child(root, name, Vector3(0, 3, 4));
  auto* s = holder->AddComponent<AudioSource>();
  s->set_clip(AudioClip::Create(clip, length));
  s->set_loop(loop);
  s->set_playOnAwake(playOnAwake);
  s->set_volume(volume);
  s->set_spatialBlend(1.0f);
  return s;
}

void BuildLocomotive(GameObject& loco, const TrainStyle& style, Train& train) {
  CarBody(loco, Vector3(3.0f, 3.9f, kLocoLength));
  Running(loco, kLocoLength, kLocoBogies);
  Shape(*Child(loco, "Walkway", Vector3(0, kDeck + 0.02f, 0)), PrimitiveType::Box,
        Vector3(3.05f, 0.06f, kLocoLength - 0.2f), kFrame);

  // The long hood behind the cab, with its grilles and exhaust.
  auto* hood = Child(loco, "Hood", Vector3(0, kDeck + 1.15f, -2.1f));
  Shape(*hood, PrimitiveType::Box, Vector3(2.5f, 2.3f, 9.0f), style.body);
  // A shape's size doesn't scale its transform, so child offsets are plain metres from the hood's
  // centre. The band is 0.03 wider than the hood so that it shows on both sides, and at 0.75 above
  // the deck it lines up with the cab's band.
  Shape(*Child(*hood, "Band", Vector3(0, -0.4f, 0)), PrimitiveType::Box,
        Vector3(2.53f, 0.32f, 9.0f), style.band);
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i)
      Shape(*Child(*hood, "Grille", Vector3(side * 1.26f, 0.45f, -3.0f + 2.6f * i)),
            PrimitiveType::Box, Vector3(0.04f, 0.8f, 1.6f), kFrame);
  Shape(*Child(*hood, "Exhaust", Vector3(0, 1.3f, 1.8f)), PrimitiveType::Cylinder,
        Vector3(0.4f, 0.2f, 0.4f), kFrame);
  Shape(*Child(*hood, "RoofFans", Vector3(0, 1.17f, -2.0f)), PrimitiveType::Box,
        Vector3(1.6f, 0.06f, 3.6f), style.roof);

  // The cab at the front, and the short nose before it.
  auto* cab = Child(loco, "Cab", Vector3(0, kDeck + 1.45f, 4.15f));
  Shape(*cab, PrimitiveType::Box, Vector3(3.0f, 2.9f, 3.3f), style.body);
  Shape(*Child(*cab, "Band", Vector3(0, -0.7f, 0)), PrimitiveType::Box, Vector3(3.03f, 0.32f, 3.3f),
        style.band);
  Shape(*Child(*cab, "Roof", Vector3(0, 1.52f, 0)), PrimitiveType::Box, Vector3(3.1f, 0.16f, 3.5f),
        style.roof);
  // The cab's front face is at 1.65 and the thin pane spans 1.64 to 1.68, so it is anchored in the
  // wall with 0.03 showing.
  Shape(*Child(*cab, "Windscreen", Vector3(0, 0.65f, 1.66f)), PrimitiveType::Box,
        Vector3(2.5f, 0.9f, 0.04f), kGlass);
  Shape(*Child(*cab, "RearWindow", Vector3(0, 0.65f, -1.66f)), PrimitiveType::Box,
        Vector3(1.2f, 0.7f, 0.04f), kGlass);
  for (float side : {-1.0f, 1.0f}) {
    Shape(*Child(*cab, "SideWindow", Vector3(side * 1.51f, 0.65f, 0.3f)), PrimitiveType::Box,
          Vector3(0.04f, 0.9f, 1.5f), kGlass);
    Shape(*Child(*cab, "CabDoor", Vector3(side * 1.51f, -0.4f, -0.9f)), PrimitiveType::Box,
          Vector3(0.04f, 1.9f, 0.8f), kDoor);
  }
  Shape(*Child(*cab, "Horn", Vector3(0.6f, 1.75f, 0.6f), Quaternion::Euler(90, 0, 0)),
        PrimitiveType::Cylinder, Vector3(0.18f, 0.35f, 0.18f), kWheelSteel);
  Shape(*Child(*cab, "TopLight", Vector3(0, 1.25f, 1.68f)), PrimitiveType::Sphere,
        Vector3(0.3f, 0.3f, 0.1f), kLamp);

  auto* nose = Child(loco, "Nose", Vector3(0, kDeck + 0.75f, 6.55f));
  Shape(*nose, PrimitiveType::Box, Vector3(2.6f, 1.5f, 1.5f), style.body);
  Shape(*Child(*nose, "Band", Vector3(0, -0.1f, 0)), PrimitiveType::Box,
        Vector3(2.63f, 0.32f, 1.5f), style.band);
  for (float x : {-0.8f, 0.8f})
    Shape(*Child(*nose, "Headlight", Vector3(x, 0.2f, 0.76f)), PrimitiveType::Sphere,
          Vector3(0.28f, 0.28f, 0.1f), kLamp);

  // The engine loop plays from the moment it wakes; the brake loop and the one-shot horn stay
  // quiet until something starts them.
  train.trainEngine = Sound(loco, "Engine", "TrainEngine", 2.0f, true, true, 0.7f);
  // A standing train is silent; the pitch follows the speed from the first move.
  train.trainEngine->set_pitch(0.0f);
  train.brakeAudioSource = Sound(loco, "Brake", "TrainBrake", 1.0f, true, false, 0.8f);
  train.hornAudioSource = Sound(loco, "Horn", "TrainHorn", 1.6f, false, false, 1.0f);

  // The driver's seat in the cab; the door on the right, toward the station's platform.
  auto* seat = Child(loco, "Seat", Vector3(0.6f, kDeck + 1.0f, 4.3f));
  train.sitPoint = seat->transform();
  // 0.9 outside the body's right side, which is at 1.5.
  train.doorPoint = Child(loco, "DoorPoint", Vector3(2.4f, 1.15f, 3.3f))->transform();
  train.enterTrigger = TriggerNames::NoAnime;
  train.exitTrigger = TriggerNames::NoAnime;

  // The box covers x from -1.5 to 5.5: level with the body's left side and 4 m past its right
  // side. Along the train it covers z from 0.5 to 6.5, around the cab.
  auto* volume = Child(loco, "EnterTrigger", Vector3(2.0f, 1.8f, 3.5f));
  auto* box = volume->AddComponent<BoxCollider>();
  box->set_size(Vector3(7.0f, 3.0f, 6.0f));
  box->set_isTrigger(true);
  volume->AddComponent<VehicleTrigger>()->vehicle = &train;
}

// Nested widths make the layers show: body 2.9, band 2.93, windows and doors 2.96. Each window or
// door is a single box through the whole coach, so it appears on both sides at once.
void BuildCoach(GameObject& car, const TrainStyle& style) {
  auto* body = Child(car, "Coach", Vector3(0, kDeck + 1.4f, 0));
  Shape(*body, PrimitiveType::Box, Vector3(2.9f, 2.8f, kCarLength - 0.4f), style.body);
  Shape(*Child(*body, "WindowBand", Vector3(0, 0.4f, 0)), PrimitiveType::Box,
        Vector3(2.93f, 0.9f, kCarLength - 1.6f), style.band);
  for (int i = 0; i < 8; ++i) {
    // Eight windows from -5.25 to 5.25, each 1.1 long and 1.5 apart, leave 0.4 of wall between
    // them. The last ends at 5.8, short of the door that begins at 6.125.
    const float z = -5.25f + 1.5f * static_cast<float>(i);
    Shape(*Child(*body, "Window", Vector3(0, 0.42f, z)), PrimitiveType::Box,
          Vector3(2.96f, 0.62f, 1.1f), kGlass);
  }
  for (float end : {-1.0f, 1.0f}) {
    Shape(*Child(*body, "Door", Vector3(0, -0.25f, end * 6.55f)), PrimitiveType::Box,
          Vector3(2.96f, 2.1f, 0.85f), kDoor);
    // Reaches 7.7, past the nominal end at 7.5. On straight track the facing gangways of two
    // coaches are 15.6 - 2 * 7.7 = 0.2 apart.
    Shape(*Child(*body, "Gangway", Vector3(0, -0.1f, end * (kCarLength * 0.5f - 0.05f))),
          PrimitiveType::Box, Vector3(1.6f, 2.3f, 0.5f), kFrame);
  }
  Shape(*Child(*body, "Roof", Vector3(0, 1.55f, 0)), PrimitiveType::Box,
        Vector3(2.7f, 0.32f, kCarLength - 0.4f), style.roof);
}

// The kind is the car's index in the train, from 0 up. Taken modulo 3, it repeats van, tank, flat,
// so index 3 is a van again.
void BuildGoodsWagon(GameObject& car, int kind, const TrainStyle& style) {
  switch (kind % 3) {
    case 0: {  // a covered van with a sliding door
      auto* van = Child(car, "Van", Vector3(0, kDeck + 1.45f, 0));
      Shape(*van, PrimitiveType::Box, Vector3(2.9f, 2.9f, kCarLength - 1.0f),
            Color(0.48f, 0.26f, 0.18f, 1.0f));
      for (float side : {-1.0f, 1.0f})
        Shape(*Child(*van, "SlidingDoor", Vector3(side * 1.46f, -0.1f, 0)), PrimitiveType::Box,
              Vector3(0.05f, 2.5f, 2.6f), Color(0.40f, 0.21f, 0.15f, 1.0f));
      Shape(*Child(*van, "Roof", Vector3(0, 1.5f, 0)), PrimitiveType::Box,
            Vector3(2.8f, 0.14f, kCarLength - 0.9f), style.roof);
      break;
    }
    case 1: {  // a tank wagon
      auto* barrel =
          Child(car, "Barrel", Vector3(0, kDeck + 1.35f, 0), Quaternion::Euler(90, 0, 0));
      Shape(*barrel, PrimitiveType::Capsule, Vector3(2.6f, 6.7f, 2.6f),
            Color(0.82f, 0.83f, 0.85f, 1.0f));
      // Dome and stripe hang from the car rather than the barrel; below the barrel they would take
      // on its quarter turn.
      Shape(*Child(car, "Dome", Vector3(0, kDeck + 2.7f, 0)), PrimitiveType::Cylinder,
            Vector3(0.9f, 0.2f, 0.9f), Color(0.70f, 0.71f, 0.73f, 1.0f));
      // Set at the barrel's middle height, where it is widest: 2.64 against a diameter of 2.6
      // leaves 0.02 showing on each side.
      Shape(*Child(car, "Stripe", Vector3(0, kDeck + 1.35f, 0)), PrimitiveType::Box,
            Vector3(2.64f, 0.3f, 10.0f), style.band);
      break;
    }
    default: {  // a flat wagon with two containers
      Shape(*Child(car, "Deck", Vector3(0, kDeck + 0.08f, 0)), PrimitiveType::Box,
            Vector3(2.9f, 0.16f, kCarLength - 0.4f), kFrame);
      const Color boxes[2] = {{0.15f, 0.45f, 0.65f, 1.0f}, {0.80f, 0.45f, 0.12f, 1.0f}};
      for (int i = 0; i < 2; ++i) {
        // Centres at -3.45 and 3.45 with a length of 6.6 leave 0.3 between the two containers.
        const float z = (i == 0 ? -1.0f : 1.0f) * 3.45f;
        auto* c = Child(car, "Container", Vector3(0, kDeck + 1.45f, z));
        Shape(*c, PrimitiveType::Box, Vector3(2.5f, 2.6f, 6.6f), boxes[i]);
        // Ribs every 1.3 from -2.6 to 2.6, slightly wider than the container and in its colour at
        // 80 percent brightness.
        for (int r = 0; r < 5; ++r)
          Shape(*Child(*c, "Rib", Vector3(0, 0, -2.6f + 1.3f * r)), PrimitiveType::Box,
                Vector3(2.54f, 2.5f, 0.08f),
                Color(boxes[i].r * 0.8f, boxes[i].g * 0.8f, boxes[i].b * 0.8f, 1.0f));
      }
      break;
    }
  }
}

// Looks the track up by name below the city's root, so the city has to be built first. A missing
// root, Railway child or RailTrack component gives null, which PlaceTrains takes as no railway.
RailTrack* CityRailway() {
  GameObject* city = GameObject::Find(kCityRootName);
  Transform* rail = city ? city->transform()->Find("Railway") : nullptr;
  return rail ? rail->gameObject()->GetComponent<RailTrack>() : nullptr;
}

}  // namespace

// Locomotive and cars have no parent in common; the follower's wagon list, the bumpers and the
// train's boxes tie them together. A car count of 0 gives a lone locomotive.
Train* BuildTrain(const std::string& name, RailTrack* track, float distance,
                  const TrainStyle& style) {
  auto* loco = GameObject::Create(name);
  auto* train = loco->AddComponent<Train>();
  BuildLocomotive(*loco, style, *train);
  auto* follower = loco->AddComponent<TrackFollower>();
  follower->track = track;
  follower->distance = distance;
  // Takes the bogie distance of 4.6, not half the body length of 7; the wagons pass their own 5.2
  // in the same way.
  follower->halfLength = kLocoBogies;
  follower->height = kRailTop;
  train->trackFollower = follower;

  // Distance from the locomotive's centre to the first car's: 7 + 0.6 + 7.5 = 15.1. Each further
  // car adds 15 + 0.6, so three cars ride 15.1, 30.7 and 46.3 behind.
  float behind = kLocoLength * 0.5f + kCoupling + kCarLength * 0.5f;
  for (int i = 0; i < style.cars; ++i) {
    auto* car = GameObject::Create(name + "_Car" + std::to_string(i + 1));
    CarBody(*car, Vector3(3.0f, 3.9f, kCarLength));
    Running(*car, kCarLength, kCarBogies);
    if (style.passengers) {
      BuildCoach(*car, style);
    } else {
      BuildGoodsWagon(*car, i, style);
    }
    // The cars have no follower of their own, so each bumper is linked to the locomotive's.
    car->AddComponent<TrackBumper>()->follower = follower;
    follower->wagons.push_back({car->transform(), behind, kCarBogies});
    train->boxes.emplace_back(car);
    behind += kCarLength + kCoupling;
  }
  // Only now does the follower hold its track, its distance and the full wagon list.
  follower->PlaceNow();
  return train;
}

// Without a usable track it returns before touching the controller's list or the pads.
void PlaceTrains(Scene&, GameController& gc) {
  RailTrack* track = CityRailway();
  if (!track || !track->path().valid()) return;
  const TrackPath& path = track->path();
  Transform* station = track->transform()->Find("Station");
  // Without a station, the start of the path serves as the stop.
  const float stop = station ? path.ClosestDistance(station->position()) : 0.0f;

  TrainStyle passenger;
  passenger.body = Color(0.72f, 0.12f, 0.10f, 1.0f);
  passenger.band = Color(0.93f, 0.88f, 0.74f, 1.0f);
  passenger.roof = Color(0.35f, 0.36f, 0.38f, 1.0f);
  // With the locomotive 21 m past the stop, the coaches' centres fall at 5.9, -9.7 and -25.3 from
  // it, so the train stretches from about 28 m ahead of the stop to 32.8 m behind.
  passenger.cars = 3;
  // The locomotive at the platform's front end, the coaches along it.
  Train* first = BuildTrain("PassengerTrain", track, stop + 21.0f, passenger);

  TrainStyle goods;
  goods.body = Color(0.14f, 0.28f, 0.55f, 1.0f);
  goods.band = Color(0.95f, 0.75f, 0.12f, 1.0f);
  goods.roof = Color(0.30f, 0.31f, 0.33f, 1.0f);
  // Three wagons show each goods type once.
  goods.cars = 3;
  goods.passengers = false;
  // Half the path from the stop: with the stop at 100 on a 400 m loop, the goods train starts at
  // 300.
  Train* second = BuildTrain("GoodsTrain", track, stop + path.length() * 0.5f, goods);

  gc.trains = {first, second};
  // The train's pads: Jump holds the brake, Roll sounds the horn; a train has nothing to shoot.
  if (GameObject* ui = gc.trainUI.get()) {
    // Each lookup is optional: a pad that isn't in the UI, or has no OnScreenButton, is skipped.
    for (auto [pad, label] : {std::pair{"JumpButton", "Brake"}, std::pair{"RollButton", "Horn"}})
      if (Transform* t = ui->transform()->Find(std::string("TouchControls/") + pad))
        if (auto* button = t->gameObject()->GetComponent<OnScreenButton>()) button->label = label;
    if (Transform* shoot = ui->transform()->Find("TouchControls/ShootButton"))
      shoot->gameObject()->SetActive(false);
  }
}

}  // namespace cs

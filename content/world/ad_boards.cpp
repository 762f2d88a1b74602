/*
 * Lays out and builds the ad boards around the car park's block. BuildImmersiveAds derives the
 * roads' centre lines from StuntRampPlaces and the grid, and first collects a Spot for each board:
 * kind, place, heading and trigger. BuildBoard then turns each Spot into an object: LookOf gives
 * the measurements, BuildStructure adds the supports, and the face, trigger and ad components
 * follow. Each finished board is stored in the ImmersiveRcManager field that bears its name. A
 * board's own frame has the face looking along -Z, so positions in front of it are negative in z.
 */
#include "content/world/ad_boards.h"

#include <string>

#include "ads/ads_ids.h"
#include "ads/immersive_rc_manager.h"
#include "ads/native_ad_exit_handler.h"
#include "content/city/city_layout.h"
#include "content/vehicles/vehicle_parts.h"
#include "content/world/stunt_ramps.h"
#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/graphics/world_panel.h"
#include "platform/packages/native_ads/native_ad_board.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/ads/native_ad_holder.h"

namespace cs {
namespace {

constexpr Color kSteel{0.55f, 0.57f, 0.60f};
constexpr Color kFrame{0.14f, 0.15f, 0.17f};
constexpr Color kWalk{0.35f, 0.36f, 0.38f};
constexpr Color kLamp{1.0f, 0.96f, 0.82f};
constexpr Color kTimber{0.45f, 0.33f, 0.20f};
constexpr Color kHoarding{0.18f, 0.30f, 0.22f};

// Chooses the size, the supports and some face settings. A new kind needs a case both in LookOf
// and in BuildStructure: without them it gets a billboard's size and nothing but the frame behind
// its face.
enum class Kind { Billboard, Mega, Hoarding, RampSign };

struct Look {
  float width, height, base;  // the face; its bottom edge above the ground
};

// The return after the switch serves a value outside the listed kinds, with the billboard's
// measurements.
Look LookOf(Kind k) {
  switch (k) {
    case Kind::Billboard:
      return {8.0f, 4.0f, 4.5f};
    case Kind::Mega:
      return {14.0f, 6.0f, 8.5f};
    case Kind::Hoarding:
      return {6.0f, 2.4f, 0.5f};
    case Kind::RampSign:
      return {4.0f, 2.0f, 1.6f};
  }
  return {8.0f, 4.0f, 4.5f};
}

// One board still to be built. The name is a bare pointer, so its text must outlive the list: it
// comes from a literal or from the static vector in ImmersiveBoardNames.
struct Spot {
  const char* name;
  Kind kind;
  Vector3 position;
  // The direction the board is read from (degrees about Y, 0 = from the south, 90 = from the
  // east ... of the reader: heading 0 faces the face south).
  float heading;
  // The trigger in the board's own frame: its centre and size.
  Vector3 triggerCenter;
  Vector3 triggerSize;
};

GameObject* Part(const std::string& name, Transform* parent, PrimitiveType p, Vector3 at,
                 Vector3 size, Color color) {
  GameObject* go = parts::Child(*parent->gameObject(), name, at);
  parts::Shape(*go, p, size, color);
  return go;
}

// The structure round a face `look.width` x `look.height` whose front is at local z = 0 facing -Z.
ShapeRenderer* BuildStructure(Kind kind, const Look& look, Transform* t) {
  // Height of the face's centre above the ground: 4.5 + 4 / 2 = 6.5 for a billboard, 8.5 + 6 / 2 =
  // 11.5 for the mega board.
  const float mid = look.base + look.height * 0.5f;
  // The frame shows 0.2 beyond the face on each side. Centred at z 0.16 and 0.3 deep, it begins at
  // z 0.01, just behind the face's plane, so the two surfaces do not coincide.
  auto* frame = Part("Frame", t, PrimitiveType::Box, {0, mid, 0.16f},
                     {look.width + 0.4f, look.height + 0.4f, 0.3f}, kFrame);
  switch (kind) {
    case Kind::Billboard:
    case Kind::Mega: {
      // Steel columns behind the face, a catwalk under it and lamps leaning over its top.
      const bool mega = kind == Kind::Mega;
      const float postH = mid + 0.5f;
      // The mega board stands on one thick central column, the billboard on two thin ones at 0.3
      // of the width either side: 2.4 from the middle for a width of 8.
      for (float x : mega ? std::vector<float>{0.0f} : std::vector<float>{-0.3f, 0.3f})
        Part("Post", t, PrimitiveType::Cylinder, {x * look.width, postH * 0.5f, 0.55f},
             {mega ? 1.0f : 0.4f, postH * 0.5f, mega ? 1.0f : 0.4f}, kSteel);
      // Ties the wide face to the single column: 0.8 of 14 gives a beam 11.2 long across the
      // frame's back.
      if (mega)
        Part("Truss", t, PrimitiveType::Box, {0, mid, 0.45f}, {look.width * 0.8f, 0.4f, 0.3f},
             kSteel);
      Part("Catwalk", t, PrimitiveType::Box, {0, look.base - 0.25f, -0.45f},
           {look.width, 0.08f, 0.9f}, kWalk);
      Part("CatwalkRail", t, PrimitiveType::Box, {0, look.base + 0.3f, -0.88f},
           {look.width, 0.05f, 0.05f}, kSteel);
      const int lamps = mega ? 5 : 3;
      for (int i = 0; i < lamps; ++i) {
        // Centre of the i-th of `lamps` equal slices, as a fraction of the width from the middle.
        // Three lamps give -1/3, 0 and 1/3, so about -2.67, 0 and 2.67 on a billboard; five give
        // -0.4 to 0.4, so -5.6 to 5.6 on the mega board.
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(lamps) - 0.5f;
        Part("LampArm", t, PrimitiveType::Box,
             {x * look.width, look.base + look.height + 0.35f, -0.45f}, {0.08f, 0.08f, 0.9f},
             kSteel);
        Part("Lamp", t, PrimitiveType::Box,
             {x * look.width, look.base + look.height + 0.3f, -0.95f}, {0.6f, 0.14f, 0.3f}, kLamp);
      }
      break;
    }
    case Kind::Hoarding:
      // A timber fence panel on legs, braced at the back.
      for (float x : {-0.45f, 0.0f, 0.45f}) {
        // As tall as the panel's top edge, 0.5 + 2.4 = 2.9, and centred at half of that, so the
        // legs start at the ground.
        Part("Leg", t, PrimitiveType::Box, {x * look.width, (look.base + look.height) * 0.5f, 0.4f},
             {0.15f, look.base + look.height, 0.15f}, kTimber);
        Part("Brace", t, PrimitiveType::Box, {x * look.width, look.base * 0.5f + 0.5f, 0.9f},
             {0.12f, 1.4f, 0.12f}, kTimber);
      }
      // Closes the gap between the ground and the panel's bottom edge, as wide as the frame.
      Part("Skirt", t, PrimitiveType::Box, {0, look.base * 0.5f, 0.16f},
           {look.width + 0.4f, look.base, 0.25f}, kHoarding);
      break;
    case Kind::RampSign:
      // An A-frame sign on two legs, with a hazard bar along its foot.
      for (float x : {-0.4f, 0.4f})
        Part("Leg", t, PrimitiveType::Box, {x * look.width, mid * 0.5f, 0.35f}, {0.15f, mid, 0.15f},
             kSteel);
      // Centred 0.35 under the face and 0.3 high, its top is 0.2 under the face, exactly where the
      // frame's lower edge ends: 1.6 - 0.2 = 1.4.
      Part("HazardBar", t, PrimitiveType::Box, {0, look.base - 0.35f, 0.1f},
           {look.width, 0.3f, 0.12f}, Color(0.95f, 0.75f, 0.1f));
      break;
  }
  // The frame's renderer goes back to BuildBoard, which hands it to the NativeAdBoard as `seenBy`.
  return frame->GetComponent<ShapeRenderer>();
}

// Builds one board under `group`. The supports come first because the ad view needs the frame's
// renderer; the root turns by the heading, and the face, the supports and the trigger turn with
// it.
GameObject* BuildBoard(const Spot& s, Transform* group) {
  const Look look = LookOf(s.kind);
  auto* board = GameObject::Create(s.name, s.position, Quaternion::Euler(0, s.heading, 0), group);
  Transform* t = board->transform();
  ShapeRenderer* frame = BuildStructure(s.kind, look, t);

  auto* faceObject = GameObject::Create("Face", t);
  // At z -0.02 the panel floats 0.03 in front of the frame's front, and its centre has the same
  // height as the frame's, which leaves an even border.
  faceObject->transform()->set_localPosition({0, look.base + look.height * 0.5f, -0.02f});
  auto* face = faceObject->AddComponent<WorldPanel>();
  face->size = {look.width, look.height};
  // The mega face is nearly twice as wide as a billboard, hence the wider texture: 1024 / 14 is
  // about 73 texels per unit, against 768 / 8 = 96.
  face->textureWidth = s.kind == Kind::Mega ? 1024 : 768;
  face->emissive = s.kind != Kind::Hoarding;

  // Sits on the root beside the NativeAdHolder, with centre and size in the board's frame. Being a
  // trigger, it lets cars drive through the volume.
  auto* trigger = board->AddComponent<BoxCollider>();
  trigger->set_isTrigger(true);
  trigger->set_center(s.triggerCenter);
  trigger->set_size(s.triggerSize);

  auto* holder = board->AddComponent<NativeAdHolder>();
  holder->adUnitId = AdsIds::AdmobNativeId();
  holder->colliderTag = "Player";
  auto* view = board->AddComponent<NativeAdBoard>();
  view->face = face;
  view->seenBy = frame;
  // Only the hoardings get this text; the other kinds keep the NativeAdBoard's own values.
  if (s.kind == Kind::Hoarding) {
    view->houseHeadline = "COMING SOON";
    view->houseBody = "Your shop could be here";
  }
  board->AddComponent<NativeAdExitHandler>();
  return board;
}

}  // namespace

// The order matters: BuildImmersiveAds takes the hoardings from indices 0 to 3 and the left road's
// boards from 11 to 13. The vector is static, so the pointers it takes with c_str() stay valid.
const std::vector<std::string>& ImmersiveBoardNames() {
  static const std::vector<std::string> names = {"Im_hs_1",
                                                 "Im_hs_2",
                                                 "Im_hs_3",
                                                 "Im_hs_4",
                                                 "im_mega_bilbrd",
                                                 "im_ramp_end_1",
                                                 "im_ramp_end_2",
                                                 "im_ramp_strt_1",
                                                 "im_ramp_strt_2",
                                                 "im_front_road_bilbrd_1",
                                                 "im_front_road_bilbrd_2",
                                                 "im_left_road_bilbrd_1",
                                                 "im_left_road_bilbrd_2",
                                                 "im_left_road_bilbrd_3"};
  return names;
}

// Needs both ramps from StuntRampPlaces, the west one first, since they are read by index. The
// spots are complete before the first object is created.
GameObject* BuildImmersiveAds(const CityLayout& layout) {
  const CityGrid& g = layout.grid;
  const std::vector<StuntRamp> ramps = StuntRampPlaces(layout);
  const float halfRoad = g.roadWidth * 0.5f;
  // The ramps flank the car park's block: its west and east roads, its middle.
  const float west = ramps[0].foot.x, east = ramps[1].foot.x;
  // The feet lie 6 south and 6 north of the block's centre, so their mean is that centre.
  const float midZ = (ramps[0].foot.z + ramps[1].foot.z) * 0.5f;
  // Centre line of the road north of the block: half a block, then half a road.
  const float north = midZ + (g.blockSize * 0.5f + halfRoad);
  const float midX = (west + east) * 0.5f;
  // Boards stand on the far pavement, their face toward the road; the trigger covers the road
  // in front of them, kerb to kerb.
  const float setback = halfRoad + 2.5f;
  const Vector3 roadSize{9.0f, 3.0f, g.roadWidth};
  // Puts the trigger's centre on the road's centre line. With a road 12 wide the setback is 8.5,
  // and the box reaches from 2.5 to 14.5 in front of the board.
  const Vector3 roadAhead{0.0f, 1.5f, -setback};

  std::vector<Spot> spots;
  spots.push_back({"im_front_road_bilbrd_1",
                   Kind::Billboard,
                   {midX - 18.0f, 0, north + setback},
                   0.0f,
                   roadAhead,
                   roadSize});
  spots.push_back({"im_front_road_bilbrd_2",
                   Kind::Billboard,
                   {midX + 18.0f, 0, north + setback},
                   0.0f,
                   roadAhead,
                   roadSize});
  // Stands 0.5 farther back than its neighbours, so its trigger is moved 0.5 farther forward to
  // cover the same road. It spans 7 either side of the middle, while theirs begin 13.5 away, so
  // they do not overlap.
  spots.push_back({"im_mega_bilbrd",
                   Kind::Mega,
                   {midX, 0, north + setback + 0.5f},
                   0.0f,
                   {0.0f, 1.5f, -setback - 0.5f},
                   {14.0f, 3.0f, g.roadWidth}});
  // Heading -90 turns the faces east, toward the road they stand west of; they are 20 apart along
  // it.
  for (int i = 0; i < 3; ++i)
    spots.push_back({ImmersiveBoardNames()[11 + i].c_str(),
                     Kind::Billboard,
                     {west - setback, 0, midZ - 20.0f + 20.0f * static_cast<float>(i)},
                     -90.0f,
                     roadAhead,
                     roadSize});
  // The ramp signs stand on the car park's side of each ramp and face the riders coming up it.
  for (int r = 0; r < 2; ++r) {
    const StuntRamp& ramp = ramps[r];
    const float side = r == 0 ? 1.0f : -1.0f;  // toward the car park
    const float heading = r == 0 ? 0.0f : 180.0f;
    // The riders' direction in z: north on the west ramp, south on the east one. With the block's
    // centre at z 0, the west signs stand at -8 and 5, the east ones at 8 and -5: 2 before the
    // foot and 1 past the lip.
    const float along = r == 0 ? 1.0f : -1.0f;
    const float x = ramp.foot.x + side * (halfRoad + 1.5f);
    // In the sign's frame the ramp's middle is `side * (halfRoad + 1.5)` to the car park's
    // opposite side: local X is world X for heading 0 and -X for 180, so it is always -X.
    const Vector3 ahead{-(halfRoad + 1.5f), 1.5f, 0.0f};
    spots.push_back({r == 0 ? "im_ramp_strt_1" : "im_ramp_strt_2",
                     Kind::RampSign,
                     {x, 0, ramp.foot.z - along * 2.0f},
                     heading,
                     ahead,
                     {g.roadWidth, 3.0f, 6.0f}});
    // The trigger is raised and made taller than at the foot, covering heights 0.5 to 4.5, because
    // riders leave the lip at 1.5 and may be in the air.
    spots.push_back({r == 0 ? "im_ramp_end_1" : "im_ramp_end_2",
                     Kind::RampSign,
                     {x, 0, ramp.lip.z + along * 1.0f},
                     heading,
                     ahead + Vector3(0, 1.0f, 0),
                     {g.roadWidth, 4.0f, 6.0f}});
  }
  const float park = east + halfRoad + 1.5f;
  // Offsets from the block's centre along the road. Neighbours in a pair are 10 apart and their
  // triggers 7 wide, so 3 stays free between them.
  const float hoardingZ[] = {-25.0f, -15.0f, 15.0f, 25.0f};
  for (int i = 0; i < 4; ++i)
    spots.push_back({ImmersiveBoardNames()[i].c_str(),
                     Kind::Hoarding,
                     {park, 0, midZ + hoardingZ[i]},
                     90.0f,
                     {0.0f, 1.5f, -(halfRoad + 1.5f)},
                     {7.0f, 3.0f, g.roadWidth}});

  auto* group = GameObject::Create("ImmersiveAds");
  auto* registry = group->AddComponent<ImmersiveRcManager>();
  for (const Spot& s : spots) {
    GameObject* b = BuildBoard(s, group->transform());
    // As a std::string the name is compared by its text, not its address. A name without a line
    // below would still get a board, but the registry would not know it.
    const std::string n = s.name;
    if (n == "Im_hs_1") registry->Im_hs_1 = b;
    if (n == "Im_hs_2") registry->Im_hs_2 = b;
    if (n == "Im_hs_3") registry->Im_hs_3 = b;
    if (n == "Im_hs_4") registry->Im_hs_4 = b;
    if (n == "im_mega_bilbrd") registry->im_mega_bilbrd = b;
    if (n == "im_ramp_end_1") registry->im_ramp_end_1 = b;
    if (n == "im_ramp_end_2") registry->im_ramp_end_2 = b;
    if (n == "im_ramp_strt_1") registry->im_ramp_strt_1 = b;
    if (n == "im_ramp_strt_2") registry->im_ramp_strt_2 = b;
    if (n == "im_front_road_bilbrd_1") registry->im_front_road_bilbrd_1 = b;
    if (n == "im_front_road_bilbrd_2") registry->im_front_road_bilbrd_2 = b;
    if (n == "im_left_road_bilbrd_1") registry->im_left_road_bilbrd_1 = b;
    if (n == "im_left_road_bilbrd_2") registry->im_left_road_bilbrd_2 = b;
    if (n == "im_left_road_bilbrd_3") registry->im_left_road_bilbrd_3 = b;
  }
  return group;
}

}  // namespace cs

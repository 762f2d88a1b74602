#pragma once
// Builders shared by the aircraft and boat templates: a coloured part in one call, the looping
// engine sound, and the trigger volume that offers a vehicle to the player.

#include <string>

#include "content/vehicles/vehicle_parts.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "vehicles/vehicle_trigger.h"

namespace cs::parts {

// A child carrying one shape: `size` of `primitive` at `at` (local), turned by `rotation`.
inline GameObject* Part(GameObject& parent, const std::string& name, PrimitiveType primitive,
                        Vector3 at, Vector3 size, Color color,
                        Quaternion rotation = Quaternion::identity()) {
  GameObject* go = Child(parent, name, at, rotation);
  Shape(*go, primitive, size, color);
  return go;
}

// A looping engine sound on its own child; it plays whenever that child is shown when
// `playWhenShown`, else only when told.
inline AudioSource* EngineLoop(GameObject& parent, const char* clip, float volume,
                               bool playWhenShown) {
  auto* s = Child(parent, "EngineSound", {})->AddComponent<AudioSource>();
  s->set_clip(AudioClip::Create(clip, 2.0f));
  s->set_loop(true);
  s->set_playOnAwake(playWhenShown);
  s->set_volume(volume);
  s->set_spatialBlend(1.0f);
  return s;
}

// "EnterTrigger": a box of `size` centred at `at` that offers `vehicle`.
inline VehicleTrigger* OfferVolume(GameObject& root, Vehicle* vehicle, Vector3 at, Vector3 size) {
  auto* volume = Child(root, "EnterTrigger", at);
  auto* box = volume->AddComponent<BoxCollider>();
  box->set_size(size);
  box->set_isTrigger(true);
  auto* trigger = volume->AddComponent<VehicleTrigger>();
  trigger->vehicle = vehicle;
  return trigger;
}

}  // namespace cs::parts

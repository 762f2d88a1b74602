#pragma once
// The animals of the gameplay scene, built from shapes:
//   "Animals/Horse"     a saddled chestnut horse to ride: quick, jumps well;
//   "Animals/Elephant"  a grey elephant with a howdah on its back: slow, strong, hard to kill;
//   "Vehicles/Dog"      a giant golden dog with a saddle (the phone's "Dog" vehicle);
//   "Animals/Deer", "Animals/Boar"  wild animals that roam the park and call once.
// A rideable animal's root stands on the ground with its KinematicCharacterMotor capsule, its
// ControlableAnimal, "Model" (the drawn body, its legs moved by an AnimalGait), "EnterTrigger"
// (the VehicleTrigger volume around it), "Seat" and "DoorPoint". A wild animal carries a
// NavMeshAgent, its AnimalAI, an audio source with its call and a solid capsule for weapons.
//
// PlaceAnimals puts the horse in the car park where the player starts, the elephant and the
// dog in the park, and a few deer and boars roaming the park.

#include <string>

namespace cs {

class Scene;
class Transform;

inline constexpr const char* kHorseTemplate = "Animals/Horse";
inline constexpr const char* kElephantTemplate = "Animals/Elephant";
inline constexpr const char* kDogTemplate = "Vehicles/Dog";
inline constexpr const char* kDeerTemplate = "Animals/Deer";
inline constexpr const char* kBoarTemplate = "Animals/Boar";

// Registers every template above (again, harmlessly, when called twice).
void RegisterAnimalTemplates();
// Places the animals of the city (call after the city is built).
void PlaceAnimals(Scene& scene);

}  // namespace cs

#pragma once
// The wanted level of a gameplay scene. Crime reporters (destroyed vehicles, killed officers,
// crime events bound in the scene) add to `crimesDone` through `Instance`; the count gives a star
// level from 0 to 4, shown as star icons. While the level asks for more officers than are alive,
// one police car per frame is created at a free spot around the pursued `target`; a pass once a
// second destroys the police cars left more than `respawnDistance` behind. Every
// `timeToClearOneCrime` seconds without a new crime one crime is forgiven. A rewarded ad clears
// all police at once.
//
//   crimesDone   <=1  2..10  11..15  16..25  >=26
//   star level     0      1       2       3     4
//
// Registration: only in the Simple game mode. The session controller switches the system's object
// off in the other modes; as the controller may decide the mode after this component woke up
// (scene objects wake in creation order), the registration is checked again at Start and given
// up when the object is switched off outside Simple.
//
// Callbacks: Awake registers, hides the stars and the remove button and starts the once-a-second
// clean-up (it runs until the object is deactivated and is not restarted afterwards); Update
// spawns and runs the quiet timer in scaled time; OnDisable hides `starPanel`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace cs {

class PoliceSystem : public Behaviour {
 public:
  // The registered system; every crime reporter tests it for presence.
  static inline Ref<PoliceSystem> Instance;

  // Layers whose colliders make a spawn point unusable.
  int obstacleLayer = 0;
  // Police cars by kind; indices 0 to 3 are used. Each car carries its crew.
  std::vector<TemplateRef> policeCarTemplates;
  // Star icons in order; icon i is lit while i is below the star level.
  std::vector<Ref<GameObject>> stars;
  // Bound to RemovePoliceByAD.
  Ref<GameObject> removePoliceByAdBtn;
  // Holds the stars; hidden while the system is disabled.
  Ref<GameObject> starPanel;
  // What the police pursue: whatever the player is or drives.
  Ref<Transform> target;
  int crimesDone = 0;
  // Seconds without a new crime after which one crime is forgiven.
  float timeToClearOneCrime = 10.0f;
  // Horizontal radius of the spawn area around the target.
  float spawnRadius = 50.0f;
  // Police cars farther than this from the target are destroyed by the clean-up.
  float respawnDistance = 100.0f;
  // Quiet seconds since the crime count last went up (or was forgiven).
  float timer = 0.0f;
  int currentStars = 0;
  // Officers that exist; kept by the officers themselves.
  int activePoliceMan = 0;
  // Every police car this system created; destroyed entries are purged once a second.
  std::vector<Ref<GameObject>> listOfCars;
  // Every officer that was created (each adds itself).
  std::vector<Ref<GameObject>> listOfPoliceMan;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void AddCrime(int value);
  // Forgives one crime without restarting the quiet interval. The count may go below 0, where
  // it behaves like 0 until later crimes bring it back up.
  void RemoveCrime();
  // Bound to the remove-police button: clears the police for a rewarded ad (at once when there is
  // no ad controller).
  void RemovePoliceByAD();
  // Destroys every officer and every police car still carrying its crew (cars the crew has left
  // stay for the player), clears the count and hides the stars and the button.
  void RemovePolice();

  // The star level of a crime count.
  static int StarsFor(int crimes);
  // The police car kind the level sends with `officers` alive, or -1 when it sends none.
  static int TemplateIndexFor(int stars, int officers);

 private:
  void Register();
  void UpdateCrimeStatus();
  void SpawnPoliceCar(int templateIndex);
  // A free point around the target, or the zero vector when ten tries found none.
  Vector3 GetValidSpawnPosition() const;
  Sequence RemoveCarsOutofRadius();
  void ShowAllStars(bool on);

  bool cleanup_started_ = false;
  bool missing_template_logged_ = false;
};

}  // namespace cs

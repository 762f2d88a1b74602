#pragma once
// Zombie mode's content:
//   "Zombies/Zombie"        a walking dead: grey-green skin, torn clothes, arms reaching
//                           forward; root motion walks it, its NavMeshAgent plans the way, its
//                           attack hit box (hurting the "Player") is live during the attack
//                           animation, and a player vehicle running into it leaves
//   "Zombies/ZombieRagdoll" the limp body that tumbles away and is gone a few seconds later.
// The zombie's origin is the middle of its body, as the player character's is, so "within 1
// unit of the player" means standing against them.
//
// SetUpZombieMode gives the gameplay scene's ZombieManager its pool (20 zombies) and its player.
// Zombies live on kZombieLayer, which vehicles drive through (the run-over volume notices them).

namespace cs {

class GameObject;
class Transform;

inline constexpr const char* kZombieTemplate = "Zombies/Zombie";
inline constexpr const char* kZombieRagdollTemplate = "Zombies/ZombieRagdoll";
inline constexpr int kZombieLayer = 11;

void RegisterZombieTemplates();
// The drawn body of a zombie and of its ragdoll. One place chooses it, so a better humanoid
// body can take its place without touching the rest.
GameObject* BuildZombieBody(GameObject& root);
// The pool and target of the scene's zombie manager object.
void SetUpZombieMode(GameObject& manager, Transform* player);

}  // namespace cs

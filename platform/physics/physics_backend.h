#pragma once
// Internal to the physics service: the Bullet world behind PhysicsWorld and the records that tie
// Bullet objects to components. Only the service's own sources include this header.
//
// Representation: a Rigidbody is one btRigidBody whose shape is a compound of its solid colliders
// ("parts"), in the body's centre-of-mass frame. A static collider, and any trigger, has a
// collision object of its own; a trigger that belongs to a body ("follower") is moved with the
// body each step. Wheels have no Bullet object; they cast rays and push their body.
//
// Everything is iterated in registration order so that two runs of the same scene produce the
// same simulation to the bit.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collision.h"
#include "platform/physics/raycast_hit.h"

namespace cs {
class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;
class Scene;
class Transform;
class WheelCollider;
}  // namespace cs

namespace cs::physics_internal {

inline btVector3 ToBt(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// Bit-exact comparisons: a transform counts as moved by game code only if it differs at all from
// what the simulation last wrote.
inline bool Same(Vector3 a, Vector3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Same(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// A stable insertion sort: the lists are short and nearly sorted, and std::stable_sort would
// allocate a buffer on every call.
template <typename T, typename Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i) {
    T x = v[i];
    size_t j = i;
    for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

// The layer collision matrix: bit j of LayerCollisionMask(i) is set when layers i and j collide.
uint32_t LayerCollisionMask(int layer);
bool LayersCollide(uint32_t layersA, uint32_t layersB);

struct BodySim;
struct ColliderSim;
struct JointSim;

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag {
  BodySim* body = nullptr;          // the compound of a body's solid colliders
  ColliderSim* collider = nullptr;  // a collider with an object of its own
};

enum class Role {
  Unresolved,  // to be placed at the next sync
  Static,      // own object, no body
  Part,        // child of a body's compound
  Follower,    // own object (a trigger) moved with a body
  Wheel,       // a wheel of a body
  Idle,        // nothing to simulate (empty mesh, wheel without a body)
};

struct ColliderSim {
  Collider* owner = nullptr;
  uint64_t serial = 0;
  Role role = Role::Unresolved;
  bool dirty = true;
  bool shapeDirty = true;
  Rigidbody* body = nullptr;
  Transform* parent = nullptr;  // the transform's parent when last placed
  int layer = 0;
  bool trigger = false;

  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  Vector3 builtScale;
  Vector3 offset;  // shape centre in the transform's frame, scaled
  float volume = 0.0f;

  std::unique_ptr<btCollisionObject> object;
  ObjectTag tag;
  bool inWorld = false;

  // Static: world pose of the transform. Part / follower: pose relative to the body's object.
  Vector3 pos;
  Quaternion rot;
  bool builtHull = false;  // the shape was built as a convex hull (a mesh on a body)
  // Static: the transform's change count when it was last looked at; while it is the same (and
  // the layer too) the collider has not moved and is not looked at again.
  uint32_t seenPoseChanges = kUnseen;
  static constexpr uint32_t kUnseen = 0xffffffffu;
  // Wheel: the suspension ray last cast (mount, direction, reach, layer mask) and the world's
  // layout then; a wheel of a sleeping body whose ray is the same in the same world keeps its
  // hit instead of casting again.
  bool castValid = false;
  Vector3 castFrom;
  Vector3 castDir;
  float castReach = 0.0f;
  int castMask = 0;
  uint64_t castLayout = 0;
};

struct BodySim {
  Rigidbody* owner = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectTag tag;
  std::vector<ColliderSim*> parts;  // compound child i is parts[i]
  std::vector<ColliderSim*> followers;
  std::vector<WheelCollider*> wheels;
  bool dirty = true;
  bool inWorld = false;
  bool kinematic = false;
  Vector3 com;
  uint32_t layerBits = 1;
  Vector3 lastPos;  // transform pose the simulation last wrote or took
  Quaternion lastRot;
  Vector3 prevPos;  // simulated pose before the last step, for interpolation
  Quaternion prevRot;
  Vector3 gameForce;  // force and torque the game added, before the wheels' own
  Vector3 gameTorque;
  Vector3 stepVelocity;    // velocity going into the last step
  bool wasActive = false;  // awake going into the last step
  bool movedKinematic = false;
  bool leaving = false;  // being unregistered
};

// A joint in the simulation: its constraint, while both of its bodies are in the world.
struct JointSim {
  CharacterJoint* owner = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodySim* a = nullptr;
  BodySim* b = nullptr;
  bool dirty = true;
};

// One pair of colliders in contact. `a` is the one registered first; points are seen from `a`.
struct ContactPair {
  uint64_t key = 0;
  uint64_t serial = 0;
  Ref<Collider> a, b;
  Collider* rawA = nullptr;
  Collider* rawB = nullptr;
  Ref<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  bool seen = false;
  bool fresh = true;
  std::vector<ContactPoint> points;
  Vector3 impulseOnA;
  Vector3 relativeVelocity;  // b's minus a's
};

struct QueryFilter {
  int layerMask = ~0;
  bool hitTriggers = true;
  const Rigidbody* ignoreBody = nullptr;
  bool Accepts(const ColliderSim& c) const;
  bool AcceptsObject(const btCollisionObject* o) const;
};

class Backend {
 public:
  // One collider met by a cast.
  struct Candidate {
    ColliderSim* collider;
    float fraction;
    btVector3 point;
    btVector3 normal;
  };

  Backend();
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // --- registration (from the components' OnEnable / OnDisable) ---
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(Collider* c);
  void Unregister(Collider* c);
  void ColliderChanged(Collider* c, bool shape);
  void BodyChanged(Rigidbody* rb);
  void MassChanged(Rigidbody* rb);
  void BodyFlagsChanged(Rigidbody* rb);
  void LayerMatrixChanged() { refilter_ = true; }
  void Register(CharacterJoint* j);
  void Unregister(CharacterJoint* j);
  bool IsJoined(const CharacterJoint* j) const;

  // --- the step ---
  void Step(float dt);
  void SyncStructure();
  void SyncTransforms();
  void ApplyInterpolation();
  void SceneUnloading(Scene& scene);
  void SceneLoaded();

  // --- queries ---
  bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
               RaycastHit* hit);
  // Nearest first; returns how many were written (at most out.size()).
  int RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                 std::span<RaycastHit> out);
  int RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, const QueryFilter& f,
                 std::vector<RaycastHit>& out);
  // A sphere (p1 == p2) or capsule sweep. `all`: also report what overlaps at the start.
  int ShapeCast(Vector3 p1, Vector3 p2, float radius, Vector3 dir, float maxDistance,
                const QueryFilter& f, bool all, std::span<RaycastHit> out);
  int ShapeCast(Vector3 p1, Vector3 p2, float radius, Vector3 dir, float maxDistance,
                const QueryFilter& f, std::vector<RaycastHit>& out);
  int OverlapCapsule(Vector3 p1, Vector3 p2, float radius, const QueryFilter& f,
                     std::span<Collider*> out);
  void OverlapCapsule(Vector3 p1, Vector3 p2, float radius, const QueryFilter& f,
                      std::vector<Collider*>& out);
  void OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rot, const QueryFilter& f,
                  std::vector<Collider*>& out);

  bool ComputePenetration(const Collider* a, Vector3 posA, Quaternion rotA, const Collider* b,
                          Vector3 posB, Quaternion rotB, Vector3& direction, float& distance);
  bool Bounds(const Collider* c, Vector3& min, Vector3& max) const;

  // --- inspection ---
  int rigidbodyCount() const { return static_cast<int>(bodies_.size()); }
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  int simulatedObjectCount() const { return world_->getNumCollisionObjects(); }
  int contactCount() const { return static_cast<int>(pairs_.size()); }
  // Counts suspension rays cast and kept (a sleeping body's wheels keep theirs).
  uint64_t wheelCasts() const { return wheel_casts_; }
  uint64_t wheelCastsKept() const { return wheel_casts_kept_; }

  static const BodySim* SimOf(const Rigidbody* rb);
  // The collider a Bullet object (and compound child index) stands for.
  static ColliderSim* PartAt(const btCollisionObject* o, int index);
  // Pose of a body's object from the simulation.
  static void OriginPose(const BodySim& b, Vector3& pos, Quaternion& rot);
  static void PlaceBody(BodySim& b, Vector3 pos, Quaternion rot, bool keepMotion);

 private:
  // placement
  Rigidbody* FindBody(Collider* c) const;
  void Resolve(ColliderSim& c);
  void Detach(ColliderSim& c, bool rebuildBody);
  void BuildShape(ColliderSim& c, Vector3 scale);
  void AddOwnObject(ColliderSim& c, bool follower);
  void RemoveOwnObject(ColliderSim& c);
  void RebuildBody(BodySim& b);
  void ApplyBodyFlags(BodySim& b);
  void RelativePose(const ColliderSim& c, const Rigidbody* rb, Vector3& pos, Quaternion& rot) const;
  btTransform PartTransform(const BodySim& b, const ColliderSim& c) const;
  void PlaceFollowers(BodySim& b);
  void ReaddAll();
  // Takes the constraints off `b` (before it leaves the world or is rebuilt); they are made
  // again at the next sync.
  void DropJointsOf(const BodySim* b);
  void DropJoint(JointSim& j);
  void SyncJoints();

  // the step
  void UpdateWheels(BodySim& b, float dt);
  void Integrate(BodySim& b, float dt);
  void ClampFastBodies();
  void WriteBack();
  void GatherContacts();
  void DispatchContacts();

  // contacts
  void EndPairsOf(const Collider* c, bool notify);
  void Deliver(const ContactPair& p, int phase);
  void DeliverSide(const ContactPair& p, bool sideA, int phase);
  bool PairLive(const ContactPair& p) const;
  ContactPair* FindPair(uint64_t key) const;
  void IndexPair(ContactPair* p);
  void UnindexPair(const ContactPair* p);
  std::unique_ptr<ContactPair> NewPair();
  void Recycle(std::vector<std::unique_ptr<ContactPair>>& pairs);
  bool Quiet(const Collider* c) const;
  Collision& Scratch(int depth);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  // Shapes replaced while a body's compound may still point at them; freed once bodies are
  // rebuilt.
  struct RetiredShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
  };
  std::vector<RetiredShape> retired_;

  std::vector<BodySim*> bodies_;
  std::vector<ColliderSim*> colliders_;
  std::vector<std::unique_ptr<JointSim>> joints_;
  bool joints_dirty_ = false;
  uint64_t next_serial_ = 1;
  bool structure_dirty_ = false;
  bool refilter_ = false;
  // Goes up whenever colliders are added, removed, rebuilt or a static one moves: what a ray
  // cast before then might meet has changed.
  uint64_t layout_ = 1;
  uint64_t wheel_casts_ = 0;
  uint64_t wheel_casts_kept_ = 0;

  std::vector<std::unique_ptr<ContactPair>> pairs_;
  std::vector<ContactPair*> index_;                  // live pairs sorted by key
  std::vector<std::unique_ptr<ContactPair>> spare_;  // ended pairs kept for reuse
  uint64_t next_pair_serial_ = 1;
  std::vector<std::unique_ptr<ContactPair>> ended_;
  struct PendingEvent {
    int phase;
    uint64_t key;
    uint64_t serial;
    size_t ended;  // index in ended_ for exits
  };
  std::vector<PendingEvent> events_;
  // Pairs ended while callbacks run stay alive until the outermost delivery returns.
  std::vector<std::unique_ptr<ContactPair>> graveyard_;
  std::vector<std::unique_ptr<Collision>> scratch_;  // one per nesting level of callbacks
  int delivering_ = 0;
  int nesting_ = 0;
  const Scene* unloading_ = nullptr;

  // query scratch (kept to avoid allocating per query)
  btCollisionObject query_object_;
  btCollisionObject pair_a_, pair_b_;
  std::vector<Candidate> candidates_;
  std::vector<ColliderSim*> overlaps_;
  std::vector<std::pair<int, BodySim*>> order_;
};

}  // namespace cs::physics_internal

// Ray casts, sphere casts and overlap tests.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "physics_fixture.h"
#include "platform/physics/bullet_block_pool.h"

// Counts heap allocations of this test program and of Bullet, for the no-allocation checks.
namespace {
// Checks what ray casts, sweeps, overlap tests, penetration and collider bounds report about
// simple scenes whose distances can be worked out by hand. The fixture lays a row of boxes along
// +z before each test, and tests that need other shapes build them away from that row. The
// counters below are shared by the whole program, so the allocation tests run their queries once
// to warm up, take a snapshot and compare differences, not totals. The counting backing for Bullet
// is installed during static initialisation, ahead of the tests.
std::atomic<long> g_news{0};
std::atomic<long> g_bullet_allocs{0};
// Relaxed ordering is enough because the counter only has to add up; it does not order any other
// memory.
void* CountedBulletAlloc(size_t n) {
  g_bullet_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void BulletFree(void* p) {
  std::free(p);
}
// Every allocation Bullet asks for, whether the pool serves it or the heap.
long BulletAllocs() {
  // The sum is meaningful as a difference: callers read it before and after a stretch of queries
  // and expect no change.
  return g_bullet_allocs.load() + static_cast<long>(cs::BulletBlockPool::Served());
}
// Bullet's allocations go through the engine's block pool; what the pool takes from the heap
// is counted. Installed before any Bullet object exists.
const bool g_installed = [] {
  cs::BulletBlockPool::SetBacking(CountedBulletAlloc, BulletFree);
  return true;
}();
}  // namespace

// AddressSanitizer owns operator new in its builds; there only Bullet's allocations are counted.
#if defined(__SANITIZE_ADDRESS__)
#define CS_COUNT_NEW 0
#else
// Defined as 0 or 1, not left undefined, so that the tests can use it in an ordinary if.
#define CS_COUNT_NEW 1
// Replaces the global operator for the whole program, not just this file. A size of zero is raised
// to 1 because malloc(0) may return null, which would be reported here as running out of memory,
// while new must return a real pointer.
void* operator new(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Counts for itself instead of forwarding to the single-object form, so that one request adds
// exactly one.
void* operator new[](std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Replaced together with new: the memory comes from malloc, so each form of delete here must hand
// it to free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// The compiler may pick the sized forms when it knows the type; free does not need the size.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

namespace cs::test {
namespace {

// The boxes are 2 wide, 2 high and 1 deep, so their near faces lie half a unit before their
// centres: z = 2.5, 5.5, 9.5 and 13.5. Most distances expected below follow from these numbers, so
// moving or resizing a box means working them out again.
class QueriesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ASSERT_TRUE(g_installed);
    // Along +z from the origin: a trigger at z = 3, a wall on layer 8 at z = 6, a wall on the
    // default layer at z = 10, and a body made of a child collider at z = 14.
    trigger = StaticBox("Trigger", {0, 0, 3}, {2, 2, 1}, true);
    layered = StaticBox("Layered", {0, 0, 6}, {2, 2, 1}, false, 8);
    wall = StaticBox("Wall", {0, 0, 10}, {2, 2, 1});
    cart = Build([] {
      auto* root = GameObject::Create("Cart", Vector3{0, 0, 14});
      auto* rb = root->AddComponent<Rigidbody>();
      // Kinematic, so gravity does not pull the cart out of the row in tests that step the
      // simulation.
      rb->set_isKinematic(true);
      // The collider sits on a child, while the body is on the root, so a hit can show whether
      // collider and body are told apart.
      auto* part = GameObject::Create("Panel", root->transform());
      part->AddComponent<BoxCollider>()->set_size({2, 2, 1});
      return rb;
    });
  }

  GameObject* trigger = nullptr;
  GameObject* layered = nullptr;
  GameObject* wall = nullptr;
  Rigidbody* cart = nullptr;
};

TEST_F(QueriesTest, RaycastReportsTheNearestHitWithItsDetails) {
  RaycastHit hit;
  // The distance is in world units, not in multiples of the direction: with a direction of length
  // 2 the face at z = 2.5 is still 2.5 away, not 1.25.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));       // direction need not be unit
  EXPECT_EQ(hit.collider, trigger->GetComponent<BoxCollider>());  // triggers count by default
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, trigger->transform());

  struct Case {
    const char* what;
    float maxDistance;
    int mask;
    QueryTriggerInteraction q;
    const char* expected;  // nullptr: no hit
  };
  // Each reach is chosen against a near face: 2.0 stops before the trigger's 2.5 and 9.4 just
  // before the wall's 9.5. The mask 1 << 0 leaves out layer 8, and the wall then hides the panel
  // behind it.
  const Case cases[] = {
      {"too short", 2.0f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, nullptr},
      {"ignore triggers", Mathf::Infinity, Physics::AllLayers, QueryTriggerInteraction::Ignore,
       "Layered"},
      {"mask out layer 8", Mathf::Infinity, ~(1 << 8), QueryTriggerInteraction::Ignore, "Wall"},
      {"only layer 8", Mathf::Infinity, 1 << 8, QueryTriggerInteraction::Collide, "Layered"},
      {"body part", Mathf::Infinity, 1 << 0, QueryTriggerInteraction::Ignore, "Wall"},
      {"ends before the wall", 9.4f, 1 << 0, QueryTriggerInteraction::Ignore, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, c.maxDistance, c.mask, c.q);
    EXPECT_EQ(got, c.expected != nullptr) << c.what;
    // EXPECT_EQ does not end the test on a mismatch, so this guard keeps a missed ray from reading
    // a collider that was not set.
    if (got && c.expected) {
      EXPECT_EQ(h.collider->gameObject()->name(), c.expected) << c.what;
    }
  }

  // A hit on a body's child collider names the collider, the body and the body's transform.
  RaycastHit back;
  // Looking back from z = 20, the ray meets the panel's far face at 14.5, hence 5.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, back));
  EXPECT_EQ(back.collider->gameObject()->name(), "Panel");
  EXPECT_EQ(back.rigidbody, cart);
  EXPECT_EQ(back.transform, cart->transform());
  EXPECT_NEAR(back.distance, 5.5f, 1e-3f);

  // The global switch decides for UseGlobal; "Ignore Raycast" is out of the default mask.
  Physics::queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Layered");
  // The switch is static, so it is put back and does not carry over into later queries.
  Physics::queriesHitTriggers = true;
  // With this box out of the default mask and the trigger inactive, the wall is the nearest
  // candidate left. No step runs in between, so the query itself has to notice both changes.
  layered->set_layer(LayerMask::IgnoreRaycast);
  trigger->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
  // A zero direction gives no ray to follow and counts as a miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueriesTest, RaycastAllListsEveryColliderNearestFirst) {
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  // Must be fatal, since the loop below indexes four entries.
  ASSERT_EQ(hits.size(), 4u);
  const char* order[] = {"Trigger", "Layered", "Wall", "Panel"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(hits[i].collider->gameObject()->name(), order[i]);
  EXPECT_NEAR(hits[3].distance, 13.5f, 1e-3f);
  std::array<RaycastHit, 2> buffer;
  // Three solid colliders lie on the ray but the buffer holds two: the result is the number
  // written, not the number found.
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 100.0f, Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore),
            2);
  EXPECT_EQ(buffer[0].collider->gameObject()->name(), "Layered");
  // The second argument is an end point, not a direction; 5.6 and 5.4 lie on either side of the
  // face at 5.5.
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 5.6f}, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 5.4f}, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
}

TEST_F(QueriesTest, SphereCastMeetsFacesOneRadiusEarly) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, Mathf::Infinity,
                                  Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Layered");
  // The distance is how far the centre travels, 5.5 - 0.5 = 5.0, while the point lies on the face
  // itself.
  EXPECT_NEAR(hit.distance, 5.0f, 0.02f);
  EXPECT_NEAR(hit.point.z, 5.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
  // Passing beside an edge misses, a fat sphere does not.
  EXPECT_FALSE(Physics::SphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}, hit));
  // The boxes end at x = 1, which leaves 0.6 to the centre at 1.6: a radius of 0.5 passes, 0.7
  // touches.
  EXPECT_TRUE(Physics::SphereCast({1.6f, 0, 0}, 0.7f, {0, 0, 1}, hit));

  // The buffer form: what the sphere starts in has distance 0, point zero, normal against
  // the direction; then the rest, nearest first, as many as fit.
  std::array<RaycastHit, 8> buf;
  // The sphere covers z = 2.3 to 3.3 and so starts inside the trigger, which begins at 2.5. The
  // next face is 5.5 - 0.5 - 2.8 = 2.2 away.
  int n = Physics::SphereCastNonAlloc({0, 0, 2.8f}, 0.5f, {0, 0, 1}, buf);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(buf[0].collider->gameObject()->name(), "Trigger");
  EXPECT_EQ(buf[0].distance, 0.0f);
  EXPECT_EQ(buf[0].point.z, 0.0f);
  EXPECT_NEAR(buf[0].normal.z, -1.0f, 1e-6f);
  EXPECT_EQ(buf[1].collider->gameObject()->name(), "Layered");
  EXPECT_NEAR(buf[1].distance, 2.2f, 0.02f);
  EXPECT_EQ(buf[3].rigidbody, cart);
  std::array<RaycastHit, 2> small;
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 2.8f}, 0.5f, {0, 0, 1}, small), 2);
  // The single form ignores the trigger it starts in.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 2.8f}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Layered");
  // Capsules sweep too.
  EXPECT_TRUE(Physics::CapsuleCast({0, -3, 0}, {0, 3, 0}, 0.3f, {0, 0, 1}, hit, 20.0f, 1 << 0,
                                   QueryTriggerInteraction::Ignore));
  // The mask skips layer 8, so the wall stops the capsule at 9.5 - 0.3.
  EXPECT_NEAR(hit.distance, 9.2f, 0.02f);
}

TEST_F(QueriesTest, OverlapTestsFindWhatTouchesTheSphere) {
  // Sorts the names so that the comparisons do not depend on the order in which overlaps are
  // found.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject()->name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4.5f}, 1.1f)),
            (std::vector<std::string>{"Layered", "Trigger"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4.5f}, 1.1f, Physics::AllLayers,
                                         QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Layered"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4.5f}, 1.1f, ~(1 << 8))),
            (std::vector<std::string>{"Trigger"}));
  // The centre is 1.0 from both the trigger's back face at 3.5 and the layered box's front at 5.5,
  // so 1.1 touches both and 0.9 neither.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 4.5f}, 0.9f).empty());
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 14}, 0.1f)), (std::vector<std::string>{"Panel"}));

  std::array<Collider*, 1> one{};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 4.5f}, 1.1f, one), 1);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 10}, 0.2f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 8}, 0.2f));
  // The second argument holds half extents: 8 ± 1.6 spans 6.4 to 9.6 and just reaches the faces at
  // 6.5 and 9.5. Read as a full size it would touch nothing.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 8}, {1, 1, 1.6f})),
            (std::vector<std::string>{"Layered", "Wall"}));
}

TEST_F(QueriesTest, BufferQueriesDoNotAllocateOnceWarm) {
  std::array<RaycastHit, 32> hits;
  std::array<Collider*, 32> found;
  // Writes only into arrays that live outside the lambda, so the test's own code adds no
  // allocations to the count.
  auto run = [&] {
    Physics::SphereCastNonAlloc({0, 0, 2.8f}, 0.5f, {0, 0, 1}, hits, 30.0f);
    Physics::OverlapSphereNonAlloc({0, 0, 4.5f}, 1.1f, found);
    Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits);
    RaycastHit hit;
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
  };
  Steps(2);
  // The first round may allocate while working storage grows; the snapshot has to come after it.
  run();
  long news = g_news.load(), bullet = BulletAllocs();
  for (int i = 0; i < 100; ++i) run();
  // Without the replaced operators g_news stays at zero, so the check would prove nothing.
  if (CS_COUNT_NEW) {
    EXPECT_EQ(g_news.load() - news, 0);
  }
  EXPECT_EQ(BulletAllocs() - bullet, 0);
}

// The left box covers x = 18.25 to 19.75 and the right one 20.25 to 21.75, which leaves a gap of
// 0.5 around x = 20. A sphere of radius 0.2 there fits in the gap and 0.4 touches both, so testing
// the body's overall bounds would give wrong answers.
TEST_F(QueriesTest, QueriesStartingAtABodyOfManyPartsFindThePartAndDoNotAllocate) {
  // A car-like body of two boxes side by side; queries that start touching it are what a
  // traffic car's look-ahead does when it closes up to the car in front.
  Build([] {
    auto* root = GameObject::Create("Van", Vector3{20, 0, 0});
    root->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* left = GameObject::Create("Left", root->transform());
    left->transform()->set_localPosition({-1, 0, 0});
    left->AddComponent<BoxCollider>()->set_size({1.5f, 1, 4});
    auto* right = GameObject::Create("Right", root->transform());
    right->transform()->set_localPosition({1, 0, 0});
    right->AddComponent<BoxCollider>()->set_size({1.5f, 1, 4});
    return root;
  });
  Steps(2);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject()->name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({21.5f, 0, 0}, 0.3f)),
            (std::vector<std::string>{"Right"}));
  EXPECT_EQ(names(Physics::OverlapSphere({20, 0, 0}, 0.2f)), (std::vector<std::string>{}))
      << "the gap between the parts";
  EXPECT_EQ(names(Physics::OverlapSphere({20, 0, 0}, 0.4f)),
            (std::vector<std::string>{"Left", "Right"}));
  EXPECT_EQ(names(Physics::OverlapBox({18.5f, 0, 2.2f}, {0.3f, 0.3f, 0.3f})),
            (std::vector<std::string>{"Left"}));
  // A cast that starts inside one part reports it at distance 0 and does not stop there.
  std::array<RaycastHit, 8> hits;
  // The sweep starts inside the left box and meets the right one after 20.25 - 0.3 - 19 = 0.95.
  int n = Physics::SphereCastNonAlloc({19, 0, 1}, 0.3f, {1, 0, 0}, hits, 5.0f);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "Left");
  EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[1].collider->gameObject()->name(), "Right");
  EXPECT_NEAR(hits[1].distance, 0.95f, 0.05f);

  std::array<Collider*, 8> found;
  // The second cast starts in front of the van and is wider than the gap, so it runs into both
  // parts. These casts overwrite hits, so the checks on its contents come first.
  auto run = [&] {
    Physics::SphereCastNonAlloc({19, 0, 1}, 0.3f, {1, 0, 0}, hits, 5.0f);
    Physics::SphereCastNonAlloc({20, 0, -3}, 0.6f, {0, 0, 1}, hits, 9.0f);
    Physics::OverlapSphereNonAlloc({20, 0, 0}, 0.4f, found);
  };
  run();
  long news = g_news.load(), bullet = BulletAllocs();
  for (int i = 0; i < 100; ++i) run();
  if (CS_COUNT_NEW) {
    EXPECT_EQ(g_news.load() - news, 0);
  }
  EXPECT_EQ(BulletAllocs() - bullet, 0);
}

TEST_F(QueriesTest, PenetrationSaysHowToPushOut) {
  // The walker stands at x = 40, but the query works with the poses passed in, so the body need
  // not be moved to the wall.
  CapsuleCollider* body = Build([] {
    auto* g = GameObject::Create("Walker", Vector3{40, 0, 0});
    auto* c = g->AddComponent<CapsuleCollider>();
    c->set_radius(0.5f);
    c->set_height(2.0f);
    return c;
  });
  Collider* w = wall->GetComponent<BoxCollider>();
  Vector3 dir;
  float dist = 0.0f;
  // The wall faces z = 9.5; a capsule of radius 0.5 centred at z = 9.7 reaches 0.7 m past it.
  ASSERT_TRUE(Physics::ComputePenetration(body, {0, 0, 9.7f}, Quaternion::identity(), w,
                                          wall->transform()->position(),
                                          wall->transform()->rotation(), dir, dist));
  EXPECT_NEAR(dir.z, -1.0f, 1e-3f);
  EXPECT_NEAR(dist, 0.7f, 0.01f);
  // From z = 8.0 the capsule reaches only 8.5, a full unit short of the wall.
  EXPECT_FALSE(Physics::ComputePenetration(body, {0, 0, 8.0f}, Quaternion::identity(), w,
                                           wall->transform()->position(),
                                           wall->transform()->rotation(), dir, dist));
}

TEST_F(QueriesTest, QueriesSeeCollidersCreatedThisFrame) {
  // Placed behind the origin, away from the row, and queried without a step in between.
  StaticBox("Fresh", {0, 0, -5}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Fresh");
}

TEST_F(QueriesTest, MeshCollidersAreHitAndCarryBodies) {
  // A 20 m square of two triangles at y = -3, away from the row of boxes.
  Build([] {
    auto* g = GameObject::Create("Road", Vector3{50, -3, 0});
    g->AddComponent<MeshCollider>()->SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    return g;
  });
  RaycastHit hit;
  // The ray drops from y = 5 to the mesh at y = -3, beside the diagonal that the two triangles
  // share.
  ASSERT_TRUE(Physics::Raycast({52, 5, 1}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Road");
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  // Accepts either sign, so the test does not fix which side of the triangles the normal points
  // to.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-3f);
  // Lands on the shared diagonal, so the seam has to carry it too. It rests one radius above the
  // mesh: -3 + 0.5 = -2.5.
  Rigidbody* ball = Sphere("Ball", {50, 0, 0});
  Steps(100);
  EXPECT_NEAR(ball->transform()->position().y, -2.5f, 0.03f);
}

TEST_F(QueriesTest, ShapesFollowSizeCentreDirectionAndScale) {
  struct Case {
    const char* what;
    // A std::function rather than a plain function pointer, because the lambdas return different
    // collider types that convert to Collider*.
    std::function<Collider*(GameObject*)> make;
    Vector3 scale;
    Vector3 min, max;  // world bounds for an object at (100, 0, 0)
  };
  // Scale applies to the centre as well as the size: in the scaled box the offset 1 becomes 2 and
  // the half width 0.5 becomes 1, giving 101 to 103. A sphere takes the largest factor, here 3, on
  // all axes. A capsule's height includes its round ends, so 4 along x gives 98 to 102.
  const Case cases[] = {
      {"box",
       [](GameObject* g) {
         auto* b = g->AddComponent<BoxCollider>();
         b->set_size({2, 4, 6});
         b->set_center({1, 0, 0});
         return b;
       },
       {1, 1, 1},
       {100, -2, -3},
       {102, 2, 3}},
      {"scaled box",
       [](GameObject* g) {
         auto* b = g->AddComponent<BoxCollider>();
         b->set_center({1, 0, 0});
         return b;
       },
       {2, 3, 4},
       {101, -1.5f, -2},
       {103, 1.5f, 2}},
      {"sphere",
       [](GameObject* g) {
         auto* s = g->AddComponent<SphereCollider>();
         s->set_radius(1);
         return s;
       },
       {1, 3, 2},
       {97, -3, -3},
       {103, 3, 3}},
      {"capsule along x",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->set_radius(0.5f);
         c->set_height(4);
         c->set_direction(0);
         return c;
       },
       {1, 1, 1},
       {98, -0.5f, -0.5f},
       {102, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    Collider* col = Build([&] {
      auto* g = GameObject::Create("Shape", Vector3{100, 0, 0});
      g->transform()->set_localScale(c.scale);
      return c.make(g);
    });
    // No step runs here, so the new object's pose and scale are brought over explicitly before its
    // bounds are read.
    Physics::SyncTransforms();
    Vector3 lo, hi;
    ASSERT_TRUE(col->GetBounds(lo, hi)) << c.what;
    EXPECT_NEAR(lo.x, c.min.x, 0.01f) << c.what;
    EXPECT_NEAR(lo.y, c.min.y, 0.01f) << c.what;
    EXPECT_NEAR(lo.z, c.min.z, 0.01f) << c.what;
    EXPECT_NEAR(hi.x, c.max.x, 0.01f) << c.what;
    EXPECT_NEAR(hi.y, c.max.y, 0.01f) << c.what;
    EXPECT_NEAR(hi.z, c.max.z, 0.01f) << c.what;
    // Removed at once, so that each case has the spot at x = 100 to itself.
    engine->DestroyImmediate(col->gameObject());
  }
}

}  // namespace
}  // namespace cs::test

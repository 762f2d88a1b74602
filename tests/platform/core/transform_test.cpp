/*
 * Checks that a transform's world pose agrees with the local poses of its ancestors, after single
 * changes and after long random runs of them. Early tests compare with values worked out by hand;
 * later ones compare with the Walk functions, which recompute the pose from the root down or the
 * node up using local values alone. Since transforms keep their world pose between reads, the
 * later tests read before and after a change, so that a copy not refreshed shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public test::EngineFixture {};

TEST_F(TransformTest, HierarchyComposesPositionRotationAndScale) {
  auto* p = GameObject::Create("P")->transform();
  auto* c = GameObject::Create("C", p)->transform();
  p->set_position({10, 0, 0});
  p->set_rotation(Quaternion::Euler(0, 90, 0));
  p->set_localScale({2, 2, 2});
  c->set_localPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0), then
  // moved by the parent's (10, 0, 0).
  ExpectNear(c->position(), {12, 0, 0});
  ExpectNear(c->forward(), Vector3::right());
  ExpectNear(p->TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(p->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectNear(p->TransformDirection(Vector3::forward()), Vector3::right());
  ExpectNear(p->InverseTransformDirection(Vector3::right()), Vector3::forward());
  // A vector takes scale and rotation but no position, hence length 2; the direction above leaves
  // the scale out as well and keeps length 1.
  ExpectNear(p->TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});

  c->set_position({0, 5, 0});
  ExpectNear(c->position(), {0, 5, 0});
  c->set_rotation(Quaternion::identity());
  ExpectNear(c->forward(), Vector3::forward());
  // The world rotation is identity under a parent turned by 90, so the local turn is -90 degrees,
  // reported as 270.
  ExpectNear(c->localEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  auto* a = GameObject::Create("A")->transform();
  auto* b = GameObject::Create("B")->transform();
  a->set_position({5, 0, 0});
  a->set_rotation(Quaternion::Euler(0, 90, 0));
  b->set_position({1, 2, 3});
  b->SetParent(a, true);
  ExpectNear(b->position(), {1, 2, 3});
  ExpectNear(b->forward(), Vector3::forward());
  b->SetParent(nullptr);
  // SetParent without its second argument keeps the world pose, as passing true does.
  ExpectNear(b->position(), {1, 2, 3});
  b->SetParent(a, false);
  ExpectNear(b->localPosition(), {1, 2, 3});
  ExpectNear(b->position(), a->TransformPoint({1, 2, 3}));
  // No cycles.
  a->SetParent(b);
  // b is already a child of a, so hanging a under b would close a loop. The call is refused and
  // the tree stays as it was.
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->root(), a);
  EXPECT_TRUE(b->IsChildOf(a));
}

TEST_F(TransformTest, RotateTranslateLookAtRotateAround) {
  auto* t = GameObject::Create("T")->transform();
  t->Rotate({0, 90, 0});
  t->Translate({0, 0, 2});  // local forward is now world right
  ExpectNear(t->position(), {2, 0, 0});
  // The target lies straight along world z from (2, 0, 0), so this undoes the 90 degree turn.
  t->LookAt({2, 0, 10});
  ExpectNear(t->forward(), Vector3::forward());
  t->RotateAround({0, 0, 0}, Vector3::up(), 90);
  // A quarter turn about y takes +x to -z, so (2, 0, 0) swings round the origin to (0, 0, -2).
  ExpectNear(t->position(), {0, 0, -2});
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
  struct Flag : Behaviour {
    bool on = false;
    void OnEnable() override { on = true; }
    void OnDisable() override { on = false; }
  };
  auto* off = GameObject::Create("Off");
  off->SetActive(false);
  auto* f = GameObject::Create("F")->AddComponent<Flag>();
  EXPECT_TRUE(f->on);
  // The object's own active flag is not touched; it is disabled because its new parent is
  // inactive, and enabled again once that parent is activated. Both take effect without a frame.
  f->transform()->SetParent(off->transform());
  EXPECT_FALSE(f->on);
  off->SetActive(true);
  EXPECT_TRUE(f->on);
}

// The world pose worked out from the local poses alone, parent by parent: what a transform that
// keeps no copy of its world pose would answer.
Vector3 WalkPoint(const Transform* t, Vector3 p) {
  // `p` starts in t's own space, and each round scales, rotates and moves it into the space of the
  // next parent up. To get a transform's own position, pass its parent and its localPosition; with
  // a null parent the point comes back unchanged.
  for (; t; t = t->parent())
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
  return p;
}
Quaternion WalkRotation(const Transform* t) {
  if (!t->parent()) return t->localRotation();
  // Normalized at each level so that rounding does not build up along the chain.
  return (WalkRotation(t->parent()) * t->localRotation()).normalized();
}
Vector3 WalkScale(const Transform* t) {
  // The scales are multiplied axis by axis and the rotations between them are ignored, which is
  // what lossyScale is expected to answer.
  return t->parent() ? Vector3::Scale(WalkScale(t->parent()), t->localScale()) : t->localScale();
}
void ExpectSameRotation(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f);
}

TEST_F(TransformTest, WorldPoseFollowsEveryKindOfChange) {
  // Each case reads the world pose first (so it is kept), changes something above or at the
  // transform, and reads again.
  struct Case {
    const char* what;
    // A plain function pointer, so the case lambdas cannot capture anything and get the four
    // transforms as arguments.
    void (*change)(Transform* grand, Transform* parent, Transform* child, Transform* other);
  };
  const Case cases[] = {
      {"move the grandparent",
       [](Transform* g, Transform*, Transform*, Transform*) {
         g->set_position({4, 1, -2});
       }},
      {"turn the parent",
       [](Transform*, Transform* p, Transform*, Transform*) {
         p->Rotate({0, 45, 10});
       }},
      {"scale the grandparent",
       [](Transform* g, Transform*, Transform*, Transform*) {
         g->set_localScale({2, 1, 3});
       }},
      {"set the child's local pose",
       [](Transform*, Transform*, Transform* c, Transform*) {
         c->set_localPosition({0, 2, 5});
         c->set_localEulerAngles({0, 30, 0});
       }},
      {"reparent keeping the local pose",
       [](Transform*, Transform*, Transform* c, Transform* o) { c->SetParent(o, false); }},
      {"reparent keeping the world pose, then move the new parent",
       [](Transform*, Transform*, Transform* c, Transform* o) {
         c->SetParent(o, true);
         o->Translate({0, 0, 3});
       }},
      {"move the parent under another",
       [](Transform*, Transform* p, Transform*, Transform* o) { p->SetParent(o, false); }},
      {"detach",
       [](Transform*, Transform*, Transform* c, Transform*) { c->SetParent(nullptr, false); }},
      {"move the parent twice between reads",
       [](Transform*, Transform* p, Transform*, Transform*) {
         p->set_localPosition({1, 0, 0});
         p->set_localPosition({-3, 0, 7});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new tree for each case, G over P over C with O standing apart, so that changes from one
    // case do not carry into the next.
    auto* g = GameObject::Create("G", Vector3{1, 0, 0})->transform();
    auto* p = GameObject::Create("P", g)->transform();
    auto* c = GameObject::Create("C", p)->transform();
    auto* o = GameObject::Create("O", Vector3{-5, 2, 0})->transform();
    p->set_localPosition({0, 0, 2});
    p->set_localRotation(Quaternion::Euler(0, 90, 0));
    c->set_localPosition({1, 0, 0});
    o->set_rotation(Quaternion::Euler(20, 0, 0));
    (void)c->position();
    (void)c->InverseTransformPoint({1, 1, 1});
    // Taken after the reads above, so a difference later on comes from the change itself.
    uint32_t seen = c->poseChanges();
    k.change(g, p, c, o);
    // Only that the counter moved is checked, not by how much, since some cases make two changes.
    EXPECT_NE(c->poseChanges(), seen);
    ExpectNear(c->position(), WalkPoint(c->parent(), c->localPosition()));
    ExpectSameRotation(c->rotation(), WalkRotation(c));
    ExpectNear(c->lossyScale(), WalkScale(c));
    ExpectNear(c->TransformPoint({1, 2, 3}), WalkPoint(c, {1, 2, 3}));
    ExpectNear(c->InverseTransformPoint(c->TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(c->forward(), WalkRotation(c) * Vector3::forward());
  }
}

TEST_F(TransformTest, ARandomRunOfChangesNeverLeavesAStalePose) {
  // The seed is fixed, so a failing run repeats and the step number reported below leads back to
  // it.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3.0f, 3.0f);
  std::uniform_real_distribution<float> s(0.5f, 2.0f);
  std::vector<Transform*> ts;
  for (int i = 0; i < 12; ++i) ts.push_back(GameObject::Create("T")->transform());
  for (int step = 0; step < 600; ++step) {
    Transform* t = ts[rng() % ts.size()];
    switch (rng() % 7) {
      case 0:
        t->set_localPosition({u(rng), u(rng), u(rng)});
        break;
      case 1:
        t->set_position({u(rng), u(rng), u(rng)});
        break;
      case 2:
        t->set_rotation(Quaternion::Euler(u(rng) * 60, u(rng) * 60, u(rng) * 60));
        break;
      case 3:
        t->set_localScale({s(rng), s(rng), s(rng)});
        break;
      case 4:
        t->Rotate({u(rng) * 30, u(rng) * 30, 0});
        break;
      case 5: {
        // One time in four the new parent is none. Otherwise it may be t itself or one of its
        // descendants, which SetParent has to refuse: the Walk functions follow parent() and would
        // never finish on a loop.
        Transform* p = rng() % 4 == 0 ? nullptr : ts[rng() % ts.size()];
        t->SetParent(p, rng() % 2 == 0);
        break;
      }
      default:
        // A reparent that keeps the world pose must keep what a reader saw before it.
        if (!t->parent()) break;
        t->set_localScale(Vector3::one());
        Vector3 before = t->position();
        t->SetParent(nullptr, true);
        // Looser than the default tolerance, since hundreds of changes let rounding errors grow.
        ExpectNear(t->position(), before, 1e-3f);
        break;
    }
    // Read only some of them, so that some caches are old when the next change comes.
    for (Transform* r : ts) {
      if (rng() % 3 != 0) continue;
      ExpectNear(r->position(), WalkPoint(r->parent(), r->localPosition()), 1e-3f);
      ExpectSameRotation(r->rotation(), WalkRotation(r));
      ExpectNear(r->lossyScale(), WalkScale(r), 1e-3f);
      // The difference of two mapped points cancels the translation, leaving the scale and
      // rotation that TransformVector applies.
      ExpectNear(r->TransformVector({0, 1, 0}), WalkPoint(r, {0, 1, 0}) - WalkPoint(r, {0, 0, 0}),
                 1e-3f);
    }
    // Stops at the first bad step, because one wrong pose would spread into later steps and bury
    // the cause.
    if (HasFailure()) {
      ADD_FAILURE() << "after step " << step;
      return;
    }
  }
}

TEST_F(TransformTest, InverseOfAZeroScaleLeavesThatAxisAlone) {
  auto* p = GameObject::Create("P")->transform();
  auto* c = GameObject::Create("C", p)->transform();
  p->set_localScale({0, 2, 2});
  // y and z are divided by 2, giving 2 and 3; x has scale 0 and passes through as 3 instead of
  // being divided.
  ExpectNear(p->InverseTransformPoint({3, 4, 6}), {3, 2, 3});
  ExpectNear(p->InverseTransformVector({3, 4, 6}), {3, 2, 3});
  // A child placed in world space under it still lands where it was put on the other axes.
  c->set_position({0, 4, 6});
  // Anything under this parent has world x 0, so a target with x 0 can be reached exactly; 4 and 6
  // halve to 2 and 3.
  ExpectNear(c->localPosition(), {0, 2, 3});
  ExpectNear(c->position(), {0, 4, 6});
  p->set_localScale({1, 1, 1});
  // At scale 1 the world position equals the local one, which shows that the local values were
  // kept and the world pose was worked out again.
  ExpectNear(c->position(), {0, 2, 3});
}

}  // namespace
}  // namespace cs

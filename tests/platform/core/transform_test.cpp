#include <gtest/gtest.h>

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
  ExpectNear(c->position(), {12, 0, 0});
  ExpectNear(c->forward(), Vector3::right());
  ExpectNear(p->TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(p->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectNear(p->TransformDirection(Vector3::forward()), Vector3::right());
  ExpectNear(p->InverseTransformDirection(Vector3::right()), Vector3::forward());
  ExpectNear(p->TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});

  c->set_position({0, 5, 0});
  ExpectNear(c->position(), {0, 5, 0});
  c->set_rotation(Quaternion::identity());
  ExpectNear(c->forward(), Vector3::forward());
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
  ExpectNear(b->position(), {1, 2, 3});
  b->SetParent(a, false);
  ExpectNear(b->localPosition(), {1, 2, 3});
  ExpectNear(b->position(), a->TransformPoint({1, 2, 3}));
  // No cycles.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->root(), a);
  EXPECT_TRUE(b->IsChildOf(a));
}

TEST_F(TransformTest, RotateTranslateLookAtRotateAround) {
  auto* t = GameObject::Create("T")->transform();
  t->Rotate({0, 90, 0});
  t->Translate({0, 0, 2});  // local forward is now world right
  ExpectNear(t->position(), {2, 0, 0});
  t->LookAt({2, 0, 10});
  ExpectNear(t->forward(), Vector3::forward());
  t->RotateAround({0, 0, 0}, Vector3::up(), 90);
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
  f->transform()->SetParent(off->transform());
  EXPECT_FALSE(f->on);
  off->SetActive(true);
  EXPECT_TRUE(f->on);
}

}  // namespace
}  // namespace cs

#pragma once
// Small builders shared by the procedural models (vehicles, animals, zombies, props): a child
// object at a local pose, a coloured shape, the two together, and a wheel collider with its
// drawn tyre.

#include <string>

#include "platform/core/game_object.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/physics/wheel_collider.h"

namespace cs::parts {

inline constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1.0f};

inline GameObject* Child(GameObject& parent, const std::string& name, Vector3 local,
                         Quaternion rotation = Quaternion::identity()) {
  auto* go = GameObject::Create(name, parent.transform());
  go->transform()->set_localPosition(local);
  go->transform()->set_localRotation(rotation);
  return go;
}

inline ShapeRenderer* Shape(GameObject& on, PrimitiveType p, Vector3 size, Color color,
                            Vector3 center = {}) {
  auto* s = on.AddComponent<ShapeRenderer>();
  s->primitive = p;
  s->size = size;
  s->color = color;
  s->center = center;
  return s;
}

// An empty child at a local pose given in Euler degrees: a joint other parts hang from.
inline GameObject* Pivot(GameObject& parent, const std::string& name, Vector3 at,
                         Vector3 euler = {}) {
  return Child(parent, name, at, Quaternion::Euler(euler));
}

// A drawn part below `parent` at a local pose (Euler degrees).
inline GameObject* Part(GameObject& parent, const std::string& name, Vector3 at, Vector3 euler,
                        PrimitiveType p, Vector3 size, Color color, Vector3 center = {}) {
  GameObject* go = Pivot(parent, name, at, euler);
  Shape(*go, p, size, color, center);
  return go;
}

// A wheel collider at `at` below the root, and "<name>Model" with the tyre (a cylinder turned
// onto the axle) that the vehicle's controller turns to the wheel's pose.
inline WheelCollider* Wheel(GameObject& root, const std::string& name, Vector3 at, float radius,
                            Transform** model) {
  auto* mount = Child(root, name, at);
  auto* w = mount->AddComponent<WheelCollider>();
  w->set_radius(radius);
  w->set_suspensionDistance(0.2f);
  w->set_mass(20.0f + radius * 20.0f);
  auto* drawn = Child(root, name + "Model", at);
  auto* tyre = Child(*drawn, "Tyre", {}, Quaternion::Euler(0, 0, 90));
  Shape(*tyre, PrimitiveType::Cylinder, Vector3(radius * 2, 0.13f, radius * 2), kTyre);
  *model = drawn->transform();
  return w;
}

}  // namespace cs::parts

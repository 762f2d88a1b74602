#pragma once
// Templates (what other engines call prefabs): functions that fill a new root object with
// components and children. Registered by path ("Vehicles/Tank"); Instantiate builds a copy
// named "<name>(Clone)".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace cs {

class GameObject;
class Transform;

struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

TemplateRef MakeTemplate(std::string name, std::function<void(GameObject& root)> build);

class Resources {
 public:
  static void Register(const std::string& path, TemplateRef t);
  static void Register(const std::string& path, std::function<void(GameObject& root)> build);
  // Empty when nothing is registered under the path.
  static TemplateRef Load(std::string_view path);
  static std::vector<std::string> Paths(std::string_view folder = "");
  static void Clear();
};

GameObject* Instantiate(const TemplateRef& t, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, Transform* parent);

}  // namespace cs

/*
 * Maps paths to shared templates and builds objects from them. Instantiate creates a root, places
 * it and runs the template's build function on it, all between the engine's BeginBuild and
 * EndBuild.
 */
#include "platform/core/resources.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {
namespace {
std::map<std::string, TemplateRef, std::less<>>& Registry() {
  static std::map<std::string, TemplateRef, std::less<>> r;
  return r;
}
}  // namespace

TemplateRef MakeTemplate(std::string name, std::function<void(GameObject& root)> build) {
  return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}

void Resources::Register(const std::string& path, TemplateRef t) {
  // Registering a path again replaces its entry; a TemplateRef loaded earlier keeps the old
  // template alive.
  Registry()[path] = std::move(t);
}

void Resources::Register(const std::string& path, std::function<void(GameObject& root)> build) {
  // The last path segment becomes the name: in "Vehicles/Tank" the slash is at 8, so substr(9)
  // gives "Tank". Without a slash the whole path is used.
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  Register(path, MakeTemplate(name, std::move(build)));
}

TemplateRef Resources::Load(std::string_view path) {
  auto it = Registry().find(path);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::string> Resources::Paths(std::string_view folder) {
  std::vector<std::string> out;
  // A plain prefix test: "Veh" also matches "Vehicles/Tank", and an empty folder matches every
  // path.
  for (auto& [p, t] : Registry())
    if (p.compare(0, folder.size(), folder) == 0) out.push_back(p);
  return out;
}

void Resources::Clear() {
  Registry().clear();
}

GameObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  if (!t) {
    Log::Error("Instantiate: the template is missing");
    return nullptr;
  }
  Engine& e = Engine::Current();
  e.BeginBuild();
  GameObject* go = GameObject::Create(t->name + "(Clone)", parent);
  // Placed before build runs, so the build function can already read the root's pose.
  go->transform()->set_position(position);
  go->transform()->set_rotation(rotation);
  if (t->build) t->build(*go);
  e.EndBuild();
  return go;
}

GameObject* Instantiate(const TemplateRef& t, Transform* parent) {
  if (!t) return Instantiate(t, Vector3{}, Quaternion{}, parent);
  Vector3 p = parent ? parent->position() : Vector3{};
  Quaternion q = parent ? parent->rotation() : Quaternion{};
  return Instantiate(t, p, q, parent);
}

}  // namespace cs

/*
 * Implements scene objects, their components and the scene that owns them, and passes scheduling
 * work to the current Engine. A scene keeps its objects in one flat list; the hierarchy lives in
 * the transforms, so active state and upward messages are found by walking parent links. State
 * changes are stored first and reported to the engine afterwards. Messages sent by name end in the
 * handler table that each behaviour fills with RegisterHandler.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace cs {

// The transform is components_[0], so the destructor, popping from the back, leaves it for last.
// It is linked by hand instead of through Attach, so no OnComponentAdded is sent for it.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  transform_->game_object_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go before the transform they may still look at.
  while (components_.size() > 1) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Current();
  // A parent's scene wins over the target scene, so a child is owned by the same scene as its
  // parent even while another is being built.
  Scene& s =
      parent && parent->gameObject()->scene() ? *parent->gameObject()->scene() : e.targetScene();
  return s.CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Create(std::string name, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  GameObject* go = Create(std::move(name), parent);
  go->transform()->set_position(position);
  go->transform()->set_rotation(rotation);
  return go;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  return Engine::Current().Find(nameOrPath);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  // The active scene is searched before the persistent one. Objects waiting for deferred
  // destruction are still listed, hence the destroy_pending_ test.
  for (Scene* s : Engine::Current().scenes())
    for (auto& go : s->objects())
      if (go->tag_ == tag && go->activeInHierarchy() && !go->destroy_pending_) return go.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : Engine::Current().scenes())
    for (auto& go : s->objects())
      if (go->tag_ == tag && go->activeInHierarchy() && !go->destroy_pending_)
        out.push_back(go.get());
  return out;
}

// Worked out on each call by walking up: one inactive ancestor switches off the whole branch below
// it.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g;) {
    if (!g->active_self_) return false;
    Transform* p = g->transform_->parent();
    g = p ? p->gameObject() : nullptr;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_self_ == on) return;
  // The effective state is compared, not the flag. Under an inactive parent, SetActive(false) goes
  // from false to false: the flag is stored, but the engine is not told.
  bool was = activeInHierarchy();
  active_self_ = on;
  if (was != activeInHierarchy() && Engine::HasCurrent()) Engine::Current().OnActiveChanged(this);
}

// wasActive must be read before the parent link changes, as it is compared with the state under
// the new parent.
void GameObject::OnParentChanged(bool wasActive) {
  if (wasActive != activeInHierarchy() && Engine::HasCurrent())
    Engine::Current().OnActiveChanged(this);
}

// Owner, callback mask and list entry are in place before the engine is told, so code run from
// OnComponentAdded can already find this component on its object.
void GameObject::Attach(std::unique_ptr<Component> c, uint8_t mask) {
  Component* raw = c.get();
  raw->game_object_ = this;
  if (raw->IsBehaviour()) static_cast<Behaviour*>(raw)->callbacks_ = mask;
  components_.push_back(std::move(c));
  if (Engine::HasCurrent()) Engine::Current().OnComponentAdded(raw);
}

namespace {
void WarnNoReceiver(const char* kind, std::string_view name, const GameObject& go) {
  Log::Warning(std::string(kind) + " '" + std::string(name) + "' has no receiver on '" + go.name() +
               "'.");
}
}  // namespace

// An inactive object takes no messages, but enabled_ is not checked, so disabled behaviours still
// get them. The |= does not stop at the first receiver.
bool GameObject::DeliverMessage(std::string_view name, const std::any& arg) {
  if (!activeInHierarchy()) return false;
  bool any = false;
  // A handler may add components: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsBehaviour()) any |= static_cast<Behaviour*>(c)->CallHandler(name, arg);
  }
  return any;
}

bool GameObject::DeliverMessageDown(std::string_view name, const std::any& arg) {
  bool any = DeliverMessage(name, arg);
  // A copy, because a handler below may add, remove or move children during the walk.
  auto children = transform_->children();
  for (Transform* ch : children) any |= ch->gameObject()->DeliverMessageDown(name, arg);
  return any;
}

bool GameObject::SendMessage(std::string_view name, const std::any& arg,
                             SendMessageOptions options) {
  bool any = DeliverMessage(name, arg);
  if (!any && options == SendMessageOptions::RequireReceiver)
    WarnNoReceiver("SendMessage", name, *this);
  return any;
}

bool GameObject::BroadcastMessage(std::string_view name, const std::any& arg,
                                  SendMessageOptions options) {
  bool any = DeliverMessageDown(name, arg);
  if (!any && options == SendMessageOptions::RequireReceiver)
    WarnNoReceiver("BroadcastMessage", name, *this);
  return any;
}

bool GameObject::SendMessageUpwards(std::string_view name, const std::any& arg,
                                    SendMessageOptions options) {
  bool any = false;
  // Each object is tested on its own: an inactive one is skipped while an active parent above it
  // still receives the message.
  for (GameObject* g = this; g;) {
    any |= g->DeliverMessage(name, arg);
    Transform* p = g->transform_->parent();
    g = p ? p->gameObject() : nullptr;
  }
  if (!any && options == SendMessageOptions::RequireReceiver)
    WarnNoReceiver("SendMessageUpwards", name, *this);
  return any;
}

// --- Component ---

Transform* Component::transform() const {
  return game_object_ ? game_object_->transform() : nullptr;
}
// The name and tag calls need an attached component, unlike transform(), which returns null
// without one.
const std::string& Component::name() const {
  return game_object_->name();
}
void Component::set_name(std::string n) {
  game_object_->set_name(std::move(n));
}
const std::string& Component::tag() const {
  return game_object_->tag();
}
bool Component::CompareTag(std::string_view t) const {
  return game_object_->CompareTag(t);
}

// --- Behaviour ---

Behaviour::~Behaviour() = default;

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (Engine::HasCurrent()) Engine::Current().OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// The enabled flag is not tested, so a disabled behaviour on an active object can start a
// sequence. On an inactive object the result is an error line and an empty handle.
SequenceHandle Behaviour::StartSequence(Sequence seq) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Log::Error("a sequence could not be started: '" + name() + "' is inactive");
    return {};
  }
  return Engine::Current().sequences().Start(std::move(seq), this);
}

void Behaviour::StopSequence(SequenceHandle h) {
  Engine::Current().sequences().Stop(h);
}
void Behaviour::StopAllSequences() {
  Engine::Current().sequences().StopAll(this);
}

// Registering a name again replaces its handler. The shared_ptr lets CallHandler keep the running
// function alive through such a replacement.
void Behaviour::RegisterHandler(std::string name, Handler h) {
  handlers_[std::move(name)] = std::make_shared<const Handler>(std::move(h));
}

void Behaviour::RegisterHandler(std::string name, std::function<void()> h) {
  handlers_[std::move(name)] =
      std::make_shared<const Handler>([fn = std::move(h)](const std::any&) { fn(); });
}

bool Behaviour::HasHandler(std::string_view name) const {
  return handlers_.find(name) != handlers_.end();
}

bool Behaviour::CallHandler(std::string_view name, const std::any& arg) {
  auto it = handlers_.find(name);
  if (it == handlers_.end() || !it->second) return false;
  std::shared_ptr<const Handler> fn = it->second;  // the handler may replace itself
  (*fn)(arg);
  return true;
}

void Behaviour::Invoke(std::string_view name, float delay) {
  Engine::Current().Invoke(this, name, delay, 0.0f);
}
void Behaviour::InvokeRepeating(std::string_view name, float delay, float repeat) {
  Engine::Current().Invoke(this, name, delay, repeat);
}
void Behaviour::CancelInvoke() {
  Engine::Current().CancelInvoke(this, {});
}
void Behaviour::CancelInvoke(std::string_view name) {
  Engine::Current().CancelInvoke(this, name);
}
bool Behaviour::IsInvoking() const {
  return Engine::Current().IsInvoking(this, {});
}
bool Behaviour::IsInvoking(std::string_view name) const {
  return Engine::Current().IsInvoking(this, name);
}

// --- Scene ---

Scene::~Scene() {
  // Children before parents is not needed: transforms only hold raw links.
  objects_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->transform()->parent()) out.push_back(go.get());
  return out;
}

// The scene owns the object; callers get a plain pointer. scene_ is set before SetParent, so
// whatever that call triggers already sees it.
GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  raw->scene_ = this;
  objects_.push_back(std::move(go));
  if (parent) {
    raw->transform()->SetParent(parent, false);
  }
  return raw;
}

}  // namespace cs

// Contacts of the physics backend: the pairs gathered after each step and the enter / stay / exit
// callbacks delivered to the behaviours of both sides.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_backend_internal.h"
#include "platform/physics/rigidbody.h"

namespace cs::physics_internal {
namespace {

// Turns Bullet's contact points into one record per collider pair and reports each as enter, stay
// or exit. After a step, GatherContacts marks the pairs still touching, then DispatchContacts
// lists the events and delivers them. pairs_ owns the current records and index_ finds them by
// key. Callbacks may destroy objects and so end pairs midway; ended pairs therefore wait in ended_
// or graveyard_ until no delivery can be using them, and are then reused through spare_.
constexpr int kEnter = 0, kStay = 1, kExit = 2;
// Solid shapes closer than this count as touching (the engine's usual contact offset).
constexpr float kContactOffset = 0.01f;

// A callback may destroy the target or change its component list, so the object and the list size
// are checked again on every turn. Exceptions are caught per behaviour, so one that throws does
// not silence the rest.
template <typename F>
void CallBehaviours(GameObject* target, F&& fn) {
  if (!target) return;
  Ref<GameObject> ref(target);
  for (size_t i = 0;; ++i) {
    GameObject* go = ref.get();
    if (!go || go->IsDestroyPending() || i >= go->components().size()) return;
    Component* c = go->components()[i].get();
    if (!c->IsBehaviour()) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->listensForContacts() || !b->isActiveAndEnabled()) continue;
    try {
      fn(b);
    } catch (const std::exception& e) {
      Log::Exception("contact callback of '" + go->name() + "' threw: " + e.what());
    } catch (...) {
      Log::Exception("contact callback of '" + go->name() + "' threw");
    }
  }
}

}  // namespace

// ------------------------------------------------------------------ contacts

ColliderSim* Backend::PartAt(const btCollisionObject* o, int index) {
  const ObjectTag* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (tag->body) {
    const auto& parts = tag->body->parts;
    if (index >= 0 && index < static_cast<int>(parts.size()))
      return parts[static_cast<size_t>(index)];
    if (parts.size() == 1) return parts[0];
  }
  return nullptr;
}

namespace {
// Velocity going into the step: what a dynamic body was given, what a kinematic body moves at.
Vector3 StepVelocity(const Rigidbody* rb) {
  const BodySim* s = Backend::SimOf(rb);
  if (!s) return {};
  // After the step a dynamic body's velocity already contains the bounce, so the value saved
  // beforehand is used.
  return s->kinematic ? rb->velocity() : s->stepVelocity;
}
}  // namespace

void Backend::GatherContacts() {
  // Pairs not marked again below count as ended in DispatchContacts.
  for (auto& p : pairs_) p->seen = false;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Colliders are looked up per point, since one manifold between two bodies can cover several
      // pairs of parts.
      ColliderSim* c0 = PartAt(o0, pt.m_index0);
      ColliderSim* c1 = PartAt(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trig = c0->trigger || c1->trigger;
      float d = pt.getDistance();
      // Triggers need real overlap, solids only closeness: a gap of 0.005 is a contact for two
      // solids but not for a trigger.
      if (trig ? d > 0.0f : d >= kContactOffset) continue;
      if (!LayersCollide(1u << c0->layer, 1u << c1->layer)) continue;
      // The lower serial becomes side A, so a pair keeps one key whichever order Bullet reports.
      // Serials 9 and 5 give (5 << 32) | 9.
      bool swap = c0->serial > c1->serial;
      ColliderSim* a = swap ? c1 : c0;
      ColliderSim* b = swap ? c0 : c1;
      uint64_t key = (a->serial << 32) | (b->serial & 0xffffffffu);
      ContactPair* p = FindPair(key);
      if (p && p->trigger != trig && !p->seen) {
        // A collider turned into a trigger (or back): the old contact ends, a new one starts.
        UnindexPair(p);
        // The old record stays in pairs_ without an index entry, which is how DispatchContacts
        // knows to send its exit.
        p = nullptr;
      }
      if (!p) {
        std::unique_ptr<ContactPair> fresh = NewPair();
        fresh->key = key;
        fresh->serial = next_pair_serial_++;
        fresh->a = Ref<Collider>(a->owner);
        fresh->b = Ref<Collider>(b->owner);
        fresh->rawA = a->owner;
        fresh->rawB = b->owner;
        fresh->trigger = trig;
        p = fresh.get();
        IndexPair(p);
        pairs_.push_back(std::move(fresh));
      }
      // The first point of a step clears what the last step left; later points of the same pair
      // add to it. Bodies are refreshed too, as a collider can change its body.
      if (!p->seen) {
        p->seen = true;
        p->points.clear();
        p->impulseOnA = {};
        p->bodyA = Ref<Rigidbody>(a->body);
        p->bodyB = Ref<Rigidbody>(b->body);
        p->relativeVelocity = StepVelocity(b->body) - StepVelocity(a->body);
      }
      if (!trig) {
        Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from o1 towards o0
        // After this the normal points from side B towards side A, matching impulseOnA.
        if (swap) normal = -normal;
        ContactPoint cp;
        cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        cp.normal = normal;
        cp.separation = d;
        cp.thisCollider = a->owner;
        cp.otherCollider = b->owner;
        p->points.push_back(cp);
        p->impulseOnA += normal * pt.getAppliedImpulse();
      }
    }
  }
}

// All events are listed before the first callback runs, because callbacks can change pairs_.
// Surviving pairs are packed to the front: if B of A, B, C ends, C moves to slot 1 and the size
// becomes 2.
void Backend::DispatchContacts() {
  events_.clear();
  Recycle(ended_);
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    ContactPair* p = pairs_[r].get();
    bool live = FindPair(p->key) == p;
    if (!p->seen || !live) {
      if (live) UnindexPair(p);
      // An ended pair is no longer in the index, so its event carries its place in ended_ instead.
      events_.push_back({kExit, p->key, p->serial, ended_.size()});
      ended_.push_back(std::move(pairs_[r]));
      continue;
    }
    events_.push_back({p->fresh ? kEnter : kStay, p->key, p->serial, 0});
    p->fresh = false;
    pairs_[w++] = std::move(pairs_[r]);
  }
  pairs_.resize(w);
  if (events_.empty()) return;
  // Once quitting is requested the records are still updated but no behaviour is called.
  bool quiet = Engine::HasCurrent() && Engine::Current().quitRequested();
  ++delivering_;
  for (size_t i = 0; i < events_.size() && !quiet; ++i) {
    PendingEvent ev = events_[i];
    if (ev.phase == kExit) {
      Deliver(*ended_[ev.ended], kExit);
      continue;
    }
    ContactPair* p = FindPair(ev.key);
    // An earlier callback may have ended this pair, and its record may have been reused; the
    // serial tells a successor with the same key apart.
    if (!p || p->serial != ev.serial) continue;
    Deliver(*p, ev.phase);
  }
  --delivering_;
  events_.clear();
  Recycle(ended_);
  if (delivering_ == 0) Recycle(graveyard_);
}

// Compares addresses, so a newer pair under the same key does not count.
bool Backend::PairLive(const ContactPair& p) const {
  return FindPair(p.key) == &p;
}

ContactPair* Backend::FindPair(uint64_t key) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const ContactPair* p, uint64_t k) { return p->key < k; });
  return it != index_.end() && (*it)->key == key ? *it : nullptr;
}

// Keeps index_ sorted by key, as the binary searches need. The key must not be present yet.
void Backend::IndexPair(ContactPair* p) {
  auto it = std::lower_bound(index_.begin(), index_.end(), p->key,
                             [](const ContactPair* q, uint64_t k) { return q->key < k; });
  index_.insert(it, p);
}

void Backend::UnindexPair(const ContactPair* p) {
  auto it = std::lower_bound(index_.begin(), index_.end(), p->key,
                             [](const ContactPair* q, uint64_t k) { return q->key < k; });
  // Removes the entry only if it is this very pair, leaving a successor with the same key alone.
  if (it != index_.end() && *it == p) index_.erase(it);
}

// A reused record keeps the capacity of its point list. Key, serial, references and trigger flag
// are left for the caller to fill.
std::unique_ptr<ContactPair> Backend::NewPair() {
  if (spare_.empty()) return std::make_unique<ContactPair>();
  std::unique_ptr<ContactPair> p = std::move(spare_.back());
  spare_.pop_back();
  p->seen = false;
  p->fresh = true;
  p->points.clear();
  p->impulseOnA = p->relativeVelocity = Vector3{};
  return p;
}

// Drops the references so that waiting records hold on to no objects. No delivery may still be
// reading these pairs.
void Backend::Recycle(std::vector<std::unique_ptr<ContactPair>>& pairs) {
  for (auto& p : pairs) {
    p->a.reset();
    p->b.reset();
    p->bodyA.reset();
    p->bodyB.reset();
    p->rawA = p->rawB = nullptr;
    spare_.push_back(std::move(p));
  }
  pairs.clear();
}

// Ends all pairs of one collider at once, with exit callbacks if asked. It can run inside a
// callback, so the records go to the graveyard, where an outer Deliver can keep reading them until
// delivering_ is back to 0.
void Backend::EndPairsOf(const Collider* c, bool notify) {
  size_t first = graveyard_.size();
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    ContactPair* p = pairs_[r].get();
    // Raw pointers are compared because a reference may no longer resolve while its collider is
    // going away.
    if (p->rawA == c || p->rawB == c) {
      UnindexPair(p);
      graveyard_.push_back(std::move(pairs_[r]));
      continue;
    }
    pairs_[w++] = std::move(pairs_[r]);
  }
  pairs_.resize(w);
  size_t last = graveyard_.size();
  if (notify) {
    ++delivering_;
    // The range is fixed beforehand: a nested call appends its own pairs behind it and delivers
    // those itself.
    for (size_t i = first; i < last; ++i) {
      ContactPair* p = graveyard_[i].get();
      Deliver(*p, kExit);
    }
    --delivering_;
  }
  if (delivering_ == 0) Recycle(graveyard_);
}

// Each nesting depth has its own Collision, so a callback that triggers another does not find its
// argument overwritten. Held by pointer, they stay put when the list grows.
Collision& Backend::Scratch(int depth) {
  while (static_cast<int>(scratch_.size()) <= depth)
    scratch_.push_back(std::make_unique<Collision>());
  return *scratch_[static_cast<size_t>(depth)];
}

void Backend::Deliver(const ContactPair& p, int phase) {
  const Collider* a = p.a.get();
  const Collider* b = p.b.get();
  if (!a || !b || (Quiet(a) && Quiet(b))) return;
  DeliverSide(p, true, phase);
  // Side A's callbacks may have ended the pair, and then B gets no enter or stay. Exits skip this
  // test because their pairs have already left the index.
  if (phase != kExit && !PairLive(p)) return;
  DeliverSide(p, false, phase);
}

void Backend::DeliverSide(const ContactPair& p, bool sideA, int phase) {
  const Ref<Collider>& selfRef = sideA ? p.a : p.b;
  const Ref<Collider>& otherRef = sideA ? p.b : p.a;
  const Ref<Rigidbody>& selfBody = sideA ? p.bodyA : p.bodyB;
  const Ref<Rigidbody>& otherBody = sideA ? p.bodyB : p.bodyA;
  Collider* self = selfRef.get();
  if (!self || !otherRef.get() || Quiet(self)) return;
  GameObject* targets[2] = {self->gameObject(), nullptr};
  // The collider's object hears first, then the body's if it is a different one, so no object is
  // told twice.
  if (Rigidbody* rb = selfBody.get())
    if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  // Callbacks on the first target may destroy the second, hence the reference.
  Ref<GameObject> second(targets[1]);

  if (p.trigger) {
    for (int k = 0; k < 2; ++k) {
      GameObject* g = k == 0 ? targets[0] : second.get();
      if (!g) continue;
      CallBehaviours(g, [&](Behaviour* b) {
        Collider* other = otherRef.get();
        if (!other) return;
        if (phase == kEnter)
          b->OnTriggerEnter(other);
        else if (phase == kStay)
          b->OnTriggerStay(other);
        else
          b->OnTriggerExit(other);
      });
      if (!selfRef.get()) return;
    }
    return;
  }

  Collision& col = Scratch(nesting_);
  ++nesting_;
  Collider* other = otherRef.get();
  Rigidbody* ob = otherBody.get();
  col.collider = other;
  col.rigidbody = ob;
  col.gameObject = ob ? ob->gameObject() : other->gameObject();
  col.transform = col.gameObject->transform();
  // Values are stored from A's point of view and change sign for B.
  col.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
  col.impulse = sideA ? p.impulseOnA : -p.impulseOnA;
  col.contacts.clear();
  // The points are copied for the first behaviour that listens: most contacts (the ground
  // under a car, a box on the pavement) have none.
  bool filled = false;
  auto fill = [&] {
    filled = true;
    // An exit has no points, so its contact list stays empty.
    if (phase == kExit) return;
    for (const ContactPoint& cp : p.points) {
      ContactPoint c = cp;
      if (!sideA) {
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
      }
      col.contacts.push_back(c);
    }
  };
  for (int k = 0; k < 2; ++k) {
    GameObject* g = k == 0 ? targets[0] : second.get();
    if (!g) continue;
    CallBehaviours(g, [&](Behaviour* b) {
      if (!otherRef.get()) return;
      if (!filled) fill();
      if (phase == kEnter)
        b->OnCollisionEnter(col);
      else if (phase == kStay)
        b->OnCollisionStay(col);
      else
        b->OnCollisionExit(col);
    });
    // Leaves the loop instead of the method, so that nesting_ is still counted down.
    if (!selfRef.get()) break;
  }
  --nesting_;
}

}  // namespace cs::physics_internal

/*
 * Runs a fixed pool of particle child objects from launch through flight to hiding. Awake fills
 * the pool, OnEnable resets it and fires the burst, and Update emits what the rate owes before
 * moving the live particles. Emit sets only a slot's motion state; the shape itself appears when
 * Update next reaches that slot.
 */
#include "platform/graphics/particle_effect.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace cs {

void ParticleEffect::Awake() {
  rng_.Seed(seed);
  Prewarm();
}

void ParticleEffect::Prewarm() {
  if (!particles_.empty()) return;
  particles_.resize(static_cast<size_t>(Mathf::Max(1, maxParticles)));
  for (Particle& p : particles_) {
    auto* go = GameObject::Create("Particle", transform());
    auto* shape = go->AddComponent<ShapeRenderer>();
    shape->primitive = PrimitiveType::Sphere;
    shape->visible = false;
    p.shape = shape;
  }
}

int ParticleEffect::liveParticles() const {
  int n = 0;
  for (const Particle& p : particles_) n += p.live ? 1 : 0;
  return n;
}

void ParticleEffect::OnEnable() {
  rng_.Seed(seed);
  // Must be set before the burst, because Emit lifts start positions to this height.
  floor_ = transform()->position().y + offset.y;
  owed_ = 0.0f;
  for (Particle& p : particles_) {
    p.live = false;
    if (ShapeRenderer* s = p.shape.get()) s->visible = false;
  }
  for (int i = 0; i < burstCount; ++i) Emit();
}

void ParticleEffect::OnDisable() {
  for (Particle& p : particles_) {
    p.live = false;
    if (ShapeRenderer* s = p.shape.get()) s->visible = false;
  }
}

void ParticleEffect::Emit() {
  Particle* slot = nullptr;
  for (Particle& p : particles_)
    if (!p.live) {
      slot = &p;
      break;
    }
  // With no free slot the particle is dropped, so the pool size caps how many live at once.
  if (!slot) return;
  // A direction within `spread` of straight up.
  Vector3 dir = rng_.OnUnitSphere();
  dir.y = Mathf::Abs(dir.y);
  dir = Vector3::Lerp(Vector3::up(), dir, Mathf::Clamp01(spread)).normalized();
  const Vector3 from = transform()->position() + offset;
  slot->position = from + rng_.InsideUnitSphere() * startRadius;
  slot->position.y = Mathf::Max(slot->position.y, floor_);
  slot->velocity = dir * (speed * rng_.Range(0.4f, 1.0f));
  slot->life = lifetime * rng_.Range(0.7f, 1.3f);
  slot->age = 0.0f;
  slot->live = true;
}

void ParticleEffect::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  if (rate > 0.0f) {
    // Fractions carry over between frames: at rate 20 and a dt of 0.08 the debt is 1.6, so one
    // particle leaves and 0.6 stays owed.
    owed_ += rate * dt;
    floor_ = transform()->position().y + offset.y;
    while (owed_ >= 1.0f) {
      owed_ -= 1.0f;
      Emit();
    }
  }
  // Dividing keeps the factor above zero however long the frame: drag 2.5 over 0.1 s gives 0.8.
  const float slow = 1.0f / (1.0f + drag * dt);
  for (Particle& p : particles_) {
    if (!p.live) continue;
    p.age += dt;
    ShapeRenderer* s = p.shape.get();
    if (p.age >= p.life || !s) {
      p.live = false;
      if (s) s->visible = false;
      continue;
    }
    p.velocity = p.velocity * slow + Vector3::up() * (rise * dt);
    p.position += p.velocity * dt;
    const float t = p.age / p.life;
    // The square root makes growth quick at first: a quarter through its life, a particle going
    // from 0.5 to 2.0 is already 1.25.
    const float size = Mathf::Lerp(startSize, endSize, std::sqrt(t));
    // Resting on the ground rather than sinking into it.
    p.position.y = Mathf::Max(p.position.y, floor_ + size * 0.5f);
    s->transform()->set_position(p.position);
    s->size = Vector3(size, size, size);
    s->color =
        Color(Mathf::Lerp(startColor.r, endColor.r, t), Mathf::Lerp(startColor.g, endColor.g, t),
              Mathf::Lerp(startColor.b, endColor.b, t), Mathf::Lerp(startColor.a, endColor.a, t));
    s->visible = true;
  }
}

}  // namespace cs

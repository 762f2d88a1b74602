#pragma once
// How damage reaches things in the world. Every damage receiver implements IDamageable; things
// that react to being struck without keeping health (a walking pedestrian) implement IHitable.
// Weapons of the character and weapon packages also deliver damage as the "ApplyDamage" message,
// with a float or with the character package's damage record; ApplyDamageAmount reads either.
//
// The damage record handed to a character is the character package's CharacterDamage, whose
// senderType carries a DamageSenderType.

#include <any>
#include <cstdint>

#include "platform/packages/third_person/character_damage.h"

namespace cs {

enum class DamageSenderType : int32_t {
  None = 0,
  Police = 1,
  NPC = 2,
  // The explosion of the vehicle the player is in, the death of the ridden animal.
  Blast = 3,
  Zombie = 4,
};

enum class PickupType { Weapon = 0, Cash = 1 };

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void ApplyDamage(float damage) = 0;
  // Health below full.
  virtual bool Damaged() const { return false; }
};

class IHitable {
 public:
  virtual ~IHitable() = default;
  virtual void OnHit() {}
  virtual void OnHit(float) {}
};

// A damage record with `value` and the sender kind.
inline CharacterDamage MakeDamageRecord(float value,
                                        DamageSenderType sender = DamageSenderType::None) {
  CharacterDamage d;
  d.damageValue = value;
  d.senderType = static_cast<int>(sender);
  return d;
}

inline DamageSenderType SenderTypeOf(const CharacterDamage& d) {
  return static_cast<DamageSenderType>(d.senderType);
}

// The amount carried by an "ApplyDamage" message: a float, a double, an int or a damage record.
// False for anything else (the message is then ignored).
inline bool ApplyDamageAmount(const std::any& arg, float& amount) {
  if (const float* f = std::any_cast<float>(&arg)) {
    amount = *f;
  } else if (const CharacterDamage* d = std::any_cast<CharacterDamage>(&arg)) {
    amount = d->damageValue;
  } else if (const double* v = std::any_cast<double>(&arg)) {
    amount = static_cast<float>(*v);
  } else if (const int* i = std::any_cast<int>(&arg)) {
    amount = static_cast<float>(*i);
  } else {
    return false;
  }
  return true;
}

}  // namespace cs

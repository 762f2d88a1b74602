#pragma once
// A melee hit box: a character entering its trigger takes `damageValue` once for every listed
// tag its collider carries (a collider matching two tags is hurt twice).

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace cs {

class Collider;

class MyHitBox : public Behaviour {
 public:
  std::vector<std::string> targetTags;
  int damageValue = 10;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace cs

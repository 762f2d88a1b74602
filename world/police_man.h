#pragma once
// A police officer of a police car's crew. Only the bookkeeping the wanted level relies on is
// here so far: on creation the officer joins the registered police system (counted in
// `activePoliceMan`, listed in `listOfPoliceMan`), and it leaves the count when destroyed.
//
// Callbacks: Awake joins the system; OnDestroy leaves the count.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class PoliceSystem;

enum class PoliceGunType { Pistol = 0, Rifle = 1 };

class PoliceMan : public Behaviour {
 public:
  PoliceGunType gunType = PoliceGunType::Pistol;
  // On foot and pursuing; false while seated in a car.
  bool Active = false;
  // The system registered when the officer was created; may be empty.
  Ref<PoliceSystem> policeSystem;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace cs

#pragma once
// An on/off switch. set_isOn raises onValueChanged when the value changes; Click() (front end,
// scripts) flips it when interactable and active. The check mark is drawn from isOn.

#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/graphic.h"

namespace cs {

class Toggle : public Behaviour {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on) { is_on_ = on; }
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  // The check mark's graphic (optional; the front end hides it while off).
  Ref<Graphic> graphic;

  // Flips the value when interactable and active; returns whether it did.
  bool Click();
  static bool ClickPath(std::string_view path);

  // Every value raised through onValueChanged, in order (for tests).
  const std::vector<bool>& valueHistory() const { return history_; }

 private:
  bool is_on_ = false;
  bool interactable_ = true;
  std::vector<bool> history_;
};

}  // namespace cs

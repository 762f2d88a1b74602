#pragma once
// The HUD's cash read-out. On creation it shows the stored cash and becomes the one subscriber
// that every cash write refreshes (a newer read-out replaces an older one).
//
// Callbacks: Awake finds the text and subscribes; OnDestroy gives the slot up if still its own.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class Text;

class Cash : public Behaviour {
 public:
  // Found on creation (this object or below).
  Ref<Text> cashText;

  void Awake() override;
  void OnDestroy() override;

  void UpdateText();

 private:
  static inline Cash* subscribed_ = nullptr;
};

}  // namespace cs

/*
 * Shows the stored cash and redraws it through SaveData's single callback slot, with subscribed_
 * recording which read-out owns it.
 */
#include "world/cash.h"

#include <string>

#include "game/save_data.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace cs {

void Cash::Awake() {
  if (!cashText) cashText = gameObject()->GetComponentInChildren<Text>(true);
  UpdateText();
  subscribed_ = this;
  SaveData::cashUpdater = [label = Ref<Cash>(this)] {
    if (Cash* c = label.get()) c->UpdateText();
  };
}

void Cash::OnDestroy() {
  // An older read-out destroyed after a newer one subscribed must not cut that one off.
  if (subscribed_ != this) return;
  subscribed_ = nullptr;
  SaveData::cashUpdater = nullptr;
}

void Cash::UpdateText() {
  if (Text* t = cashText.get()) t->set_text(std::to_string(SaveData::Cash.Get()));
}

}  // namespace cs

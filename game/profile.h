#pragma once
// The profile editor of the main menu. Only the avatar pictures the menu shows are here so far.

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"

namespace cs {

class Profile : public Behaviour {
 public:
  // The pictures a player can choose from; SaveData::SelectedAvatar indexes them.
  std::vector<Sprite> avatars;
};

}  // namespace cs

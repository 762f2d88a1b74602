#pragma once
// The three ways a gameplay scene can be played. Held for the run in SaveData::currentGameMode;
// never written to the preferences store.

#include <cstdint>
#include <string_view>

namespace cs {

enum class GameMode : int32_t { Simple = 0, Zombie = 1, Stunt = 2 };

constexpr std::string_view GameModeName(GameMode m) {
  switch (m) {
    case GameMode::Simple:
      return "Simple";
    case GameMode::Zombie:
      return "Zombie";
    case GameMode::Stunt:
      return "Stunt";
  }
  return "Unknown";
}

}  // namespace cs

#pragma once
// Where the game keeps the player's files (preferences, log): the --data-dir value when one is
// given, else $XDG_DATA_HOME/city-sandbox, else ~/.local/share/city-sandbox. The folder is created
// when missing; if that fails the path is still returned (the error is logged) and the
// preferences store falls back to memory.

#include <string>

namespace cs {

std::string ResolveDataDir(const std::string& cliValue);

}  // namespace cs

#include "platform/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/system_notice.h"

namespace cs {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "city-sandbox";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string ResolveDataDir(const std::string& cliValue) {
  fs::path dir;
  if (!cliValue.empty()) {
    dir = cliValue;
  } else {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the base-directory rules say.
    const std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute())
      dir = fs::path(xdg) / kAppFolder;
    else
      dir = fs::path(HomeDir()) / ".local" / "share" / kAppFolder;
  }

  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    const bool made = fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
      Log::Error("Could not create the data folder " + dir.string() + ": " +
                 (ec ? ec.message() : std::string("a file is in the way")));
      SystemNotice::Post("The data folder " + dir.string() + " cannot be used (" +
                         (ec ? ec.message() : std::string("a file is in the way")) +
                         "): progress is not being saved. Choose another with --data-dir.");
    } else if (made) {
      // The player's own files: nobody else needs to read them.
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
  }
  // A folder we may not write into keeps nothing: say so now rather than at the first save.
  if (fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) != 0) {
    Log::Error("The data folder " + dir.string() + " is not writable");
    SystemNotice::Post("The data folder " + dir.string() +
                       " is not writable: progress is not being saved. Choose another with "
                       "--data-dir.");
  }
  return dir.string();
}

}  // namespace cs

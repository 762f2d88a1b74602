/*
 * Checks which folder ResolveDataDir picks and what it does to it on disk. A command-line path
 * beats XDG_DATA_HOME, which beats the share folder under HOME when it is unset, empty or
 * relative. Each test works under its own temporary root, and EnvVar guards limit a change of the
 * environment to one case.
 */
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/log.h"

namespace cs {
namespace {
namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. A
    // variable that was not set leaves old_ without a value, so the destructor unsets it instead
    // of making it empty.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the guard; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    std::string tmpl = (fs::temp_directory_path() / "datadir-test-XXXXXX").string();
    root = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(DataDirTest, ResolutionOrder) {
  const std::string home = (root / "home").string();
  const std::string xdg = (root / "xdg").string();
  struct Case {
    const char* name;
    std::string cli;
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"command line wins", (root / "cli" / "nested").string(), xdg,
       (root / "cli" / "nested").string()},
      {"XDG_DATA_HOME", "", xdg, (root / "xdg" / "city-sandbox").string()},
      {"XDG_DATA_HOME unset", "", std::nullopt,
       (root / "home" / ".local" / "share" / "city-sandbox").string()},
      {"XDG_DATA_HOME empty", "", std::string(),
       (root / "home" / ".local" / "share" / "city-sandbox").string()},
      {"XDG_DATA_HOME relative", "", std::string("relative/dir"),
       (root / "home" / ".local" / "share" / "city-sandbox").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar h("HOME", home);
    EnvVar x("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(ResolveDataDir(c.cli), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    // Three cases expect the same folder; without this removal the later ones would pass on the
    // folder an earlier one made.
    fs::remove_all(c.expected);
  }
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(DataDirTest, AnExistingFolderIsKeptAsItIs) {
  const fs::path dir = root / "existing";
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.db") << "keep";
  // A folder ResolveDataDir creates has no group access, so tightening an existing one would show
  // here.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(ResolveDataDir(dir.string()), dir.string());
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(DataDirTest, AFolderItCreatesIsPrivate) {
  const fs::path dir = root / "new";
  ResolveDataDir(dir.string());
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeIsLoggedAndStillReturned) {
  std::ofstream(root / "file") << "x";
  // A regular file in the middle of the path makes creating the folder fail whatever the user's
  // permissions.
  const std::string blocked = (root / "file" / "data").string();
  LogCapture log;
  EXPECT_EQ(ResolveDataDir(blocked), blocked);
  EXPECT_TRUE(log.Contains("Could not create the data folder " + blocked));
}

}  // namespace
}  // namespace cs

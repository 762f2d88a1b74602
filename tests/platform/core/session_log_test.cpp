#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/log.h"

namespace cs {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SessionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    char tmpl[] = "/tmp/session-log-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir;
};

// Each start keeps the sessions before it, newest first, up to the limit; every line is in the
// file as soon as it is written (nothing waits in a buffer for the process to end).
TEST_F(SessionLogTest, EachStartKeepsThePreviousSessionsAndWritesEveryLineAtOnce) {
  for (int session = 1; session <= 6; ++session) {
    EXPECT_EQ(Log::OpenSessionFile(dir, 4), (fs::path(dir) / "game.log").string());
    Log::Info("session " + std::to_string(session));
    EXPECT_NE(Read(fs::path(dir) / "game.log").find("session " + std::to_string(session)),
              std::string::npos);
  }
  EXPECT_NE(Read(fs::path(dir) / "game.1.log").find("session 5"), std::string::npos);
  EXPECT_NE(Read(fs::path(dir) / "game.4.log").find("session 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "game.5.log"));
  const auto perms = fs::status(fs::path(dir) / "game.log").permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// A second copy on the same folder neither truncates nor rotates the first one's log.
TEST_F(SessionLogTest, ASecondCopyOnTheSameFolderWritesAFileOfItsOwn) {
  { std::ofstream(fs::path(dir) / "game.log") << "the running copy's line\n"; }
  const int other = ::open((fs::path(dir) / "game.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const std::string path = Log::OpenSessionFile(dir);
  EXPECT_EQ(path, (fs::path(dir) / ("game-" + std::to_string(::getpid()) + ".log")).string());
  EXPECT_EQ(Read(fs::path(dir) / "game.log"), "the running copy's line\n");
  EXPECT_FALSE(fs::exists(fs::path(dir) / "game.1.log"));
  EXPECT_NE(Read(path).find("Another copy of the game is running"), std::string::npos);
  ::close(other);
}

}  // namespace
}  // namespace cs

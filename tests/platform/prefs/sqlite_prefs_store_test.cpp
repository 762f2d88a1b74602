/*
 * Exercises SqlitePrefsStore from plain reads and writes up to crashes, a full disk, damaged files
 * and a second open copy. Every fixture owns a temporary folder, and the parameterised ones run
 * one body over file and memory stores or over a table of bad files. A store holds its file while
 * open, so tests that reopen a path must first drop the earlier store, or they would get one in
 * memory. Child processes are used where a test needs a sudden death or a process-wide limit.
 */
#include "platform/prefs/sqlite_prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/system_notice.h"

namespace cs {
namespace {
namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  // The error_code overload keeps a failed clean-up from throwing out of the destructor.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// that needs real bytes has to check for that.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files next to the store that a recovery left behind.
std::vector<std::string> MovedAside(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) == 0) found.push_back(name);
  }
  return found;
}

// Compares representations because == treats -0.0f and 0.0f as equal and would miss a lost sign.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    SystemNotice::SetConsole(false);
    // Notices are shared by the whole process; the full-disk test expects exactly one, so those of
    // earlier tests have to go.
    SystemNotice::Clear();
  }
  std::string DbPath() const { return SqlitePrefsStore::PathIn(dir.path()); }
  // A fixture member outlives the locals of the test body, so stores held there are closed before
  // the folder is deleted.
  TempDir dir;
};

// The same behaviour on disk and in memory.
class PrefsKinds : public PrefsTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter is true for a file and false for memory. The check on persistent() catches a
  // file store that silently fell back to memory, which would otherwise pass the same tests.
  std::shared_ptr<SqlitePrefsStore> OpenStore() {
    auto s = SqlitePrefsStore::Open(GetParam() ? DbPath() : SqlitePrefsStore::kMemoryPath);
    EXPECT_EQ(s->persistent(), GetParam());
    return s;
  }
};

using Value = std::variant<int, float, std::string>;
struct Entry {
  std::string key;
  Value value;
};

// Values at the edges of each type, and keys that would break SQL if pasted into it as text. The
// embedded nul needs the explicit length of 3, since the constructor would otherwise stop after
// "a". The empty string is a valid key here.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"Coins", 0},
      {"Debt", -1},
      {"MaxInt", INT_MAX},
      {"MinInt", INT_MIN},
      {"Volume", 0.75f},
      {"Smallest", FLT_TRUE_MIN},
      {"Largest", FLT_MAX},
      {"NegInf", -std::numeric_limits<float>::infinity()},
      {"NegZero", -0.0f},
      {"Name", std::string("Ada")},
      {"EmptyText", std::string()},
      {"Numeric text", std::string("42")},
      {"Unicode", std::string("Grüße, 車 🚗")},
      {"Embedded nul", std::string("a\0b", 3)},
      {"Long", std::string(200000, 'x')},
      {"", 7},
      {"it's\"; DROP TABLE prefs; --", std::string("still here")},
  };
  return entries;
}

// The defaults passed in (12345, 12345.0f, "default") occur nowhere in the table, so a value that
// was lost or stored under the wrong type cannot pass by matching its default.
void ExpectEntries(SqlitePrefsStore& s) {
  for (const Entry& e : Entries()) {
    SCOPED_TRACE("key \"" + e.key + "\"");
    EXPECT_TRUE(s.HasKey(e.key));
    if (auto* i = std::get_if<int>(&e.value)) {
      EXPECT_EQ(s.GetInt(e.key, 12345), *i);
    } else if (auto* f = std::get_if<float>(&e.value)) {
      EXPECT_TRUE(SameBits(s.GetFloat(e.key, 12345.0f), *f)) << s.GetFloat(e.key, 12345.0f);
    } else {
      EXPECT_EQ(s.GetString(e.key, "default"), std::get<std::string>(e.value));
    }
  }
}

TEST_P(PrefsKinds, TypedValuesRoundTripExactly) {
  auto s = OpenStore();
  for (const Entry& e : Entries()) {
    if (auto* i = std::get_if<int>(&e.value)) s->SetInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) s->SetFloat(e.key, *f);
    if (auto* t = std::get_if<std::string>(&e.value)) s->SetString(e.key, *t);
  }
  // NaN stays out of the table because only its being a NaN is required, not its exact bits.
  // SQLite turns a NaN bound as a double into NULL, so a plain binding would not bring it back. It
  // accounts for the extra key in the count below.
  s->SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
  ExpectEntries(*s);
  EXPECT_TRUE(std::isnan(s->GetFloat("NaN", 1.0f)));
  EXPECT_EQ(s->Keys().size(), Entries().size() + 1);

  if (GetParam()) {
    // Closes the file first; opening it again while s is alive would give a store in memory.
    s.reset();
    auto again = OpenStore();
    ExpectEntries(*again);
    EXPECT_TRUE(std::isnan(again->GetFloat("NaN", 1.0f)));
  }
}

TEST_P(PrefsKinds, ReadingWithAnotherTypeGivesTheDefault) {
  auto s = OpenStore();
  s->SetInt("i", 5);
  s->SetFloat("f", 2.0f);
  s->SetString("s", "42");

  // Nothing is converted between types: the integer 5 does not read as 5.0f, and the text "42"
  // does not read as a number. A mismatch looks just like a missing key.
  EXPECT_EQ(s->GetInt("i", -1), 5);
  EXPECT_EQ(s->GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(s->GetString("i", "d"), "d");
  EXPECT_EQ(s->GetInt("f", -1), -1);
  EXPECT_EQ(s->GetString("f", "d"), "d");
  EXPECT_EQ(s->GetInt("s", -1), -1);
  EXPECT_EQ(s->GetFloat("s", 1.5f), 1.5f);
  EXPECT_EQ(s->GetInt("missing", -1), -1);
  EXPECT_EQ(s->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(s->GetString("missing", "d"), "d");
  EXPECT_EQ(s->GetInt("missing"), 0);

  // Writing another type replaces the value and its type.
  s->SetString("i", "now text");
  EXPECT_EQ(s->GetInt("i", -1), -1);
  EXPECT_EQ(s->GetString("i"), "now text");
  s->SetInt("i", 9);
  EXPECT_EQ(s->GetInt("i"), 9);
  EXPECT_EQ(s->GetString("i", "d"), "d");
}

TEST_P(PrefsKinds, DeleteKeyAndDeleteAll) {
  auto s = OpenStore();
  s->SetInt("a", 1);
  s->SetFloat("b", 2.0f);
  s->SetString("c", "3");
  EXPECT_TRUE(s->HasKey("a") && s->HasKey("b") && s->HasKey("c"));
  EXPECT_FALSE(s->HasKey("A"));  // keys are case-sensitive

  s->DeleteKey("b");
  // Deleting a key that does not exist must do nothing and leave the others alone.
  s->DeleteKey("never written");
  EXPECT_FALSE(s->HasKey("b"));
  EXPECT_EQ(s->GetFloat("b", -1.0f), -1.0f);
  EXPECT_TRUE(s->HasKey("a"));
  // The comparison includes the order, so Keys() has to list a before c.
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), s->Keys());

  s->DeleteAll();
  EXPECT_FALSE(s->HasKey("a") || s->HasKey("c"));
  EXPECT_TRUE(s->Keys().empty());
  s->SetInt("a", 4);  // still usable afterwards
  EXPECT_EQ(s->GetInt("a"), 4);
  s->Save();
}

// GoogleTest builds the test names from these strings, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, PrefsKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_F(PrefsTest, ReopeningKeepsWritesDeletesAndNeedsNoSave) {
  {
    auto s = SqlitePrefsStore::Open(DbPath());
    s->SetInt("Coins", 250);
    s->SetString("Gone", "x");
    s->Save();
    s->DeleteKey("Gone");  // after the save, still kept
    s->SetFloat("Sensitivity", 0.4f);
  }
  // Capture starts after the first store has closed, so the empty log checked below speaks for the
  // reopening alone.
  LogCapture log;
  auto s = SqlitePrefsStore::Open(DbPath());
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->GetInt("Coins"), 250);
  EXPECT_EQ(s->GetFloat("Sensitivity"), 0.4f);
  EXPECT_FALSE(s->HasKey("Gone"));
  EXPECT_TRUE(s->movedAsidePath().empty());
  EXPECT_TRUE(log.Lines().empty());
  s.reset();  // the store holds its file for as long as it is open

  // WAL mode is recorded in the database file itself, so a plain connection that sets nothing
  // still reports it.
  std::string mode;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &raw), SQLITE_OK);
  sqlite3_exec(
      raw, "PRAGMA journal_mode",
      [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) = v[0];
        // Any other result would make sqlite3_exec stop with SQLITE_ABORT.
        return 0;
      },
      &mode, nullptr);
  sqlite3_close(raw);
  EXPECT_EQ(mode, "wal");
}

TEST_F(PrefsTest, ThePlayerPrefsFacadeUsesTheInstalledStore) {
  PlayerPrefs::SetStore(SqlitePrefsStore::Open(DbPath()));
  PlayerPrefs::SetInt("Coins", 30);
  PlayerPrefs::Save();
  // Removing the store must also release the last reference to it, or the next Open would find the
  // file in use. Without a store, reads give the default.
  PlayerPrefs::SetStore(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), -1);
  PlayerPrefs::SetStore(SqlitePrefsStore::Open(DbPath()));
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), 30);
  PlayerPrefs::SetStore(nullptr);
}

// A child process writes keys as fast as it can and reports each write that returned; it is
// killed without warning at a random moment, three times over, each child going on where the
// last one's reports stopped.
TEST_F(PrefsTest, EveryWriteThatReturnedSurvivesSigkill) {
  // The fixed seed repeats the same kill counts on each run, though where exactly the child is
  // when the signal lands still varies.
  std::mt19937 rng(1234);
  int next = 0;
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int first = next;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto s = SqlitePrefsStore::Open(DbPath());
      // The number is sent only after both setters have returned, so a report of i promises that
      // "k" plus i and a "last" of at least i are stored. The loop has no normal end: the child
      // must never return into the test runner it was forked from.
      for (int i = first;; ++i) {
        s->SetInt("k" + std::to_string(i), i);
        s->SetString("last", std::to_string(i));
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // While the parent kept its own copy of the write end open, read would never see the end of
    // the pipe after the child dies, and the loop below would hang.
    close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(20, 800)(rng);
    int reported = -1, count = 0, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) {
      reported = v;
      // Reading goes on after the kill until the pipe is drained, since reports sent before the
      // child died count as well. So count may end above killAfter.
      if (++count == killAfter) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early";
    ASSERT_GE(count, killAfter);

    auto s = SqlitePrefsStore::Open(DbPath());
    ASSERT_TRUE(s->persistent());
    EXPECT_TRUE(s->movedAsidePath().empty());
    // Starts from 0, not from first, so writes of earlier rounds must survive the later kills too.
    for (int i = 0; i <= reported; ++i)
      ASSERT_EQ(s->GetInt("k" + std::to_string(i), -1), i) << "round " << round;
    // The child can die between storing and reporting: with 41 as the last report, "last" may
    // already hold 42.
    EXPECT_GE(std::stoi(s->GetString("last", "-1")), reported);
    next = reported + 1;
  }
}

// A disk that fills up mid-session (the file size limit stands in for it, in a child process):
// the write that fails and every later one read back as written, the player is told once, and
// everything saved before the disk filled is still in the file afterwards.
TEST_F(PrefsTest, AFullDiskKeepsTheSessionInMemoryAndLosesNothingSaved) {
  {
    // These 50 keys are what the file must still hold at the end. The store closes here, before
    // the child opens the same file.
    auto s = SqlitePrefsStore::Open(DbPath());
    for (int i = 0; i < 50; ++i) s->SetInt("saved" + std::to_string(i), i);
    s->Save();
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Log::SetConsole(false);
    SystemNotice::SetConsole(false);
    auto s = SqlitePrefsStore::Open(DbPath());
    if (!s->persistent()) _exit(10);
    // The default action of SIGXFSZ would end the process; once it is ignored, a write past the
    // limit fails with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    // The limit counts for each file the child writes, the journal included, and leaves 8192 bytes
    // beyond the present database size. The 200 strings of 4000 bytes below come to 800,000 bytes,
    // so it is reached early in the loop.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fs::file_size(DbPath()) + 8192);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
    const std::string big(4000, 'x');
    int i = 0;
    // The counter is raised before persistent() is asked again, so the write that failed is
    // included: if big5 fails, i ends at 6 and the check below reads big0 to big5.
    for (; i < 200 && s->persistent(); ++i) s->SetString("big" + std::to_string(i), big);
    if (s->persistent()) _exit(12);  // the limit never bit
    for (int j = 0; j < i; ++j)
      if (s->GetString("big" + std::to_string(j)) != big) _exit(13);
    s->SetInt("afterwards", 7);
    // Overwrites a saved key after the failure. The parent later expects 3 under this key, so the
    // 333 must stay in the child's memory.
    s->SetInt("saved3", 333);
    if (s->GetInt("afterwards") != 7 || s->GetInt("saved3") != 333) _exit(14);
    // A key untouched in this session must still be readable after the switch to memory.
    if (s->GetInt("saved40") != 40) _exit(15);
    const auto notices = SystemNotice::All();
    if (notices.size() != 1 || notices[0].find("Progress is not being saved") != 0) _exit(16);
    // _exit skips destructors, so the child does not delete the temporary folder that the parent
    // goes on using.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "see the child's exit codes above";

  auto s = SqlitePrefsStore::Open(DbPath());
  ASSERT_TRUE(s->persistent());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(s->GetInt("saved" + std::to_string(i), -1), i);
}

// One kind of damage. The name is both the suffix of the test name and the lookup key for how many
// rows a recovery has to keep.
struct BadFile {
  const char* name;
  // Writes the bad file (and anything beside it) at `path`.
  std::function<void(const std::string& path)> make;
};
// GoogleTest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.name;
}

// A real store with enough keys to span several pages, fully written into the database file.
std::string HealthyDatabase(const std::string& path) {
  {
    // The inner scope matters: closing the last connection moves the journal's pages into the main
    // file, and only then does reading that one file give the whole database. The values alone
    // take 30,000 bytes, over seven pages of 4096. The file is removed afterwards so that the
    // caller can write back a damaged copy.
    auto s = SqlitePrefsStore::Open(path);
    for (int i = 0; i < 300; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'v'));
    s->Save();
  }
  std::string bytes = ReadAll(path);
  fs::remove(path);
  return bytes;
}

// Runs the SQL on the file at path, creating it if needed. A failed ASSERT leaves only this
// helper, not the test that called it.
void ForeignDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Each entry must make Open move the file aside, even the empty file, which SQLite by itself would
// accept as a new database.
const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const std::string& p) {
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       WriteAll(p, bytes);
     }},
    {"EmptyFile", [](const std::string& p) { WriteAll(p, ""); }},
    {"TruncatedDatabase",
     [](const std::string& p) {
       const std::string db = HealthyDatabase(p);
       // The extra 100 bytes put the cut inside a page instead of on a page boundary.
       WriteAll(p, db.substr(0, db.size() / 2 + 100));
     }},
    {"HeaderOnly", [](const std::string& p) { WriteAll(p, HealthyDatabase(p).substr(0, 100)); }},
    {"DamagedPage",
     [](const std::string& p) {
       std::string db = HealthyDatabase(p);
       // Overwrites 192 bytes near the start of the second 4096-byte page and leaves the page's
       // first 8 bytes as they were.
       for (size_t i = 4096 + 8; i < 4096 + 200; ++i) db[i] = static_cast<char>(0xA5);
       WriteAll(p, db);
     }},
    {"RowsOutOfKeyOrder",  // every page is sound on its own; only a full check sees it
     [](const std::string& p) {
       std::string db = HealthyDatabase(p);
       // Both keys are six bytes long, so nothing else in the file moves. Numbers are not padded
       // when the keys are made, so "key050" is no duplicate of "key50"; it is merely out of order
       // beside key149 and key151.
       db.replace(db.find("key150"), 6, "key050");
       WriteAll(p, db);
     }},
    {"HeaderClaimsANewerFileFormat",  // SQLite opens such a file read-only
     [](const std::string& p) {
       std::string db = HealthyDatabase(p);
       // Byte 18 of the SQLite header is the write version of the file format; 1 and 2 are the
       // values in use.
       db[18] = 3;
       WriteAll(p, db);
     }},
    {"AnotherProgramsDatabase",
     [](const std::string& p) { ForeignDatabase(p, "CREATE TABLE users(id, name)"); }},
    {"PrefsTableOfAnotherShape",
     [](const std::string& p) {
       ForeignDatabase(p,
                       "PRAGMA application_id=1129541734; PRAGMA user_version=1;"
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
     }},
    {"NewerSchemaVersion",
     [](const std::string& p) {
       const std::string db = HealthyDatabase(p);
       WriteAll(p, db);
       // Only the version changes and all 300 rows stay readable, yet the test below expects none
       // of them to be taken over.
       ForeignDatabase(p, "PRAGMA user_version=2");
     }},
    {"ADirectory", [](const std::string& p) { fs::create_directory(p); }},
};

class PrefsRecovery : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsRecovery, BadFileIsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(DbPath());
  // The directory case has no bytes to compare, so the content check below is skipped for it.
  const bool wasFile = fs::is_regular_file(DbPath());
  const std::string original = wasFile ? ReadAll(DbPath()) : "";

  LogCapture log;
  auto s = SqlitePrefsStore::Open(DbPath());
  ASSERT_TRUE(s->persistent());
  ASSERT_FALSE(s->movedAsidePath().empty());
  EXPECT_TRUE(log.Contains("moved it to " + s->movedAsidePath()));
  // The move and the number of rescued keys must share a single error line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].type, LogType::Error);
  EXPECT_EQ((std::vector<std::string>{fs::path(s->movedAsidePath()).filename().string()}),
            MovedAside(dir));
  if (wasFile) {
    EXPECT_EQ(ReadAll(s->movedAsidePath()), original);
  }

  // What the damaged file still holds of this store's rows is kept; another program's file,
  // a newer schema or noise gives nothing.
  const std::map<std::string, size_t> keepsAtLeast = {{"DamagedPage", 250},
                                                      {"TruncatedDatabase", 100},
                                                      {"RowsOutOfKeyOrder", 299},
                                                      {"HeaderClaimsANewerFileFormat", 300}};
  // Kinds of damage that are not in the map must leave the fresh store empty.
  const auto expected = keepsAtLeast.find(GetParam().name);
  const std::vector<std::string> kept = s->Keys();
  if (expected == keepsAtLeast.end()) {
    EXPECT_TRUE(kept.empty());
  } else {
    // The healthy database held 300 keys, so more than that would mean invented rows. Each value
    // is compared in full, so a row damaged halfway must not be kept.
    EXPECT_GE(kept.size(), expected->second);
    EXPECT_LE(kept.size(), 300u);
    for (const std::string& k : kept) EXPECT_EQ(s->GetString(k), std::string(100, 'v')) << k;
    EXPECT_TRUE(log.Contains("keys that could still be read from it"));
  }
  s->SetInt("Coins", 5);
  s.reset();
  // Drops the recovery message, so that the check at the end proves the second opening found
  // nothing to repair.
  log.Clear();
  auto again = SqlitePrefsStore::Open(DbPath());
  EXPECT_EQ(again->GetInt("Coins"), 5);
  EXPECT_TRUE(again->movedAsidePath().empty());
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(, PrefsRecovery, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal beside a bad file holds that file's later pages; replaying them into the fresh store
// would bring stale keys (or the damage) back.
TEST_F(PrefsTest, JournalBesideABadFileGoesWithIt) {
  auto writer = SqlitePrefsStore::Open(DbPath());
  writer->SetInt("early", 1);
  writer->Save();              // the first pages are in the file now
  writer->SetInt("stale", 1);  // only the changed page is in the journal
  // Has to be read while the writer is open, because closing the last connection normally deletes
  // the journal.
  const std::string journal = ReadAll(DbPath() + "-wal");
  ASSERT_FALSE(journal.empty());
  writer.reset();

  // Both files are put back by hand after the clean close: a main file that is no database, and
  // beside it a journal holding real pages.
  WriteAll(DbPath(), std::string(8192, 'z'));
  WriteAll(DbPath() + "-wal", journal);

  LogCapture log;
  auto s = SqlitePrefsStore::Open(DbPath());
  ASSERT_TRUE(s->persistent());
  ASSERT_FALSE(s->movedAsidePath().empty());
  EXPECT_TRUE(s->Keys().empty());
  // A plain comparison keeps the binary content out of the failure message.
  EXPECT_TRUE(ReadAll(s->movedAsidePath() + "-wal") == journal);
  s->SetInt("fresh", 2);
  s.reset();
  auto again = SqlitePrefsStore::Open(DbPath());
  EXPECT_EQ(again->Keys(), std::vector<std::string>{"fresh"});
  EXPECT_EQ(MovedAside(dir).size(), 2u);  // the file and its journal
}

TEST_F(PrefsTest, TwoRecoveriesInOneSecondKeepBothFiles) {
  for (int i = 0; i < 2; ++i) {
    WriteAll(DbPath(), "not a database " + std::to_string(i));
    // The returned store is dropped at once, which frees the file. The next round then writes its
    // bad content over the fresh database and makes Open recover again.
    SqlitePrefsStore::Open(DbPath());
  }
  const auto aside = MovedAside(dir);
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents;
  for (const auto& name : aside) contents.push_back(ReadAll(dir.File(name)));
  // A directory is listed in no fixed order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"not a database 0", "not a database 1"}));
}

TEST_F(PrefsTest, AFolderThatCannotHoldTheFileFallsBackToMemory) {
  WriteAll(dir.File("not-a-folder"), "x");
  // The parent of this path is a regular file, so neither the file nor its folder can be created.
  const std::string path = (fs::path(dir.File("not-a-folder")) / "prefs.db").string();

  LogCapture log;
  auto s = SqlitePrefsStore::Open(path);
  EXPECT_FALSE(s->persistent());
  EXPECT_TRUE(log.Contains("Could not create the preferences file " + path));
  EXPECT_TRUE(log.Contains("live in memory"));
  s->SetInt("Coins", 3);
  EXPECT_EQ(s->GetInt("Coins"), 3);
  // Saving must also be harmless when there is no file behind the store.
  s->Save();
}

// Another running copy of the game holds the file: it is left untouched, not "recovered", and the
// second copy keeps its changes in memory.
TEST_F(PrefsTest, ASecondCopyOfTheGameGetsAStoreInMemory) {
  auto first = SqlitePrefsStore::Open(DbPath());
  first->SetInt("Coins", 77);

  LogCapture log;
  auto second = SqlitePrefsStore::Open(DbPath());
  EXPECT_FALSE(second->persistent());
  EXPECT_TRUE(second->movedAsidePath().empty());
  EXPECT_TRUE(log.Contains("is in use by another program"));
  EXPECT_TRUE(MovedAside(dir).empty());
  second->SetInt("Coins", 1);
  EXPECT_EQ(second->GetInt("Coins"), 1);

  first->SetInt("Gems", 3);  // the first copy is unaffected
  EXPECT_EQ(first->GetInt("Coins"), 77);
  // Both copies are closed before the file is opened again. The 77 read below shows that the
  // second copy's 1 never reached it, neither when it was set nor on closing.
  second.reset();
  first.reset();
  auto again = SqlitePrefsStore::Open(DbPath());
  EXPECT_TRUE(again->persistent());
  EXPECT_EQ(again->GetInt("Coins"), 77);
  EXPECT_EQ(again->GetInt("Gems"), 3);
}

}  // namespace
}  // namespace cs

#pragma once
// The lasting preferences store: typed keys in one SQLite file in the player's data folder.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL, and every Set/Delete is its own
// committed transaction before the call returns, so a crash or a killed process loses nothing
// whose call had returned. Save() checkpoints the journal into the database with full syncs, which
// also survives a power loss.
//
// Recovery: Open() never fails. A file that is not a database, fails the integrity check, or holds
// anything but this store's schema is renamed to "<name>.corrupt-<timestamp>" (its journal beside
// it), an error is logged and a fresh store starts in its place, holding every row of this
// store's own schema that can still be read from the damaged file (the error line says how many).
// When no file can be written at all (read-only folder, file locked by another running copy of the
// game) the store lives in memory for the session, again with an error line.
//
// Locking: the store holds its file exclusively while it is open; a second store on the same
// file (another copy of the game) waits a second, then lives in memory with an error line.
//
// A write the file refuses (a full or failing disk) moves the session to an in-memory copy of the
// store, the write included, and tells the player once (SystemNotice) that progress is not
// being saved; nothing written this session reads back old.
//
// Threads: the game calls it from the main thread; every call takes an internal mutex, so an SDK
// thread reading a key is safe too.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cs {

class SqlitePrefsStore final : public PrefsStore {
 public:
  // The name of the store's file inside the data folder.
  static constexpr const char* kFileName = "prefs.db";
  // A path of ":memory:" (or an empty one) gives a store that keeps nothing after it is
  // destroyed (tests).
  static constexpr const char* kMemoryPath = ":memory:";

  static std::shared_ptr<SqlitePrefsStore> Open(const std::string& path);
  // "<dataDir>/prefs.db".
  static std::string PathIn(const std::string& dataDir);

  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  int GetInt(std::string_view key, int def = 0) override;
  float GetFloat(std::string_view key, float def = 0.0f) override;
  std::string GetString(std::string_view key, std::string_view def = "") override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override;

  // Every key, sorted (debug views and the scenario runner's dumps).
  std::vector<std::string> Keys();

  // The path asked for at Open.
  const std::string& path() const { return path_; }
  // False when the store lives in memory, by request or because the file could not be used
  // (at Open, or since a write failed).
  bool persistent() const { return persistent_; }
  // Where a bad file was moved at Open; empty when nothing was moved.
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  enum class Kind : int { Int = 1, Float = 2, String = 3 };
  struct Statements;

  explicit SqlitePrefsStore(std::string path);

  void OpenFile();
  // A store in memory for the session; `copyFrom` (may be null) is a database to start from.
  void OpenMemory(sqlite3* copyFrom);
  bool CreateFresh();
  bool Prepare();
  void CloseDb();
  // Renames the bad file (and its journal) aside; the caller says so in the log.
  bool MoveAside(const std::string& reason);
  // Copies every sound row that can still be read from the moved-aside file into the fresh
  // store; the number of keys kept.
  int SalvageFrom(const std::string& damaged);
  // Steps a bound write statement, then resets it; logs a failure.
  bool RunWrite(sqlite3_stmt* stmt, const char* what, std::string_view key);
  // Binds and runs one write; when the file refuses it, switches to memory and writes there.
  void Write(sqlite3_stmt* Statements::*which, const char* what, std::string_view key,
             const std::function<void(sqlite3_stmt*)>& bind);
  // The file stopped taking writes: the store goes on in memory from its contents, and the
  // player is told once. False when not even that works.
  bool KeepGoingInMemory();
  // Steps the read statement bound to `key`: its row, or null when the key is missing, has
  // another type, or cannot be read. The caller resets the statement.
  sqlite3_stmt* FindTyped(std::string_view key, Kind kind);

  std::mutex mutex_;
  std::string path_;
  std::string movedAside_;
  bool persistent_ = false;
  bool lostFile_ = false;
  bool dirSynced_ = false;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> stmts_;
};

}  // namespace cs

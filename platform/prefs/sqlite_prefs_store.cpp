#include "platform/prefs/sqlite_prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/system_notice.h"
#include "platform/prefs/page_salvage.h"

namespace cs {
namespace fs = std::filesystem;

namespace {

// "CSpf" in the header, so a file of another program that happens to be SQLite is told apart.
constexpr int kApplicationId = 0x43537066;
constexpr int kSchemaVersion = 1;
// STRICT with an ANY column keeps every value in the class it was bound with: "12" stays text.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value ANY) "
    "STRICT, WITHOUT ROWID";
// A second copy of the game waits this long for the file before giving up on it.
constexpr int kBusyTimeoutMs = 1000;

// What a look at an existing file found.
enum class Verdict {
  Ok,          // this store's file
  Blank,       // an SQLite file with nothing in it yet (a first run stopped early)
  Corrupt,     // not a database, damaged, or someone else's schema: moved aside
  Busy,        // locked by another process: left alone
  Unwritable,  // readable but not writable here
};

struct Finding {
  Verdict verdict;
  std::string reason;
};

Finding FromCode(int rc, sqlite3* db) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {Verdict::Busy, reason};
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return {Verdict::Unwritable, reason};
    default:
      return {Verdict::Corrupt, reason};
  }
}

// Resets and unbinds a statement when the call that used it ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text64(s, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The file is outside the game's control: nothing in it may run code or bypass checks.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
  // One game owns its preferences file: holding the lock for the whole session spares every read
  // two lock system calls (a few microseconds), and a second copy of the game started on the same
  // folder gets a store in memory instead of interleaving its writes with ours.
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  // Until the file has passed inspection, closing must not copy its journal into it (nor delete
  // the journal): a bad file and its journal are moved aside as they were.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Accept(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Runs a fixed statement (no parameters) and reads the first column of its first row.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    *out = t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string();
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out->clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long* out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  *out = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(s);
  return rc;
}

// Reads the whole file once: the integrity check visits every page and row (the quick check
// misses rows out of key order), then the header and the schema must be this store's alone.
Finding Inspect(sqlite3* db) {
  std::string check;
  int rc = QueryText(db, "PRAGMA integrity_check(1)", &check);
  if (rc != SQLITE_OK) return FromCode(rc, db);
  if (check != "ok") {
    for (char& c : check)
      if (c == '\n' || c == '\r') c = ' ';
    return {Verdict::Corrupt, "integrity check: " + check};
  }

  std::string encoding;
  if ((rc = QueryText(db, "PRAGMA encoding", &encoding)) != SQLITE_OK) return FromCode(rc, db);
  long long appId = 0, version = 0;
  if ((rc = QueryInt(db, "PRAGMA application_id", &appId)) != SQLITE_OK) return FromCode(rc, db);
  if ((rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) return FromCode(rc, db);

  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr);
  if (rc != SQLITE_OK) return FromCode(rc, db);
  int objects = 0;
  bool ours = true;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++objects;
    auto col = [&](int i) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(s, i)))
               : std::string_view();
    };
    if (col(0) != "table" || col(1) != "prefs" || col(2) != kCreateTable) ours = false;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return FromCode(rc, db);

  if (encoding != "UTF-8") return {Verdict::Corrupt, "text encoding " + encoding};
  if (objects == 0 && (appId == 0 || appId == kApplicationId) && version == 0)
    return {Verdict::Blank, ""};
  if (appId != kApplicationId) return {Verdict::Corrupt, "not a preferences file"};
  if (version != kSchemaVersion)
    return {Verdict::Corrupt, "schema version " + std::to_string(version)};
  if (objects != 1 || !ours) return {Verdict::Corrupt, "unexpected schema"};
  return {Verdict::Ok, ""};
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int EnableWal(sqlite3* db) {
  std::string mode;
  int rc = QueryText(db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return rc;
  if (mode != "wal")
    Log::Warning("Preferences file stays in journal mode \"" + mode + "\" (no WAL support here)");
  // After a checkpoint the journal is cut back rather than left at its largest size.
  Exec(db, "PRAGMA journal_size_limit=1048576");
  return Exec(db, "PRAGMA synchronous=NORMAL");
}

int InitSchema(sqlite3* db) {
  const std::string sql =
      "BEGIN IMMEDIATE;"
      "PRAGMA application_id=" +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version=" +
      std::to_string(kSchemaVersion) + ";" + kCreateTable + ";COMMIT;";
  int rc = Exec(db, sql.c_str());
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return rc;
}

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

void SyncDirectoryOf(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A file we may not write: with no journal beside it, it is opened as immutable, because reading
// a WAL file normally needs its (writable) shared-memory index.
int OpenReadOnly(const std::string& path, sqlite3** db) {
  std::error_code ec;
  const std::string wal = path + "-wal";
  if (Exists(wal) && fs::file_size(wal, ec) > 0)
    return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
  std::string uri = "file:";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  uri += "?mode=ro&immutable=1";
  return sqlite3_open_v2(uri.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

}  // namespace

struct SqlitePrefsStore::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* keys = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {get, set, has, del, delAll, keys}) sqlite3_finalize(s);
  }
};

std::shared_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::string& path) {
  std::shared_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(path));
  std::lock_guard lock(store->mutex_);
  if (path == kMemoryPath || path.empty())
    store->OpenMemory(nullptr);
  else
    store->OpenFile();
  return store;
}

std::string SqlitePrefsStore::PathIn(const std::string& dataDir) {
  return (fs::path(dataDir) / kFileName).string();
}

SqlitePrefsStore::SqlitePrefsStore(std::string path) : path_(std::move(path)) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  std::lock_guard lock(mutex_);
  CloseDb();
}

void SqlitePrefsStore::CloseDb() {
  stmts_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePrefsStore::OpenFile() {
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (fs::exists(status)) {
    Finding found{Verdict::Corrupt, ""};
    if (!fs::is_regular_file(status)) {
      found.reason = "not a regular file";
    } else if (fs::file_size(path_, ec) == 0 && !ec) {
      found.reason = "empty file";
    } else {
      int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
      if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
        // Ours to read but not to change: keep what it holds for this session only.
        CloseDb();
        rc = OpenReadOnly(path_, &db_);
        if (rc == SQLITE_OK) {
          Configure(db_);
          const Finding look = Inspect(db_);
          found = {Verdict::Unwritable, look.verdict == Verdict::Ok
                                            ? "read-only file"
                                            : "read-only file, " + look.reason};
          if (look.verdict != Verdict::Ok) CloseDb();
        } else {
          found = {Verdict::Unwritable, "read-only file"};
          CloseDb();
        }
      } else if (rc != SQLITE_OK) {
        found.reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      } else {
        Configure(db_);
        found = Inspect(db_);
        // Writable on disk yet read-only once its header is read: the header claims a file
        // format newer than this SQLite writes.
        if (found.verdict == Verdict::Ok && sqlite3_db_readonly(db_, "main") == 1)
          found = {Verdict::Corrupt, "file format too new to write"};
        if (found.verdict == Verdict::Ok || found.verdict == Verdict::Blank) {
          int wrc = EnableWal(db_);
          if (wrc == SQLITE_OK && found.verdict == Verdict::Blank) wrc = InitSchema(db_);
          if (wrc == SQLITE_OK && Prepare()) {
            Accept(db_);
            persistent_ = true;
            return;
          }
          // The file itself is writable, so a refusal here (a header that claims a newer file
          // format, say) means the file is not one this store can keep using.
          found = FromCode(wrc == SQLITE_OK ? SQLITE_CORRUPT : wrc, db_);
          if (found.verdict != Verdict::Busy) found.verdict = Verdict::Corrupt;
        }
      }
    }

    switch (found.verdict) {
      case Verdict::Busy:
        CloseDb();
        Log::Error("Preferences file " + path_ + " is in use by another program (" + found.reason +
                   "); preferences this session live in memory");
        SystemNotice::Post("Progress is not being saved: " + path_ +
                           " is in use by another copy of the game.");
        OpenMemory(nullptr);
        return;
      case Verdict::Unwritable: {
        Log::Error("Preferences file " + path_ + " cannot be written (" + found.reason +
                   "); changes this session will not be kept");
        SystemNotice::Post("Progress is not being saved: " + path_ + " cannot be written.");
        sqlite3* file = db_;  // null when there is nothing worth copying
        stmts_.reset();
        db_ = nullptr;
        OpenMemory(file);
        if (file) sqlite3_close_v2(file);
        return;
      }
      default:
        CloseDb();
        if (!MoveAside(found.reason)) {
          OpenMemory(nullptr);
          return;
        }
        if (!CreateFresh()) {
          OpenMemory(nullptr);
          return;
        }
        const int kept = SalvageFrom(movedAside_);
        Log::Error("Preferences file " + path_ + " is unusable (" + found.reason +
                   "); moved it to " + movedAside_ + " and started a fresh store" +
                   (kept > 0 ? " with the " + std::to_string(kept) +
                                   " keys that could still be read from it"
                             : ""));
        return;
    }
  }

  if (!CreateFresh()) OpenMemory(nullptr);
}

int SqlitePrefsStore::SalvageFrom(const std::string& damaged) {
  // Only this store's own rows are worth keeping: another program's file, or a newer schema
  // whose rows may mean something else, gives nothing. The header says whose file it is.
  std::vector<SalvagedRow> pageRows;
  if (!SalvageRowsFromPages(damaged, kApplicationId, kSchemaVersion, pageRows)) return 0;

  // A damaged page stops a scan where it lies; scanning from both ends reaches the rows on
  // either side of it. What the scans read comes first (it includes the journal).
  int kept = 0;
  Exec(db_, "BEGIN IMMEDIATE");
  sqlite3* old = nullptr;
  if (OpenReadOnly(damaged, &old) != SQLITE_OK) {
    sqlite3_close_v2(old);
    old = nullptr;
  }
  for (const char* order : {"ASC", "DESC"}) {
    if (!old) break;
    const std::string sql = std::string("SELECT key, kind, value FROM prefs ORDER BY key ") + order;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(old, sql.c_str(), -1, &read, nullptr) != SQLITE_OK) {
      sqlite3_finalize(read);
      break;
    }
    while (sqlite3_step(read) == SQLITE_ROW) {
      const int kind = sqlite3_column_int(read, 1);
      const int type = sqlite3_column_type(read, 2);
      const bool sound = sqlite3_column_type(read, 0) == SQLITE_TEXT &&
                         ((kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) ||
                          (kind == static_cast<int>(Kind::Float) && type == SQLITE_FLOAT) ||
                          (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT));
      if (!sound) continue;
      sqlite3_stmt* add = nullptr;
      if (sqlite3_prepare_v2(db_,
                             "INSERT OR IGNORE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                             &add, nullptr) == SQLITE_OK) {
        sqlite3_bind_value(add, 1, sqlite3_column_value(read, 0));
        sqlite3_bind_int(add, 2, kind);
        sqlite3_bind_value(add, 3, sqlite3_column_value(read, 2));
        if (sqlite3_step(add) == SQLITE_DONE && sqlite3_changes(db_) > 0) ++kept;
      }
      sqlite3_finalize(add);
    }
    sqlite3_finalize(read);
  }
  sqlite3_close_v2(old);
  // What the scans could not reach (a damaged page above the rows) is read page by page.
  for (const SalvagedRow& row : pageRows) {
    sqlite3_stmt* add = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)",
                           -1, &add, nullptr) != SQLITE_OK) {
      sqlite3_finalize(add);
      break;
    }
    sqlite3_bind_text(add, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(add, 2, row.kind);
    if (const auto* i = std::get_if<int64_t>(&row.value)) {
      sqlite3_bind_int64(add, 3, *i);
    } else if (const auto* d = std::get_if<double>(&row.value)) {
      sqlite3_bind_double(add, 3, *d);
    } else {
      const auto& t = std::get<std::string>(row.value);
      sqlite3_bind_text(add, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(add) == SQLITE_DONE && sqlite3_changes(db_) > 0) ++kept;
    sqlite3_finalize(add);
  }
  if (Exec(db_, "COMMIT") != SQLITE_OK) {
    Exec(db_, "ROLLBACK");
    kept = 0;
  }
  return kept;
}

bool SqlitePrefsStore::CreateFresh() {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    Configure(db_);
    rc = EnableWal(db_);
    if (rc == SQLITE_OK) rc = InitSchema(db_);
    if (rc == SQLITE_OK && Prepare()) {
      Accept(db_);
      persistent_ = true;
      return true;
    }
  }
  Log::Error("Could not create the preferences file " + path_ + " (" +
             (db_ ? std::string(sqlite3_errmsg(db_)) : std::string(sqlite3_errstr(rc))) +
             "); preferences this session live in memory");
  SystemNotice::Post("Progress is not being saved: the preferences file " + path_ +
                     " cannot be created.");
  CloseDb();
  return false;
}

bool SqlitePrefsStore::MoveAside(const std::string& reason) {
  std::string aside = path_ + ".corrupt-" + Timestamp();
  for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n)
    aside = path_ + ".corrupt-" + Timestamp() + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    Log::Error("Preferences file " + path_ + " is unusable (" + reason +
               ") and could not be moved aside (" + ec.message() +
               "); preferences this session live in memory");
    return false;
  }
  // A journal left beside the bad file belongs to it; a fresh file must not replay it.
  const std::string wal = path_ + "-wal";
  if (Exists(wal)) {
    if (fs::file_size(wal, ec) > 0 && !ec) fs::rename(wal, aside + "-wal", ec);
    if (Exists(wal)) fs::remove(wal, ec);
  }
  fs::remove(path_ + "-shm", ec);
  fs::remove(path_ + "-journal", ec);

  movedAside_ = aside;
  return true;
}

void SqlitePrefsStore::OpenMemory(sqlite3* copyFrom) {
  persistent_ = false;
  if (sqlite3_open(kMemoryPath, &db_) != SQLITE_OK) {
    Log::Error("Could not open an in-memory preferences store: " +
               std::string(db_ ? sqlite3_errmsg(db_) : "out of memory"));
    CloseDb();
    return;
  }
  Configure(db_);
  if (copyFrom) {
    bool copied = false;
    if (sqlite3_backup* b = sqlite3_backup_init(db_, "main", copyFrom, "main")) {
      copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
      copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
    }
    if (copied && Inspect(db_).verdict == Verdict::Ok && Prepare()) return;
    // Start from nothing rather than from half a copy.
    CloseDb();
    if (sqlite3_open(kMemoryPath, &db_) != SQLITE_OK) {
      CloseDb();
      return;
    }
    Configure(db_);
  }
  if (InitSchema(db_) != SQLITE_OK || !Prepare()) {
    Log::Error("Could not set up an in-memory preferences store: " +
               std::string(sqlite3_errmsg(db_)));
    CloseDb();
  }
}

bool SqlitePrefsStore::Prepare() {
  auto st = std::make_unique<Statements>();
  const struct {
    sqlite3_stmt** slot;
    const char* sql;
  } list[] = {
      {&st->get, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&st->set,
       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&st->has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&st->del, "DELETE FROM prefs WHERE key = ?1"},
      {&st->delAll, "DELETE FROM prefs"},
      {&st->keys, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const auto& item : list) {
    if (sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.slot, nullptr) !=
        SQLITE_OK)
      return false;
  }
  stmts_ = std::move(st);
  return true;
}

bool SqlitePrefsStore::RunWrite(sqlite3_stmt* stmt, const char* what, std::string_view key) {
  StatementUse use(stmt);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return true;
  Log::Error(std::string("Preferences: could not ") + what + " \"" + std::string(key) +
             "\": " + sqlite3_errmsg(db_));
  return false;
}

void SqlitePrefsStore::Write(sqlite3_stmt* Statements::*which, const char* what,
                             std::string_view key, const std::function<void(sqlite3_stmt*)>& bind) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!stmts_) return;
    sqlite3_stmt* s = stmts_.get()->*which;
    bind(s);
    if (RunWrite(s, what, key)) return;
    // The file refused the write (a full or failing disk): the session goes on in memory from
    // what the file holds, and the write is made there, so reading it back gives the new value.
    if (!persistent_ || !KeepGoingInMemory()) return;
  }
}

bool SqlitePrefsStore::KeepGoingInMemory() {
  sqlite3* file = db_;
  stmts_.reset();
  db_ = nullptr;
  OpenMemory(file);
  if (file) sqlite3_close_v2(file);
  lostFile_ = true;
  SystemNotice::Post("Progress is not being saved: the preferences file " + path_ +
                     " cannot be written (is the disk full?). This session's progress is kept "
                     "until the game closes.");
  return stmts_ != nullptr;
}

sqlite3_stmt* SqlitePrefsStore::FindTyped(std::string_view key, Kind kind) {
  if (!stmts_) return nullptr;
  sqlite3_stmt* s = stmts_->get;
  if (BindText(s, 1, key) != SQLITE_OK) return nullptr;
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return nullptr;
  if (rc != SQLITE_ROW) {
    Log::Error("Preferences: could not read \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
    return nullptr;
  }
  if (sqlite3_column_type(s, 0) != SQLITE_INTEGER ||
      sqlite3_column_int64(s, 0) != static_cast<int>(kind))
    return nullptr;
  return s;
}

int SqlitePrefsStore::GetInt(std::string_view key, int def) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = FindTyped(key, Kind::Int);
  StatementUse use(stmts_ ? stmts_->get : nullptr);
  if (!s || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return def;
  const sqlite3_int64 v = sqlite3_column_int64(s, 1);
  if (v < INT_MIN || v > INT_MAX) return def;
  return static_cast<int>(v);
}

float SqlitePrefsStore::GetFloat(std::string_view key, float def) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = FindTyped(key, Kind::Float);
  StatementUse use(stmts_ ? stmts_->get : nullptr);
  if (!s) return def;
  switch (sqlite3_column_type(s, 1)) {
    case SQLITE_NULL:  // SQLite keeps a NaN as NULL
      return std::numeric_limits<float>::quiet_NaN();
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: {
      const double v = sqlite3_column_double(s, 1);
      if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return def;
      return static_cast<float>(v);
    }
    default:
      return def;
  }
}

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view def) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = FindTyped(key, Kind::String);
  StatementUse use(stmts_ ? stmts_->get : nullptr);
  if (!s || sqlite3_column_type(s, 1) != SQLITE_TEXT) return std::string(def);
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  if (!t) return std::string(def);
  return std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
}

void SqlitePrefsStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  if (!stmts_) return;
  Write(&Statements::set, "save", key, [&](sqlite3_stmt* s) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(s, 3, value);
  });
}

void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  if (!stmts_) return;
  Write(&Statements::set, "save", key, [&](sqlite3_stmt* s) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
    sqlite3_bind_double(s, 3, static_cast<double>(value));
  });
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (!stmts_) return;
  Write(&Statements::set, "save", key, [&](sqlite3_stmt* s) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
    BindText(s, 3, value);
  });
}

bool SqlitePrefsStore::HasKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!stmts_) return false;
  sqlite3_stmt* s = stmts_->has;
  StatementUse use(s);
  BindText(s, 1, key);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preferences: could not read \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

void SqlitePrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!stmts_) return;
  Write(&Statements::del, "delete", key, [&](sqlite3_stmt* s) { BindText(s, 1, key); });
}

void SqlitePrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!stmts_) return;
  Write(&Statements::delAll, "delete", "every key", [](sqlite3_stmt*) {});
}

void SqlitePrefsStore::Save() {
  std::lock_guard lock(mutex_);
  if (!persistent_ || !db_) return;
  // Copying the journal into the database syncs the journal first and the database after.
  int logFrames = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_FULL, &logFrames, &copied);
  if (rc != SQLITE_OK) {
    Log::Error("Preferences: could not save " + path_ + ": " + sqlite3_errmsg(db_));
  } else if (copied < logFrames) {
    Log::Warning("Preferences: " + path_ + " is busy; saved " + std::to_string(copied) + " of " +
                 std::to_string(logFrames) + " journal pages");
  }
  // A file created this session also needs its directory entry on disk.
  if (!dirSynced_) {
    SyncDirectoryOf(path_);
    dirSynced_ = true;
  }
}

std::vector<std::string> SqlitePrefsStore::Keys() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  if (!stmts_) return keys;
  sqlite3_stmt* s = stmts_->keys;
  StatementUse use(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    keys.emplace_back(t ? t : "", t ? static_cast<size_t>(sqlite3_column_bytes(s, 0)) : 0);
  }
  if (rc != SQLITE_DONE)
    Log::Error("Preferences: could not list the keys: " + std::string(sqlite3_errmsg(db_)));
  return keys;
}

}  // namespace cs

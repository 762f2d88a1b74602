// Whatever bytes sit where the preferences file should be, opening it must not crash and must
// leave a store that reads, writes and reopens cleanly.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_prefs_store.h"

namespace {
namespace fs = std::filesystem;

// Owns one temporary folder for the whole run and deletes it with everything inside when
// destroyed.
class WorkDir {
 public:
  WorkDir() {
    std::string tmpl = (fs::temp_directory_path() / "prefs-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so path_ is taken from tmpl only afterwards.
    if (!mkdtemp(tmpl.data())) abort();
    path_ = tmpl;
  }
  ~WorkDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Empties the folder but keeps it, so no file an earlier input left can affect the next.
  void Clear() const {
    for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path());
  }

 private:
  std::string path_;
};

const WorkDir& Work() {
  static const WorkDir dir;
  return dir;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "prefs fuzz: %s\n", what);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(getenv("PREFS_FUZZ_LOG") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WorkDir& dir = Work();
  dir.Clear();
  const std::string path = cs::SqlitePrefsStore::PathIn(dir.path());
  // An input of size 0 still creates the file, so the empty file is tried too.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }

  {
    // The inner block releases this store before the second Open, so the reopening reads what is
    // on disk.
    auto store = cs::SqlitePrefsStore::Open(path);
    Check(store->persistent(), "a bad file was not replaced by a fresh one");
    // Whatever survived inspection is read with every type.
    for (const std::string& key : store->Keys()) {
      Check(store->HasKey(key), "a listed key is missing");
      store->GetInt(key, 1);
      store->GetFloat(key, 1.0f);
      store->GetString(key, "d");
    }
    store->SetInt("fuzz.probe", 42);
    Check(store->GetInt("fuzz.probe") == 42, "an int written is not read back");
    store->SetString("fuzz.text", "abc");
    Check(store->GetString("fuzz.text") == "abc", "a string written is not read back");
    store->DeleteKey("fuzz.text");
    Check(!store->HasKey("fuzz.text"), "a deleted key is still there");
    store->Save();
  }
  {
    // An empty movedAsidePath means Open accepted the file as it was; setting it aside again would
    // mean Save left a bad one.
    auto again = cs::SqlitePrefsStore::Open(path);
    Check(again->persistent() && again->movedAsidePath().empty(),
          "the store left behind did not reopen cleanly");
    Check(again->GetInt("fuzz.probe") == 42, "a saved key was lost on reopening");
  }
  return 0;
}

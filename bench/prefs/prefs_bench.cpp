// Preferences store latency on a real file: one committed write, one read, and a save.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_prefs_store.h"

namespace {
namespace fs = std::filesystem;

class BenchDir {
 public:
  BenchDir() {
    std::string tmpl = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Db() const { return cs::SqlitePrefsStore::PathIn(path_); }

 private:
  std::string path_;
};

// A store the size of a played-in game: a few hundred keys of every type.
std::shared_ptr<cs::SqlitePrefsStore> Populated(const BenchDir& dir) {
  auto s = cs::SqlitePrefsStore::Open(dir.Db());
  for (int i = 0; i < 300; ++i) {
    s->SetInt("Int" + std::to_string(i), i);
    s->SetFloat("Float" + std::to_string(i), static_cast<float>(i) * 0.5f);
    s->SetString("Text" + std::to_string(i), "value " + std::to_string(i));
  }
  s->Save();
  return s;
}

void BM_PrefsWrite(benchmark::State& state) {
  BenchDir dir;
  auto s = Populated(dir);
  int i = 0;
  for (auto _ : state) s->SetInt("Coins", ++i);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);

void BM_PrefsRead(benchmark::State& state) {
  BenchDir dir;
  auto s = Populated(dir);
  s->SetInt("Coins", 250);
  for (auto _ : state) benchmark::DoNotOptimize(s->GetInt("Coins"));
}
BENCHMARK(BM_PrefsRead)->Unit(benchmark::kMicrosecond);

void BM_PrefsWriteAndSave(benchmark::State& state) {
  BenchDir dir;
  auto s = Populated(dir);
  int i = 0;
  for (auto _ : state) {
    s->SetInt("Coins", ++i);
    s->Save();
  }
}
BENCHMARK(BM_PrefsWriteAndSave)->Unit(benchmark::kMicrosecond);

// Shows the usual table and keeps each benchmark's time per iteration in microseconds.
class Collect : public benchmark::ConsoleReporter {
 public:
  // No colours: the METRIC lines that follow must start their lines.
  Collect() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      us[r.run_name.function_name] = r.GetAdjustedRealTime() *
                                     benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                     benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
  }
  std::map<std::string, double> us;
};

}  // namespace

int main(int argc, char** argv) {
  cs::Log::SetConsole(false);
  benchmark::Initialize(&argc, argv);
  Collect collect;
  benchmark::RunSpecifiedBenchmarks(&collect);
  benchmark::Shutdown();
  std::printf("METRIC prefs_save_us %.2f us\n", collect.us["BM_PrefsWriteAndSave"]);
  std::printf("METRIC prefs_write_us %.2f us\n", collect.us["BM_PrefsWrite"]);
  std::printf("METRIC prefs_read_us %.3f us\n", collect.us["BM_PrefsRead"]);
  return 0;
}

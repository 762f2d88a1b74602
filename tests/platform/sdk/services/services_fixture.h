#pragma once
// The engine fixture plus a way to wait for work done on other threads: frames are stepped on
// the virtual clock, with a short real sleep between them so worker threads get to run.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"

namespace cs::test {

class ServicesFixture : public EngineFixture {
 protected:
  // Steps frames of `dt` until `done` holds; false after `realSeconds` of wall-clock time.
  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 5.0,
                 double dt = 1.0 / 60.0) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(realSeconds));
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step(1, dt);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // A fresh folder of this process (test runs of several builds may share the temp folder).
  // Removed again when the test ends.
  std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::path(testing::TempDir()) /
               ("sdk_services_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dirs_.push_back(dir);
    return dir;
  }
  void TearDown() override {
    EngineFixture::TearDown();
    std::error_code ec;
    for (auto& d : dirs_) std::filesystem::remove_all(d, ec);
  }
  static double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

 private:
  std::vector<std::filesystem::path> dirs_;
};

}  // namespace cs::test

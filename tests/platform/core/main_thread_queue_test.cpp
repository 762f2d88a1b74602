// The main-thread queue as the frames see it: background work on real threads, results in the
// order of due time and posting whatever order the threads finished in, frames that wait on a
// virtual clock and not on the wall clock, and a bounded wait for work that never ends.
#include "platform/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

using namespace std::chrono_literals;

// A gate a worker waits at until the test opens it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class MainThreadQueueTest : public test::EngineFixture {
 protected:
  void TearDown() override {
    for (auto& t : threads)
      if (t.joinable()) t.join();
    if (nested.joinable()) nested.join();
    EngineFixture::TearDown();
  }
  // Runs `task`, tracked on the engine's queue, on a thread of its own.
  void Spawn(std::string what, std::function<void()> task,
             std::optional<double> due = std::nullopt) {
    threads.emplace_back(engine->mainThread().Track(std::move(what), std::move(task), due));
  }
  void Record(std::string what) {
    engine->mainThread().Post([this, what] { order.push_back(what); });
  }

  std::vector<std::thread> threads;
  std::thread nested;
  std::vector<std::string> order;  // main thread only
};

TEST_F(MainThreadQueueTest, ResultsComeInPostingOrderWhicheverThreadFinishesFirst) {
  Gate firstMayGo;
  Spawn("slow", [&] {
    firstMayGo.Wait();
    Record("slow:1");
    Record("slow:2");
  });
  Record("main");
  Spawn("quick", [&] {
    Record("quick");
    // A task a task starts takes its place inside the one that started it.
    nested = std::thread(MainThreadQueue::TrackHere("nested", [&] { Record("quick:nested"); }));
    Record("quick:after");
    firstMayGo.Open();
  });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"slow:1", "slow:2", "main", "quick", "quick:nested",
                                             "quick:after"}));
  EXPECT_EQ(engine->mainThread().PendingWork(), 0u);
}

TEST_F(MainThreadQueueTest, AFrameWaitsForTheWorkDueByItsTimeAndNoLonger) {
  Spawn("busy now", [&] {
    std::this_thread::sleep_for(50ms);
    Record("now");
  });
  Gate later;
  Spawn(
      "due later",
      [&] {
        later.Wait();
        engine->mainThread().PostAt(0.5, [this] { order.push_back("later"); });
      },
      0.5);
  Step();
  EXPECT_EQ(order, std::vector<std::string>{"now"}) << "the frame did not wait for due work";
  StepSeconds(0.2);  // the late task may still be blocked: frames before 0.5 s do not wait
  EXPECT_EQ(order.size(), 1u);
  later.Open();
  StepSeconds(0.3);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "later"}));
  EXPECT_GE(engine->time().unscaledTime, 0.5 - 1e-6);
}

TEST_F(MainThreadQueueTest, LinesLoggedByATaskArriveInItsPlace) {
  Spawn("worker", [] { Log::Info("from the worker"); });
  Log::Info("from the main thread");
  for (auto& t : threads) t.join();
  EXPECT_FALSE(log.Contains("from the worker")) << "logged before its results were delivered";
  Step();
  std::vector<std::string> lines;
  for (const auto& l : log.Lines()) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"from the main thread", "from the worker"}));
}

TEST_F(MainThreadQueueTest, WorkThatNeverFinishesIsAnErrorNotAHang) {
  engine->mainThread().SetDefaultWaitLimit(0.3);
  Gate never;
  Spawn("the stuck task", [&] {
    never.Wait();
    Record("late");
  });
  auto start = std::chrono::steady_clock::now();
  Step();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(log.Contains("the stuck task, due at 0.000 s, has not finished after 0.300 s"));
  EXPECT_EQ(engine->mainThread().stalledWork(), 1);
  expectedStalls = 1;
  Step();  // given up on: the next frames do not wait for it again
  EXPECT_EQ(engine->mainThread().stalledWork(), 1);

  never.Open();
  threads.back().join();
  Step();
  EXPECT_EQ(order, std::vector<std::string>{"late"}) << "its result still arrives";
  EXPECT_TRUE(log.Contains("the stuck task finished after the engine had stopped waiting"));
}

TEST_F(MainThreadQueueTest, ATaskDroppedUnrunOrThrowingDoesNotHoldTheFramesUp) {
  engine->mainThread().SetDefaultWaitLimit(2.0);
  {
    auto dropped = engine->mainThread().Track("dropped", [&] { Record("never"); });
  }
  Spawn("throws", [] { throw std::runtime_error("broken"); });
  auto start = std::chrono::steady_clock::now();
  Step();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(log.Contains("throws threw: broken"));
  EXPECT_EQ(engine->mainThread().PendingWork(), 0u);
}

TEST(MainThreadQueueWallClockTest, OnTheWallClockNothingWaits) {
  MainThreadQueue queue;  // as the windowed game has it: waitsForWork() is off
  Gate gate;
  std::vector<std::string> order;
  std::thread worker(queue.Track("worker", [&] {
    gate.Wait();
    queue.Post([&] { order.push_back("worker"); });
  }));
  queue.Post([&] { order.push_back("main"); });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queue.Drain(0.0), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(order, std::vector<std::string>{"main"});
  gate.Open();
  worker.join();
  EXPECT_EQ(queue.Drain(0.1), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"main", "worker"}));
}

TEST_F(MainThreadQueueTest, JitterDelaysTheWorkButNotTheOrder) {
  engine->mainThread().SetJitter(42, 0.02);
  for (int i = 0; i < 8; ++i)
    Spawn("task " + std::to_string(i), [this, i] { Record(std::to_string(i)); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

}  // namespace
}  // namespace cs

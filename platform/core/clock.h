#pragma once
// Where the engine reads time from. The windowed game runs on the wall clock; tests and the
// headless runner run on a virtual clock that moves only when told to.

#include <chrono>
#include <mutex>

namespace cs {

using DateTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since some fixed start.
  virtual double Seconds() const = 0;
  // The device's calendar date-time (what ad capping and session counters use).
  virtual DateTime Now() const = 0;
  // A clock that moves only when told to. The engine then waits for background work before each
  // frame, so a run repeats exactly (see main_thread_queue.h).
  virtual bool IsVirtual() const { return false; }
};

class WallClock final : public Clock {
 public:
  double Seconds() const override;
  DateTime Now() const override { return std::chrono::system_clock::now(); }
};

// The wall clock read once a frame: every reading between two Latch() calls (the engine's frame,
// the SDK stand-ins' latencies, a toast's time) gives the same time, so what happens in a frame
// depends on the frame's time alone and a recording of the window replays frame for frame. The
// windowed game latches it just before each frame. Thread-safe.
class LatchedWallClock final : public Clock {
 public:
  LatchedWallClock() { Latch(); }
  double Seconds() const override;
  DateTime Now() const override;
  void Latch();

 private:
  WallClock wall_;
  mutable std::mutex mutex_;
  double seconds_ = 0.0;
  DateTime now_{};
};

// Thread-safe so that SDK stand-ins on their own threads can read it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(DateTime start = DefaultStart()) : start_(start) {}
  double Seconds() const override;
  DateTime Now() const override;
  bool IsVirtual() const override { return true; }
  // Moves monotonic time and the date-time together.
  void Advance(double seconds);
  // Sets the monotonic reading (and the date-time with it) to `seconds`; never backwards. A
  // replay sets each frame's recorded reading exactly this way.
  void AdvanceTo(double seconds);
  // Moves only the device's date-time (a player changing the phone's clock, a night passing).
  void ShiftDateTime(double seconds);
  // 2026-01-01 12:00:00 UTC: a fixed start so runs repeat.
  static DateTime DefaultStart();

 private:
  mutable std::mutex mutex_;
  double seconds_ = 0.0;
  double shift_ = 0.0;
  DateTime start_;
};

}  // namespace cs

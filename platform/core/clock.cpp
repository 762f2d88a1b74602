/*
 * Supplies the time readings behind the Clock interface in three ways: straight from the system,
 * held still between latches, or moved by hand. The last two guard their state with a mutex, so
 * readers on other threads see whole values.
 */
#include "platform/core/clock.h"

namespace cs {

double WallClock::Seconds() const {
  using namespace std::chrono;
  // Set by the first call in the process and shared by later ones, so readings start near zero.
  static const steady_clock::time_point origin = steady_clock::now();
  return duration<double>(steady_clock::now() - origin).count();
}

double LatchedWallClock::Seconds() const {
  std::lock_guard lock(mutex_);
  return seconds_;
}

DateTime LatchedWallClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void LatchedWallClock::Latch() {
  // Both readings are taken before locking, which keeps the lock down to two assignments.
  double s = wall_.Seconds();
  DateTime n = wall_.Now();
  std::lock_guard lock(mutex_);
  seconds_ = s;
  now_ = n;
}

double VirtualClock::Seconds() const {
  std::lock_guard lock(mutex_);
  return seconds_;
}

DateTime VirtualClock::Now() const {
  std::lock_guard lock(mutex_);
  auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(seconds_ + shift_));
  return start_ + offset;
}

void VirtualClock::Advance(double seconds) {
  std::lock_guard lock(mutex_);
  // Zero, negative and NaN amounts fail this test and leave the time unchanged.
  if (seconds > 0.0) seconds_ += seconds;
}

void VirtualClock::AdvanceTo(double seconds) {
  std::lock_guard lock(mutex_);
  if (seconds > seconds_) seconds_ = seconds;
}

void VirtualClock::ShiftDateTime(double seconds) {
  std::lock_guard lock(mutex_);
  shift_ += seconds;
}

DateTime VirtualClock::DefaultStart() {
  return std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} + std::chrono::hours{12};
}

}  // namespace cs

#pragma once
// Play-time milestones through the analytics manager. From its start the component counts real
// seconds (a paused or slowed game does not stop it) and, at 1, 2, 3, 4, 5, 10, 15 ... 50
// minutes, sends the milestone's event ("Session_10_Minutes") and raises the milestone's static
// notification. Each milestone has a switch; a switched-off milestone sends and raises nothing.
// Without an analytics manager when counting would begin, the component does nothing at all;
// after 50 minutes it is done for the run.

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "services/session_notification.h"

namespace cs {

class QXSessionAnalyticsManager : public Behaviour {
 public:
  enum class SessionThreshold {
    Session_1_Minutes = 0,
    Session_2_Minutes = 1,
    Session_3_Minutes = 2,
    Session_4_Minutes = 3,
    Session_5_Minutes = 4,
    Session_10_Minutes = 5,
    Session_15_Minutes = 6,
    Session_20_Minutes = 7,
    Session_25_Minutes = 8,
    Session_30_Minutes = 9,
    Session_35_Minutes = 10,
    Session_40_Minutes = 11,
    Session_45_Minutes = 12,
    Session_50_Minutes = 13,
  };
  static constexpr int kMilestoneCount = 14;

  // The last one created.
  static inline Ref<QXSessionAnalyticsManager> Instance;

  // --- scene values: one switch per milestone ---
  bool for1minutes = true;
  bool for2minutes = true;
  bool for3minutes = true;
  bool for4minutes = true;
  bool for5minutes = true;
  bool for10minutes = true;
  bool for15inutes = true;
  bool for20inutes = true;
  bool for25inutes = true;
  bool for30inutes = true;
  bool for35inutes = true;
  bool for40inutes = true;
  bool for45inutes = true;
  bool for50inutes = true;

  // Raised after the milestone's event. Listeners may subscribe and unsubscribe from any thread.
  static inline SessionNotification on1minuteMethod;
  static inline SessionNotification on2minuteMethod;
  static inline SessionNotification on3minuteMethod;
  static inline SessionNotification on4minuteMethod;
  static inline SessionNotification on5minuteMethod;
  static inline SessionNotification on10minuteMethod;
  static inline SessionNotification on15minuteMethod;
  static inline SessionNotification on20minuteMethod;
  static inline SessionNotification on25minuteMethod;
  static inline SessionNotification on30minuteMethod;
  static inline SessionNotification on35minuteMethod;
  static inline SessionNotification on40minuteMethod;
  static inline SessionNotification on45minuteMethod;
  static inline SessionNotification on50minuteMethod;

  // --- state ---
  // Minutes of the last milestone reached; 0 before the first.
  int32_t currentMinutes = 0;
  // Counting has ended (all milestones passed, or no analytics manager).
  bool finished() const { return finished_; }

  void Awake() override;
  void Start() override;

  // The event name of a milestone ("Session_1_Minutes" ...); empty for a value out of range.
  static const char* Name(SessionThreshold t);
  // The second of the count at which a milestone is reached (60 ... 3000).
  static int SecondOf(SessionThreshold t);
  static SessionNotification& NotificationOf(SessionThreshold t);
  // Listeners dropped and Instance cleared (tests).
  static void ResetStatics();

 private:
  Sequence Count();
  bool& SwitchOf(SessionThreshold t);
  void Reach(SessionThreshold t);

  bool finished_ = false;
};

}  // namespace cs

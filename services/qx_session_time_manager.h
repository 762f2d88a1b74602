#pragma once
// Session-length thresholds reported straight to the analytics service. The minutes come from
// the real time since the application started (pauses and time scale do not matter); at 2, 5,
// 10, 15 ... 45 minutes and at 50 minutes or more the threshold's event is logged once
// ("Session_2_Minutes" ... "Session_50_Plus"). Polling runs once a second on real time, or
// every frame, and ends when every threshold was sent. A run that comes back from the
// background past several thresholds sends the missed ones one per poll.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace cs {

class QXSessionTimeManager : public Behaviour {
 public:
  enum class SessionTimeMethods { TimedSequence = 0, EveryFrame = 1 };
  enum class SessionThreshold {
    Session_2_Minutes = 0,
    Session_5_Minutes = 1,
    Session_10_Minutes = 2,
    Session_15_Minutes = 3,
    Session_20_Minutes = 4,
    Session_25_Minutes = 5,
    Session_30_Minutes = 6,
    Session_35_Minutes = 7,
    Session_40_Minutes = 8,
    Session_45_Minutes = 9,
    Session_50_Plus = 10,
  };
  struct SessionThresholdProperity {
    int32_t SessionThreshold = 0;  // minutes
    QXSessionTimeManager::SessionThreshold thresholdsState =
        QXSessionTimeManager::SessionThreshold::Session_2_Minutes;
    bool isDone = false;
  };

  // --- scene values ---
  SessionTimeMethods sessionTimeMethod = SessionTimeMethods::TimedSequence;
  // Last threshold minute; thresholds beyond the last name are not built.
  int32_t maxSessionThreshold = 50;

  // --- state ---
  bool startSession = false;
  float sessionTime = 0.0f;
  float sessionMinutes = 0.0f;
  float sessionSeconds = 0.0f;
  std::vector<SessionThresholdProperity> sessionThresholds;
  int32_t currentThresholdIndex = 0;

  // Builds the thresholds and begins polling.
  void Awake() override;
  void Update() override;

  // One poll: reads the time since start and sends at most one threshold.
  void CalculateSession();
  static const char* Name(SessionThreshold t);

 private:
  void BuildThresholds();
  Sequence PollEverySecond();
};

}  // namespace cs

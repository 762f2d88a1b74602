/*
 * Turns the real time since startup into analytics events, one for each minute threshold passed.
 * Awake builds the ordered list and sets startSession before it starts the timed sequence, because
 * that loop runs only while the flag is set. The sequence and Update are alternative drivers of
 * CalculateSession, chosen by sessionTimeMethod. currentThresholdIndex marks the next unsent
 * entry, and the poll that finds it past the end clears startSession, which stops either driver.
 */
#include "services/qx_session_time_manager.h"

#include <cmath>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/services_sdk.h"

namespace cs {

namespace {

// Indexed by the value of SessionThreshold, so the order here must match the enum.
constexpr const char* kNames[] = {"Session_2_Minutes",  "Session_5_Minutes",  "Session_10_Minutes",
                                  "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes",
                                  "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
                                  "Session_45_Minutes", "Session_50_Plus"};
constexpr int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

}  // namespace

const char* QXSessionTimeManager::Name(SessionThreshold t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kNameCount ? kNames[i] : "";
}

void QXSessionTimeManager::Awake() {
  BuildThresholds();
  startSession = true;
  if (sessionTimeMethod == SessionTimeMethods::TimedSequence) StartSequence(PollEverySecond());
}

void QXSessionTimeManager::BuildThresholds() {
  sessionThresholds.clear();
  currentThresholdIndex = 0;
  sessionThresholds.push_back({2, SessionThreshold::Session_2_Minutes, false});
  // Name 0 belongs to the two-minute entry, so 5 minutes takes 1, 10 takes 2 and 50 takes 10. With
  // a maximum of 60, minute 55 finds no name left and ends the loop.
  int next = 1;
  for (int m = 2; m <= maxSessionThreshold; ++m) {
    if (m % 5 != 0) continue;
    if (next >= kNameCount) {
      Log::Warning("Session time: no threshold name after " + std::string(kNames[kNameCount - 1]) +
                   "; thresholds from " + std::to_string(m) + " minutes are not reported");
      break;
    }
    sessionThresholds.push_back({m, static_cast<SessionThreshold>(next++), false});
  }
}

void QXSessionTimeManager::Update() {
  if (sessionTimeMethod == SessionTimeMethods::EveryFrame && startSession) CalculateSession();
}

Sequence QXSessionTimeManager::PollEverySecond() {
  while (startSession) {
    co_await WaitForSecondsRealtime{1.0f};
    // The flag may have been cleared during the wait.
    if (startSession) CalculateSession();
  }
}

void QXSessionTimeManager::CalculateSession() {
  sessionTime = std::floor(Time::realtimeSinceStartup());
  sessionMinutes = std::floor(sessionTime / 60.0f);
  sessionSeconds = std::floor(std::fmod(sessionTime, 60.0f));
  if (currentThresholdIndex < 0 ||
      currentThresholdIndex >= static_cast<int32_t>(sessionThresholds.size())) {
    startSession = false;
    return;
  }
  SessionThresholdProperity& t = sessionThresholds[currentThresholdIndex];
  // Whole minutes are compared: 299 seconds give 4, 300 give 5.
  if (sessionMinutes < static_cast<float>(t.SessionThreshold)) return;
  t.isDone = true;
  const char* name = Name(t.thresholdsState);
  Log::Info(std::string("QX_Event ") + name);
  try {
    ServiceSdks::Services().LogEvent(name);
  } catch (...) {
    std::string why = "unknown error";
    try {
      throw;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    Log::Error(std::string("Session time: event ") + name + " failed: " + why);
  }
  // Reached after a failed send too, so a failing event is not retried and cannot hold up later
  // ones.
  ++currentThresholdIndex;
}

}  // namespace cs

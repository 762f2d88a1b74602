/*
 * Measures the session in real time and reports each milestone reached. Start runs the Count
 * sequence, which walks kMilestones second by second and calls Reach for those switched on; Reach
 * sends the analytics event and raises the milestone's notification. A SessionThreshold value
 * serves as the index into the milestone table, the notifications and the switches, so all three
 * must keep the same order.
 */
#include "services/qx_session_analytics_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "services/qx_analysis_manager.h"

namespace cs {

namespace {

struct Milestone {
  const char* name;
  int second;
};

// Must stay in rising order of seconds: Count only ever compares with the next entry, so one out
// of order would block all those after it.
constexpr std::array<Milestone, QXSessionAnalyticsManager::kMilestoneCount> kMilestones = {{
    {"Session_1_Minutes", 60},
    {"Session_2_Minutes", 120},
    {"Session_3_Minutes", 180},
    {"Session_4_Minutes", 240},
    {"Session_5_Minutes", 300},
    {"Session_10_Minutes", 600},
    {"Session_15_Minutes", 900},
    {"Session_20_Minutes", 1200},
    {"Session_25_Minutes", 1500},
    {"Session_30_Minutes", 1800},
    {"Session_35_Minutes", 2100},
    {"Session_40_Minutes", 2400},
    {"Session_45_Minutes", 2700},
    {"Session_50_Minutes", 3000},
}};

// Count stops after this second, so it must not be below the last milestone's.
constexpr int kLastSecond = 3000;

int IndexOf(QXSessionAnalyticsManager::SessionThreshold t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < QXSessionAnalyticsManager::kMilestoneCount ? i : -1;
}

}  // namespace

const char* QXSessionAnalyticsManager::Name(SessionThreshold t) {
  int i = IndexOf(t);
  return i < 0 ? "" : kMilestones[i].name;
}

int QXSessionAnalyticsManager::SecondOf(SessionThreshold t) {
  int i = IndexOf(t);
  return i < 0 ? -1 : kMilestones[i].second;
}

SessionNotification& QXSessionAnalyticsManager::NotificationOf(SessionThreshold t) {
  static SessionNotification* const all[kMilestoneCount] = {
      &on1minuteMethod,  &on2minuteMethod,  &on3minuteMethod,  &on4minuteMethod,  &on5minuteMethod,
      &on10minuteMethod, &on15minuteMethod, &on20minuteMethod, &on25minuteMethod, &on30minuteMethod,
      &on35minuteMethod, &on40minuteMethod, &on45minuteMethod, &on50minuteMethod};
  int i = IndexOf(t);
  // An invalid threshold falls back to the first entry, so the reference is always valid; SwitchOf
  // does the same.
  return *all[i < 0 ? 0 : i];
}

void QXSessionAnalyticsManager::ResetStatics() {
  Instance = nullptr;
  for (int i = 0; i < kMilestoneCount; ++i)
    NotificationOf(static_cast<SessionThreshold>(i)).RemoveAllListeners();
}

bool& QXSessionAnalyticsManager::SwitchOf(SessionThreshold t) {
  bool* all[kMilestoneCount] = {&for1minutes, &for2minutes,  &for3minutes, &for4minutes,
                                &for5minutes, &for10minutes, &for15inutes, &for20inutes,
                                &for25inutes, &for30inutes,  &for35inutes, &for40inutes,
                                &for45inutes, &for50inutes};
  int i = IndexOf(t);
  return *all[i < 0 ? 0 : i];
}

void QXSessionAnalyticsManager::Awake() {
  Instance = this;
}

void QXSessionAnalyticsManager::Start() {
  StartSequence(Count());
}

Sequence QXSessionAnalyticsManager::Count() {
  // Every pass keeps to a deadline counted from the start, in real time: a wait that ends a
  // frame late does not push the passes after it (at 60 frames a second, one fresh second per
  // pass would reach the 50-minute milestone half a minute late).
  const double start = Time::unscaledTimeAsDouble();
  // A deadline already past gives a wait of zero, so late passes catch up.
  auto until = [start](double afterStart) {
    return WaitForSecondsRealtime{
        static_cast<float>(std::max(0.0, start + afterStart - Time::unscaledTimeAsDouble()))};
  };
  co_await until(0.5);
  currentMinutes = 0;
  // Checked once, half a second after the start. Without a manager the whole count is given up,
  // notifications included.
  if (!QXAnalysisManager::Instance) {
    Log::Info("Session analytics: no analytics manager, session milestones are not reported");
    finished_ = true;
    co_return;
  }
  size_t next = 0;  // milestones are in order of their second
  for (int s = 0; s <= kLastSecond; ++s) {
    // Pass s ends s + 1.5 seconds after the start, so the 60-second milestone is reached at 61.5.
    co_await until(0.5 + static_cast<double>(s + 1));
    if (next < kMilestones.size() && s == kMilestones[next].second) {
      auto t = static_cast<SessionThreshold>(next);
      // Moves on even when the milestone is switched off; otherwise the later ones would never
      // match.
      ++next;
      if (SwitchOf(t)) Reach(t);
    }
  }
  finished_ = true;
}

void QXSessionAnalyticsManager::Reach(SessionThreshold t) {
  QXAnalysisManager* analytics = QXAnalysisManager::Instance.get();
  if (analytics && analytics->sendAnalytics) analytics->CustomEvent(Name(t));
  // The minutes and the notification do not depend on analytics: 900 seconds gives 15 even when no
  // event was sent.
  currentMinutes = SecondOf(t) / 60;
  NotificationOf(t).Raise();
}

}  // namespace cs

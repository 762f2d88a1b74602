#pragma once
// The phone's screen while a full-screen ad covers it. The ad SDK stand-ins put their interstitial,
// rewarded and app-open ads here; the windowed front end draws what is on it (format, placement,
// the countdown) with a close button, and the scenario runner and tests press that button.
// One ad at a time, whichever SDK it comes from. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cs {

enum class FullScreenAdSource { Mediation, SecondNetwork };

struct OnScreenAd {
  FullScreenAdSource source = FullScreenAdSource::Mediation;
  std::string format;    // "INTER", "REWARDED" or "APPOPEN"
  std::string adUnitId;  // for tests; never drawn or logged
  std::string placement;
  std::string networkName;  // the network that "served" the creative, for the test-ad screen
  double shownAt = 0.0;     // real time (Time::unscaledTime)
  double closableAt = 0.0;  // the close button appears at this real time
};

class FullScreenAdStage {
 public:
  // What the SDK that opened the ad is told. `early` is true when the ad was closed before its
  // countdown ended (the back button, a test): a rewarded ad closed early has not been watched.
  struct Owner {
    std::function<void(bool early)> onClose;
    std::function<void()> onClick;
  };

  bool IsShowing() const { return current_.has_value(); }
  const OnScreenAd* Current() const { return current_ ? &*current_ : nullptr; }
  // Seconds of real time left before the close button appears (0 when it is there).
  double SecondsUntilClosable() const;
  bool CanClose() const { return IsShowing() && SecondsUntilClosable() <= 0.0; }

  // The close button: refused (false) while the countdown runs or when nothing is on screen.
  bool Close();
  // Closes at once, countdown or not (the back button; tests). False when nothing is on screen.
  bool ForceClose();
  // A tap on the ad. False when nothing is on screen.
  bool Click();

  // For the SDK stand-ins: puts an ad on screen. Returns a token, or 0 when another ad is there.
  uint64_t Open(OnScreenAd ad, Owner owner);
  // The owner went away: the ad leaves the screen without telling anybody.
  void Abandon(uint64_t token);
  uint64_t token() const { return current_ ? token_ : 0; }

 private:
  bool CloseNow(bool early);

  std::optional<OnScreenAd> current_;
  Owner owner_;
  uint64_t token_ = 0;
  uint64_t next_token_ = 1;
};

}  // namespace cs

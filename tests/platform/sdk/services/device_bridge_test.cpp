// The device bridge stand-in: the profile from configuration, dialogs answered on the UI thread,
// the system permission dialog, toasts.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "services_fixture.h"

namespace cs {
namespace {

// Drives a SimulatedDeviceBridge through its profile values, dialogs, permission requests and
// toasts. Dialog listeners run on the bridge's own UI thread, so the dialog tests press buttons,
// call WaitForUiThread and only then read what was recorded. Permission results travel through
// engine frames instead, so those tests move on with Step. Each test has its own bridge, which is
// destroyed before the engine is torn down.
class DeviceBridgeTest : public test::ServicesFixture {
 protected:
  void TearDown() override {
    // gtest destroys the fixture's members only after TearDown returns, so without this reset the
    // bridge and its UI thread would outlive the engine.
    bridge.reset();
    ServicesFixture::TearDown();
  }
  std::unique_ptr<SimulatedDeviceBridge> bridge = std::make_unique<SimulatedDeviceBridge>();
};

// What a listener saw, written on the UI thread and read by the test after WaitForUiThread.
struct Answers {
  // Guards got and threads, which the listener fills on the UI thread while the test body reads
  // them on its own.
  std::mutex mutex;
  std::vector<std::pair<DialogButton, std::string>> got;
  // Filled in step with got: entry i is the thread on which answer i arrived.
  std::vector<std::thread::id> threads;
  // The closure captures this, so the Answers object has to live until the last dialog using it
  // has been answered or dismissed.
  DialogListener Listener() {
    return [this](DialogButton b, const std::string& text) {
      std::lock_guard lock(mutex);
      got.emplace_back(b, text);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

TEST_F(DeviceBridgeTest, ProfileComesFromTheDeviceKeys) {
  Config c;
  ASSERT_TRUE(c.LoadText(R"({"device": {"apiLevel": 29, "model": "OPPO CPH1853",
      "systemMemoryMB": 1536, "graphicsMemoryMB": 256, "batteryLevel": 0.15, "density": 2.25,
      "screenWidth": 720, "screenHeight": 1600,
      "installedPackages": ["com.whatsapp", "com.facebook.katana"],
      "notificationPermission": "granted"}})"));
  SimulatedDeviceBridge d(DeviceProfile::FromConfig(c));
  EXPECT_EQ(d.apiLevel(), 29);
  // The JSON has no "os" key, so the text is built from apiLevel: 29 gives "Android OS 10 /
  // API-29".
  EXPECT_EQ(d.operatingSystem(), "Android OS 10 / API-29 (TP1A.220624.014)");
  EXPECT_EQ(d.deviceModel(), "OPPO CPH1853");
  EXPECT_EQ(d.systemMemorySize(), 1536);
  EXPECT_EQ(d.graphicsMemorySize(), 256);
  EXPECT_FLOAT_EQ(d.batteryLevel(), 0.15f);
  EXPECT_FLOAT_EQ(d.displayDensity(), 2.25f);
  EXPECT_EQ(d.screenWidth(), 720);
  EXPECT_EQ(d.safeArea(), Rect(0, 0, 720, 1600)) << "no safe area given: the whole screen";
  EXPECT_EQ(d.installedPackages(),
            (std::vector<std::string>{"com.whatsapp", "com.facebook.katana"}));
  EXPECT_EQ(d.CheckSelfPermission(kPostNotificationsPermission), kPermissionGranted);

  Config odd;
  // The json delimiter is needed because the text itself contains a closing parenthesis followed
  // by a quote, in "(SP1A)", which would end a plain raw string early.
  ASSERT_TRUE(odd.LoadText(R"json({"device": {"installedPackages": "com.a, com.b ,,com.c",
      "batteryLevel": 7, "density": -1, "os": "Android OS 12 / API-31 (SP1A)"}})json"));
  DeviceProfile p = DeviceProfile::FromConfig(odd);
  // A single string is split at commas, trimmed, and its empty pieces dropped: "com.a, com.b
  // ,,com.c" gives three names.
  EXPECT_EQ(p.installedPackages, (std::vector<std::string>{"com.a", "com.b", "com.c"}));
  // 7 lies outside 0..1, so the value falls back to -1 and the log names the key.
  EXPECT_FLOAT_EQ(p.batteryLevel, -1.0f);
  // A density of -1 is not usable either and is replaced by 2.625.
  EXPECT_FLOAT_EQ(p.displayDensity, 2.625f);
  EXPECT_EQ(p.operatingSystem, "Android OS 12 / API-31 (SP1A)");
  EXPECT_TRUE(log.Contains("device.batteryLevel must lie in 0..1"));
  EXPECT_EQ(SimulatedDeviceBridge().CheckSelfPermission(kPostNotificationsPermission),
            kPermissionDenied);
}

TEST_F(DeviceBridgeTest, DialogAnswersArriveOnTheUiThread) {
  Answers a;
  int confirm = bridge->ShowDialog({DialogKind::Confirm, "Sure?", "Really", "OK", "Cancel", true},
                                   a.Listener());
  int prompt = bridge->ShowDialog({DialogKind::Prompt, "Name", "your name", "OK", "Cancel", true},
                                  a.Listener());
  // Lets the UI thread work through both requests, so that the list read next holds both dialogs
  // in the order they were shown.
  bridge->WaitForUiThread();
  auto open = bridge->openDialogs();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].id, confirm);
  EXPECT_EQ(open[0].request.title, "Sure?");
  EXPECT_NE(confirm, prompt);

  bridge->PressDialogButton(confirm, DialogButton::Negative);
  bridge->PressDialogButton(prompt, DialogButton::Positive, "hello");
  bridge->PressDialogButton(confirm, DialogButton::Positive);  // already answered: nothing
  bridge->WaitForUiThread();

  // Taken only after the wait above. A listener needs this same mutex, so waiting for the UI
  // thread while holding it would deadlock.
  std::lock_guard lock(a.mutex);
  ASSERT_EQ(a.got.size(), 2u);
  // Answers come in the order of the presses, and a negative one carries an empty text.
  EXPECT_EQ(a.got[0], std::make_pair(DialogButton::Negative, std::string()));
  EXPECT_EQ(a.got[1], std::make_pair(DialogButton::Positive, std::string("hello")));
  for (auto id : a.threads) {
    EXPECT_NE(id, std::this_thread::get_id()) << "a button handler ran on the main thread";
    EXPECT_EQ(id, bridge->uiThreadId());
  }
  EXPECT_TRUE(bridge->openDialogs().empty());
}

TEST_F(DeviceBridgeTest, ButtonsADialogLacksAndDismissalsGiveNoAnswer) {
  Answers a;
  int alert =
      bridge->ShowDialog({DialogKind::Alert, "No Internet Connection",
                          "Check Your Internet Connection And Try Again.", "Try Again", "", false},
                         a.Listener());
  int confirm =
      bridge->ShowDialog({DialogKind::Confirm, "t", "m", "OK", "Cancel", true}, a.Listener());
  int prompt =
      bridge->ShowDialog({DialogKind::Prompt, "t", "hint", "OK", "Cancel", true}, a.Listener());
  bridge->PressDialogButton(alert, DialogButton::Negative);  // an alert has one button
  bridge->DismissDialog(alert);                              // and cannot be dismissed
  bridge->DismissDialog(confirm);
  bridge->PressDialogButton(prompt, DialogButton::Negative, "typed");  // cancel drops the text
  bridge->WaitForUiThread();
  {
    // The inner scope frees the mutex before the alert is answered below; otherwise its listener
    // would block while WaitForUiThread waits for it.
    std::lock_guard lock(a.mutex);
    // Of the four actions only the prompt's cancel reaches the listener: the alert ignores both of
    // its own, and dismissing the confirm dialog closes it silently.
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0], std::make_pair(DialogButton::Negative, std::string()));
  }
  auto open = bridge->openDialogs();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].id, alert);
  bridge->PressDialogButton(alert, DialogButton::Positive);
  bridge->WaitForUiThread();
  std::lock_guard lock(a.mutex);
  EXPECT_EQ(a.got.size(), 2u);
}

TEST_F(DeviceBridgeTest, AThrowingButtonHandlerIsLoggedAndTheUiThreadGoesOn) {
  int bad = bridge->ShowDialog(
      {}, [](DialogButton, const std::string&) { throw std::runtime_error("handler broke"); });
  // Atomic because the handler sets it on the UI thread and the test reads it here.
  std::atomic<bool> answered{false};
  int good = bridge->ShowDialog({}, [&](DialogButton, const std::string&) { answered = true; });
  // The throwing handler is pressed first, so the second answer can only arrive if the UI thread
  // survived the exception.
  bridge->PressDialogButton(bad, DialogButton::Positive);
  bridge->PressDialogButton(good, DialogButton::Positive);
  bridge->WaitForUiThread();
  EXPECT_TRUE(answered.load());
  // The UI thread's line reaches the log with its task's results, in the frame's fixed order.
  Step();
  EXPECT_TRUE(log.Contains("a dialog button handler threw: handler broke"));
}

// Keeps every pause callback in order, so comparing the vector checks both how many there were and
// their direction: {true, false} is one pause followed by one resume.
class PauseWatcher : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  std::vector<bool> seen;
};

TEST_F(DeviceBridgeTest, ThePermissionDialogWaitsForItsAnswerWithTheGameInTheBackground) {
  auto* watcher = Build([] { return GameObject::Create("Watcher")->AddComponent<PauseWatcher>(); });
  std::vector<PermissionResult> results;
  bridge->AddPermissionResultListener([&](const PermissionResult& r) { results.push_back(r); });

  bridge->RequestPermissions({kPostNotificationsPermission}, 0);
  // The request is pending at once, but the game learns of the pause only in the next frame.
  ASSERT_TRUE(bridge->pendingPermissionRequest());
  Step(1);
  EXPECT_EQ(watcher->seen, std::vector<bool>{true});
  Step(10);
  EXPECT_TRUE(results.empty()) << "answered without the player";

  bridge->AnswerPermissionRequest(true);
  EXPECT_TRUE(results.empty()) << "results come on a later frame";
  Step(1);
  // The frame after the answer brings both the resume and the result.
  EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].grantResults, std::vector<int>{kPermissionGranted});
  EXPECT_EQ(bridge->CheckSelfPermission(kPostNotificationsPermission), kPermissionGranted);

  // Already granted: answered at once, no dialog, no trip to the background.
  bridge->RequestPermissions({kPostNotificationsPermission}, 7);
  EXPECT_FALSE(bridge->pendingPermissionRequest());
  Step(1);
  ASSERT_EQ(results.size(), 2u);
  // The request code comes back with the result, which lets a caller tell its requests apart.
  EXPECT_EQ(results[1].requestCode, 7);
  EXPECT_EQ(watcher->seen.size(), 2u);
  // Both requests are recorded, including the one that needed no dialog.
  EXPECT_EQ(bridge->permissionRequests().size(), 2u);
}

TEST_F(DeviceBridgeTest, TwoRefusalsMeanTheDialogIsNotShownAgain) {
  for (int i = 0; i < 2; ++i) {
    bridge->RequestPermissions({kPostNotificationsPermission}, 0);
    // Must also hold for i = 1: after a single refusal the dialog may still be shown once more.
    ASSERT_TRUE(bridge->pendingPermissionRequest()) << i;
    bridge->AnswerPermissionRequest(false);
  }
  std::vector<PermissionResult> results;
  // Added after both refusals, so it hears only of the third request, though no frame has run in
  // between.
  bridge->AddPermissionResultListener([&](const PermissionResult& r) { results.push_back(r); });
  bridge->RequestPermissions({kPostNotificationsPermission}, 0);
  EXPECT_FALSE(bridge->pendingPermissionRequest());
  Step(3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].grantResults, std::vector<int>{kPermissionDenied});
  // With no dialog to show, the refusal comes back without sending the game to the background.
  EXPECT_FALSE(engine->applicationPaused());
}

TEST_F(DeviceBridgeTest, ToastsAreRecordedForTheFrontEnd) {
  StepSeconds(1.0);
  bridge->ShowToast("Saved", false);
  bridge->ShowToast("Reward unlocked", true);
  auto t = bridge->toasts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].message, "Saved");
  EXPECT_FLOAT_EQ(static_cast<float>(t[0].duration), kToastShortSeconds);
  EXPECT_FLOAT_EQ(static_cast<float>(t[1].duration), kToastLongSeconds);
  // Shown after one second of stepped time; 0.02 leaves room for one frame at 60 a second, about
  // 0.0167.
  EXPECT_NEAR(t[0].shownAt, 1.0, 0.02);
}

}  // namespace
}  // namespace cs

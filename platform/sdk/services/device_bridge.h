#pragma once
// The phone as the game reaches it through the engine's Android bridge: build and hardware
// facts, the display, installed packages, run-time permissions, toasts and native dialogs.
//
// Dialogs are built on the phone's UI thread, and their button handlers run there too, not on
// the game's main thread: a listener given to ShowDialog must take its own care of anything it
// shares with the main thread. Permission results arrive on the main thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/rect.h"

namespace cs {

// DialogInterface.BUTTON_POSITIVE / BUTTON_NEGATIVE.
enum class DialogButton { Positive = -1, Negative = -2 };
enum class DialogKind { Alert, Confirm, Prompt };

struct DialogRequest {
  DialogKind kind = DialogKind::Alert;
  std::string title;
  std::string message;  // for a prompt: the hint of its text field
  std::string okText;
  std::string cancelText;   // confirm and prompt
  bool cancelable = false;  // the back button or a tap outside closes it without an answer
};

// Called on the UI thread with the pressed button; `text` is what the player typed for a
// prompt's positive button, "" otherwise. Game callbacks that touch scene objects or the engine
// belong on the main thread: post them to Engine::Current().mainThread() from here.
using DialogListener = std::function<void(DialogButton which, const std::string& text)>;

struct PermissionResult {
  int requestCode = 0;
  std::vector<std::string> permissions;
  std::vector<int> grantResults;  // kPermissionGranted or kPermissionDenied, per permission
};

constexpr int kPermissionGranted = 0;
constexpr int kPermissionDenied = -1;
constexpr const char* kPostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";
constexpr float kToastShortSeconds = 2.0f;
constexpr float kToastLongSeconds = 3.5f;

class IDeviceBridge {
 public:
  virtual ~IDeviceBridge() = default;

  virtual int apiLevel() const = 0;                 // Build.VERSION.SDK_INT
  virtual std::string operatingSystem() const = 0;  // "Android OS 13 / API-33 (...)"
  virtual std::string deviceModel() const = 0;
  virtual std::string deviceUniqueIdentifier() const = 0;
  virtual int systemMemorySize() const = 0;    // MB
  virtual int graphicsMemorySize() const = 0;  // MB
  virtual float batteryLevel() const = 0;      // 0..1; -1 when the phone cannot tell
  virtual float displayDensity() const = 0;    // display metrics of the current activity
  virtual int screenWidth() const = 0;         // pixels
  virtual int screenHeight() const = 0;
  virtual Rect safeArea() const = 0;  // pixels, origin at the bottom left
  virtual std::vector<std::string> installedPackages() const = 0;  // package names

  virtual int CheckSelfPermission(std::string_view permission) const = 0;
  // Shows the system's permission dialog unless every permission is already granted (or the
  // player refused it twice before: then it is refused without a dialog). The result comes later
  // to the permission-result listeners.
  virtual void RequestPermissions(std::vector<std::string> permissions, int requestCode) = 0;
  virtual int AddPermissionResultListener(std::function<void(const PermissionResult&)> l) = 0;
  virtual void RemovePermissionResultListener(int id) = 0;

  virtual void ShowToast(std::string message, bool longDuration) = 0;
  // Returns the dialog's id; the dialog appears once the UI thread has built it.
  virtual int ShowDialog(DialogRequest request, DialogListener listener) = 0;
};

}  // namespace cs

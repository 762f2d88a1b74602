#pragma once
// The phone's own toasts and dialogs (an alert with one button, a confirm with two, a prompt
// with a text field), shown from game code with a callback for the answer.
//
// Each dialog that expects an answer is registered under a fresh request identifier (32 lower-
// case hex digits). The dialog's button handler runs on the phone's UI thread: it takes the
// request out of the registry there and hands the callback to the main thread, so callers'
// callbacks always run on the main thread, on a following frame. The registry is shared by the
// main thread (registering) and the UI thread (answering) and is guarded by one lock, held only
// to insert or remove; a callback is never called with the lock held.
//
// A native plug-in can also answer through the whole-run bridge object "NativePopupsBridgeGO":
// its OnAlertOk / OnConfirmResult / OnPromptResult take "<request id>|<value>" (also reachable
// by name with SendMessage and a std::string argument). Each request is answered at most once;
// answers for unknown or already answered identifiers are ignored; an exception thrown by a
// callback is logged and goes no further. A confirm or prompt dismissed without a button never
// answers.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class NativePopups : public Behaviour {
 public:
  static constexpr const char* BridgeGoName = "NativePopupsBridgeGO";

  using OkCallback = std::function<void()>;
  using BoolCallback = std::function<void(bool)>;
  using BoolStringCallback = std::function<void(bool, const std::string&)>;

  // One pending request: exactly one callback is set, by the dialog kind.
  struct Req {
    OkCallback onOk;
    BoolCallback onBool;
    BoolStringCallback onBoolString;
  };

  // A bridge payload split at its first "|" (see ParsePayload).
  struct Payload {
    std::string id;
    std::string value;
  };

  static void ShowToast(const std::string& message, bool longDuration);
  static void ShowAlert(const std::string& title, const std::string& message,
                        const std::string& okText, OkCallback onOk);
  // True for the OK button, false for cancel.
  static void ShowConfirm(const std::string& title, const std::string& message,
                          const std::string& okText, const std::string& cancelText,
                          BoolCallback onResult);
  // (true, the typed text) for OK, (false, "") for cancel.
  static void ShowPrompt(const std::string& title, const std::string& hint,
                         const std::string& okText, const std::string& cancelText,
                         BoolStringCallback onResult);

  // Bridge entry points (one text payload each).
  void OnAlertOk(const std::string& payload);
  void OnConfirmResult(const std::string& payload);  // value "OK" is true, anything else false
  void OnPromptResult(const std::string& payload);   // a non-empty value is OK with that text

  // With a "|" at a position above 0: the id before it and the value after it. Otherwise the
  // whole payload is the id and the value is empty.
  static Payload ParsePayload(std::string_view payload);

  // Registers a request under a new identifier (replacing any of the same identifier).
  static std::string Register(Req req);
  // Answers a request on the calling thread: takes it out and calls its callback when that is
  // of the matching kind. Unknown identifiers are ignored.
  static void InvokeOk(const std::string& id);
  static void InvokeBool(const std::string& id, bool value);
  static void InvokeBoolString(const std::string& id, bool ok, const std::string& text);
  static bool IsPending(const std::string& id);
  static size_t PendingCount();
  // Forgets every pending request (a new run; tests).
  static void ClearRequests();

  // Creates "NativePopupsBridgeGO" with its component unless a bridge exists. Called once when
  // the application starts, before the first scene loads.
  static NativePopups* EnsureBridge();
  static inline Ref<NativePopups> _instance;

  NativePopups();
  void Awake() override;

 private:
  static std::mutex& Lock();
  static std::map<std::string, Req>& Requests();
  // Takes a request out under the lock; false when there is none.
  static bool Take(const std::string& id, Req& out);
  static void Call(const char* what, const std::function<void()>& fn);
  static std::string NewRequestId();
};

}  // namespace cs

/*
 * Shows native dialogs and brings their answers back to game code. The Show functions that expect
 * an answer store the callback under a fresh identifier and pass the device layer a lambda that
 * takes the request out again and posts the callback to the main thread. A second route serves
 * answers sent as messages by name: the bridge component splits the payload into identifier and
 * value and invokes the callback directly. Both routes go through Take, so a request is answered
 * at most once. The request table is shared between threads and is touched only under Lock().
 */
#include "services/native_popups.h"

#include <exception>
#include <random>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/sdk/services/main_thread_delivery.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {

namespace {

// The dialog's answer, handed from the UI thread to the main thread.
void Deliver(const MainThreadDelivery& delivery, std::function<void()> fn) {
  if (delivery) {
    delivery.Post(std::move(fn));
  } else {
    Log::Warning("NativePopups: no engine to answer a dialog on; the answer is dropped");
  }
}

}  // namespace

// A function-local static is built on first use, and the language makes that construction
// thread-safe, so the order in which globals are set up does not matter.
std::mutex& NativePopups::Lock() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, NativePopups::Req>& NativePopups::Requests() {
  static std::map<std::string, Req> requests;
  return requests;
}

std::string NativePopups::NewRequestId() {
  // Called with the lock held. Identifiers need to be unique, not reproducible, so they do not
  // draw from the game's seeded generator.
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(32, '0');
  uint64_t bits[2] = {generator(), generator()};
  // Sixteen hex digits come from each 64-bit number, lowest four bits first: a number ending in
  // 0x1A starts its half with "a1". The digits never include '|', which ParsePayload relies on to
  // find the end of the identifier.
  for (int i = 0; i < 32; ++i)
    id[static_cast<size_t>(i)] = kHex[(bits[i / 16] >> ((i % 16) * 4)) & 0xF];
  return id;
}

std::string NativePopups::Register(Req req) {
  // The mutex is not recursive. NewRequestId uses its generator under this lock and must not take
  // it again.
  std::lock_guard lock(Lock());
  std::string id = NewRequestId();
  Requests()[id] = std::move(req);
  return id;
}

// Finds and removes the request in one locked step, so of two answers racing for the same
// identifier one gets the callback and the other gets false. The callback runs after the lock is
// released, which lets it open another dialog without deadlock.
bool NativePopups::Take(const std::string& id, Req& out) {
  std::lock_guard lock(Lock());
  auto it = Requests().find(id);
  if (it == Requests().end()) return false;
  out = std::move(it->second);
  Requests().erase(it);
  return true;
}

// Stops exceptions here, so a throwing callback is logged and does not unwind into the engine or
// the device layer.
void NativePopups::Call(const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(std::string("NativePopups: the ") + what + " callback threw: " + e.what());
  } catch (...) {
    Log::Exception(std::string("NativePopups: the ") + what + " callback threw");
  }
}

void NativePopups::InvokeOk(const std::string& id) {
  Req r;
  // Take comes first, so an answer of the wrong kind still uses up the request: the identifier of
  // a confirm dialog passed here is removed and nothing is called.
  if (!Take(id, r) || !r.onOk) return;
  Call("alert", r.onOk);
}

void NativePopups::InvokeBool(const std::string& id, bool value) {
  Req r;
  if (!Take(id, r) || !r.onBool) return;
  Call("confirm", [&] { r.onBool(value); });
}

void NativePopups::InvokeBoolString(const std::string& id, bool ok, const std::string& text) {
  Req r;
  if (!Take(id, r) || !r.onBoolString) return;
  Call("prompt", [&] { r.onBoolString(ok, text); });
}

bool NativePopups::IsPending(const std::string& id) {
  std::lock_guard lock(Lock());
  return Requests().count(id) > 0;
}

size_t NativePopups::PendingCount() {
  std::lock_guard lock(Lock());
  return Requests().size();
}

void NativePopups::ClearRequests() {
  std::lock_guard lock(Lock());
  Requests().clear();
}

NativePopups::Payload NativePopups::ParsePayload(std::string_view payload) {
  size_t bar = payload.find('|');
  // Splits at the first bar only, so "id|a|b" gives the value "a|b". Text without a bar, or
  // starting with one, is taken whole as the identifier with an empty value.
  if (bar != std::string_view::npos && bar > 0)
    return {std::string(payload.substr(0, bar)), std::string(payload.substr(bar + 1))};
  return {std::string(payload), {}};
}

void NativePopups::ShowToast(const std::string& message, bool longDuration) {
  ServiceSdks::Device().ShowToast(message, longDuration);
}

void NativePopups::ShowAlert(const std::string& title, const std::string& message,
                             const std::string& okText, OkCallback onOk) {
  std::string id = Register({std::move(onOk), nullptr, nullptr});
  DialogRequest d{DialogKind::Alert, title, message, okText, "", false};
  // Obtained while the dialog is being opened and copied into the lambda, because the answer comes
  // in on the UI thread.
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  ServiceSdks::Device().ShowDialog(d, [id, delivery](DialogButton, const std::string&) {
    Req r;
    // The request leaves the table when the answer arrives, not when the callback runs.
    // ClearRequests therefore silences dialogs still open, but not an answer already posted.
    if (!Take(id, r) || !r.onOk) return;
    Deliver(delivery, [r = std::move(r)] { Call("alert", r.onOk); });
  });
}

void NativePopups::ShowConfirm(const std::string& title, const std::string& message,
                               const std::string& okText, const std::string& cancelText,
                               BoolCallback onResult) {
  std::string id = Register({nullptr, std::move(onResult), nullptr});
  DialogRequest d{DialogKind::Confirm, title, message, okText, cancelText, true};
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  ServiceSdks::Device().ShowDialog(d, [id, delivery](DialogButton which, const std::string&) {
    Req r;
    if (!Take(id, r) || !r.onBool) return;
    // An answer other than the positive button counts as a refusal.
    bool ok = which == DialogButton::Positive;
    Deliver(delivery, [r = std::move(r), ok] { Call("confirm", [&] { r.onBool(ok); }); });
  });
}

void NativePopups::ShowPrompt(const std::string& title, const std::string& hint,
                              const std::string& okText, const std::string& cancelText,
                              BoolStringCallback onResult) {
  std::string id = Register({nullptr, nullptr, std::move(onResult)});
  DialogRequest d{DialogKind::Prompt, title, hint, okText, cancelText, true};
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  ServiceSdks::Device().ShowDialog(d, [id, delivery](DialogButton which, const std::string& text) {
    Req r;
    if (!Take(id, r) || !r.onBoolString) return;
    bool ok = which == DialogButton::Positive;
    // Text typed before cancelling is not passed on; the callback gets false and an empty string.
    std::string typed = ok ? text : std::string();
    Deliver(delivery,
            [r = std::move(r), ok, typed] { Call("prompt", [&] { r.onBoolString(ok, typed); }); });
  });
}

void NativePopups::OnAlertOk(const std::string& payload) {
  InvokeOk(ParsePayload(payload).id);
}

void NativePopups::OnConfirmResult(const std::string& payload) {
  Payload p = ParsePayload(payload);
  // The comparison is exact: "id|OK" means yes, and "id|ok" or a bare "id" means no.
  InvokeBool(p.id, p.value == "OK");
}

void NativePopups::OnPromptResult(const std::string& payload) {
  Payload p = ParsePayload(payload);
  // The message has no separate flag for the button, so an empty value stands for cancel.
  InvokeBoolString(p.id, !p.value.empty(), p.value);
}

NativePopups::NativePopups() {
  // Messages by name carry the payload as a std::string; anything else reads as no payload.
  auto text = [](const std::any& a) {
    if (const auto* s = std::any_cast<std::string>(&a)) return *s;
    // Building a std::string from a null pointer is undefined, so null reads as empty text.
    if (const auto* c = std::any_cast<const char*>(&a)) return *c ? std::string(*c) : std::string();
    return std::string();
  };
  RegisterHandler("OnAlertOk", [this, text](const std::any& a) { OnAlertOk(text(a)); });
  RegisterHandler("OnConfirmResult", [this, text](const std::any& a) { OnConfirmResult(text(a)); });
  RegisterHandler("OnPromptResult", [this, text](const std::any& a) { OnPromptResult(text(a)); });
}

void NativePopups::Awake() {
  // A second bridge removes its own object and returns before it can take over the name that
  // messages are addressed to.
  if (_instance && _instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  _instance = this;
  gameObject()->set_name(BridgeGoName);
  DontDestroyOnLoad(gameObject());
}

NativePopups* NativePopups::EnsureBridge() {
  if (NativePopups* existing = _instance.get()) return existing;
  if (NativePopups* found = FindObjectOfType<NativePopups>(true)) {
    _instance = found;
    return found;
  }
  GameObject* go = GameObject::Create(BridgeGoName);
  NativePopups* bridge = go->AddComponent<NativePopups>();
  // AddComponent may already have run Awake, which sets the instance; the assignment covers the
  // case where it has not.
  if (!_instance) _instance = bridge;
  return bridge;
}

}  // namespace cs

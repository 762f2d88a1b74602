// Arbitrary text as the native-dialog bridge's "<request id>|<value>" messages: splitting never
// crashes and keeps every byte, and an answer reaches only the request it names, at most once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "services/native_popups.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

cs::VirtualClock* clock_ = nullptr;
cs::Engine* engine_ = nullptr;
cs::NativePopups* bridge_ = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs::Log::SetConsole(false);
  cs::Log::SetFilter(cs::LogType::Error);
  clock_ = new cs::VirtualClock();
  engine_ = new cs::Engine(*clock_, 1);
  bridge_ = cs::NativePopups::EnsureBridge();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view payload(reinterpret_cast<const char*>(data), size);
  cs::NativePopups::Payload p = cs::NativePopups::ParsePayload(payload);
  size_t bar = payload.find('|');
  if (bar != std::string_view::npos && bar > 0) {
    Check(p.id.size() == bar && p.id + "|" + p.value == payload);
  } else {
    Check(p.id == payload && p.value.empty());
  }

  // One request of each kind; the payload answers whichever it names, once.
  int ok = 0, confirms = 0, prompts = 0;
  bool confirmValue = false;
  std::string promptText;
  std::string alertId = cs::NativePopups::Register({[&] { ++ok; }, nullptr, nullptr});
  std::string confirmId =
      cs::NativePopups::Register({nullptr, [&](bool b) { ++confirms, confirmValue = b; }, nullptr});
  std::string promptId = cs::NativePopups::Register(
      {nullptr, nullptr, [&](bool, const std::string& t) { ++prompts, promptText = t; }});
  for (int round = 0; round < 2; ++round) {
    bridge_->OnAlertOk(std::string(payload));
    bridge_->OnConfirmResult(std::string(payload));
    bridge_->OnPromptResult(std::string(payload));
  }
  Check(ok == (p.id == alertId ? 1 : 0));
  Check(confirms == (p.id == confirmId ? 1 : 0));
  Check(prompts == (p.id == promptId ? 1 : 0));
  if (confirms) Check(confirmValue == (p.value == "OK"));
  if (prompts) Check(promptText == p.value);

  // The same, with a payload aimed at a live request: it is answered with the payload's value.
  std::string live =
      cs::NativePopups::Register({nullptr, nullptr, [&](bool okAnswer, const std::string& t) {
                                    Check(okAnswer == !t.empty());
                                    promptText = t;
                                  }});
  bridge_->OnPromptResult(live + "|" + std::string(payload));
  Check(!cs::NativePopups::IsPending(live) && promptText == std::string(payload));

  cs::NativePopups::ClearRequests();
  return 0;
}

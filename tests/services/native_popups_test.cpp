/*
 * Follows the answer to a native dialog back to the code that asked for it. A request is
 * registered with its callback under a new identifier, the simulated device shows the dialog, and
 * a button press becomes a callback on the main thread in a later frame. Answers can also arrive
 * as text through a bridge component, made up of the identifier, a separator and a value.
 * Answering takes the request out of a static registry, which is why the fixture clears it before
 * and after each test.
 */
#include "services/native_popups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/sdk/services/service_sdks.h"
#include "platform/sdk/services/simulated_device_bridge.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class NativePopupsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    NativePopups::ClearRequests();
    device = std::make_shared<SimulatedDeviceBridge>();
    ServiceSdks::InstallDevice(device);
  }
  void TearDown() override {
    ServiceSdks::Reset();
    device.reset();
    NativePopups::ClearRequests();
    // The bridge pointer is static and would outlive this engine, so it is dropped here and the
    // next test gets a bridge of its own.
    NativePopups::_instance = nullptr;
    EngineFixture::TearDown();
  }
  // Presses a button of the newest dialog; the answer reaches the caller on the next frame.
  void Press(DialogButton which, const std::string& text = "") {
    // The first wait lets the requested dialog open, and the one after the press lets the UI
    // thread handle the button. The caller still has to step the engine to see the answer.
    device->WaitForUiThread();
    auto open = device->openDialogs();
    ASSERT_FALSE(open.empty());
    device->PressDialogButton(open.back().id, which, text);
    device->WaitForUiThread();
  }
  std::shared_ptr<SimulatedDeviceBridge> device;
};

// Only the first separator counts, and only when something stands before it. "abc|a|b" therefore
// keeps "a|b" as its value, while "||" stays whole because its first separator is at position 0
// and the second is not tried.
TEST_F(NativePopupsTest, PayloadsSplitAtTheFirstSeparatorAfterTheStart) {
  struct Case {
    const char* payload;
    const char* id;
    const char* value;
  };
  for (Case k :
       {Case{"abc|OK", "abc", "OK"}, Case{"abc|a|b", "abc", "a|b"}, Case{"abc|", "abc", ""},
        Case{"abc", "abc", ""}, Case{"", "", ""}, Case{"|OK", "|OK", ""}, Case{"||", "||", ""}}) {
    SCOPED_TRACE(k.payload);
    NativePopups::Payload p = NativePopups::ParsePayload(k.payload);
    EXPECT_EQ(p.id, k.id);
    EXPECT_EQ(p.value, k.value);
  }
}

TEST_F(NativePopupsTest, ConfirmAnswersThroughTheBridgeAreTrueOnlyForOK) {
  auto* bridge = NativePopups::EnsureBridge();
  struct Case {
    std::string suffix;  // what follows the identifier
    bool expected;
  };
  // The comparison is exact: lower case or a trailing space makes the answer false. Each of these
  // payloads still answers the request.
  for (const Case& k : {Case{"|OK", true}, Case{"|ok", false}, Case{"|", false}, Case{"", false},
                        Case{"|OK ", false}}) {
    SCOPED_TRACE(k.suffix);
    // The optional keeps an answer of false apart from a callback that never ran.
    std::optional<bool> answer;
    // Answering removes the request, so every case needs a new registration.
    std::string id = NativePopups::Register({nullptr, [&](bool b) { answer = b; }, nullptr});
    bridge->OnConfirmResult(id + k.suffix);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, k.expected);
    EXPECT_FALSE(NativePopups::IsPending(id));
  }
}

TEST_F(NativePopupsTest, PromptAnswersThroughTheBridgeCarryTheText) {
  auto* bridge = NativePopups::EnsureBridge();
  struct Case {
    std::string suffix;
    bool ok;
    std::string text;
  };
  // On this route the text alone decides: an empty value counts as a cancel, whether or not the
  // separator was sent.
  for (const Case& k : {Case{"|hello", true, "hello"}, Case{"", false, ""}, Case{"|", false, ""},
                        Case{"|a|b", true, "a|b"}}) {
    SCOPED_TRACE(k.suffix);
    std::optional<std::pair<bool, std::string>> answer;
    std::string id = NativePopups::Register({nullptr, nullptr, [&](bool ok, const std::string& t) {
                                               answer = {ok, t};
                                             }});
    bridge->OnPromptResult(id + k.suffix);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->first, k.ok);
    EXPECT_EQ(answer->second, k.text);
  }
}

TEST_F(NativePopupsTest, APayloadStartingWithTheSeparatorIsTakenWholeAsTheIdentifier) {
  auto* bridge = NativePopups::EnsureBridge();
  std::string id = NativePopups::Register(
      {[] { FAIL() << "answered a request it does not name"; }, nullptr, nullptr});
  // The whole payload, separator included, is looked up as an identifier. Nothing is registered
  // under it, so the real request stays pending.
  bridge->OnAlertOk("|" + id);
  EXPECT_TRUE(NativePopups::IsPending(id));
}

TEST_F(NativePopupsTest, EachRequestIsAnsweredOnceAndOnlyByItsIdentifier) {
  int first = 0, second = 0;
  std::string a = NativePopups::Register({[&] { ++first; }, nullptr, nullptr});
  std::string b = NativePopups::Register({[&] { ++second; }, nullptr, nullptr});
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 32u);
  // Identifiers are made of hexadecimal digits only, so the separator can't occur inside one and
  // cut it short when a payload is split.
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  NativePopups::InvokeOk(a);
  // The first call already took the request out, so this one finds nothing and the count stays at
  // 1.
  NativePopups::InvokeOk(a);
  NativePopups::InvokeBool(b, true);  // the wrong kind takes the request out without an answer
  // The right kind comes too late here, which is why the second counter stays at 0.
  NativePopups::InvokeOk(b);
  NativePopups::InvokeOk("unknown");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(NativePopups::PendingCount(), 0u);
}

TEST_F(NativePopupsTest, DialogsAnswerOnTheMainThreadOnAFollowingFrame) {
  std::vector<std::string> answers;
  std::thread::id ranOn;
  NativePopups::ShowAlert("Title", "Message", "OK", [&] {
    answers.push_back("alert");
    ranOn = std::this_thread::get_id();
  });
  NativePopups::ShowConfirm("Sure?", "Really", "Yes", "No",
                            [&](bool b) { answers.push_back(b ? "confirm:yes" : "confirm:no"); });
  NativePopups::ShowPrompt("Name", "your name", "OK", "Cancel", [&](bool ok, const std::string& t) {
    answers.push_back(std::string(ok ? "prompt:ok:" : "prompt:cancel:") + t);
  });
  device->WaitForUiThread();
  auto open = device->openDialogs();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].request.kind, DialogKind::Alert);
  EXPECT_FALSE(open[0].request.cancelable);
  EXPECT_EQ(open[1].request.cancelText, "No");
  EXPECT_TRUE(open[1].request.cancelable);
  EXPECT_EQ(open[2].request.message, "your name") << "the prompt's hint";

  // The dialogs are pressed in the reverse of the order they opened in. The answers below follow
  // the order of the presses.
  device->PressDialogButton(open[2].id, DialogButton::Positive, "Ada");
  device->PressDialogButton(open[1].id, DialogButton::Negative);
  device->PressDialogButton(open[0].id, DialogButton::Positive);
  device->WaitForUiThread();
  EXPECT_TRUE(answers.empty()) << "no caller code runs on the UI thread";
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"prompt:ok:Ada", "confirm:no", "alert"}));
  // The test steps the engine itself, so its own thread is the main thread here.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(NativePopups::PendingCount(), 0u);

  NativePopups::ShowPrompt("Name", "hint", "OK", "Cancel", [&](bool ok, const std::string& t) {
    answers.push_back(std::string(ok ? "prompt:ok:" : "prompt:cancel:") + t);
  });
  // The device passes the typed text along with the negative button, yet the caller gets an empty
  // text after a cancel.
  Press(DialogButton::Negative, "typed but cancelled");
  Step();
  EXPECT_EQ(answers.back(), "prompt:cancel:");
}

TEST_F(NativePopupsTest, ADismissedConfirmNeverAnswersAndStaysRegistered) {
  bool answered = false;
  NativePopups::ShowConfirm("t", "m", "OK", "Cancel", [&](bool) { answered = true; });
  device->WaitForUiThread();
  // A dismissal is not a button press, so there is nothing to answer with. The entry stays in the
  // registry until ClearRequests empties it in TearDown.
  device->DismissDialog(device->openDialogs().at(0).id);
  device->WaitForUiThread();
  Step(2);
  EXPECT_FALSE(answered);
  EXPECT_EQ(NativePopups::PendingCount(), 1u);
}

TEST_F(NativePopupsTest, ACallbackThatThrowsIsLoggedAndGoesNoFurther) {
  std::string id =
      NativePopups::Register({[] { throw std::runtime_error("boom"); }, nullptr, nullptr});
  EXPECT_NO_THROW(NativePopups::InvokeOk(id));
  EXPECT_TRUE(log.Contains("NativePopups: the alert callback threw: boom"));

  // An int is no std::exception, so there is no message to log and the handler has to catch every
  // type. This one is thrown while a frame runs, so it must not escape from Step either.
  NativePopups::ShowConfirm("t", "m", "OK", "Cancel", [](bool) { throw 42; });
  Press(DialogButton::Positive);
  EXPECT_NO_THROW(Step());
  EXPECT_TRUE(log.Contains("NativePopups: the confirm callback threw"));
}

TEST_F(NativePopupsTest, TheRegistryTakesRegistrationsAndAnswersFromManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        std::string id = NativePopups::Register({[&] { answered.fetch_add(1); }, nullptr, nullptr});
        NativePopups::InvokeOk(id);
        // Repeating the answer must add nothing, so the total is exactly 4 * 500 = 2000. Two
        // threads given the same identifier would also upset that number.
        NativePopups::InvokeOk(id);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(answered.load(), kThreads * kPerThread);
  EXPECT_EQ(NativePopups::PendingCount(), 0u);
}

TEST_F(NativePopupsTest, TheBridgeObjectIsUniqueSurvivesLoadsAndTakesMessagesByName) {
  engine->SetBuildList({{"A", [](Scene&) {}}, {"B", [](Scene&) {}}});
  engine->LoadScene(0);
  Step();
  NativePopups* bridge = NativePopups::EnsureBridge();
  EXPECT_EQ(NativePopups::EnsureBridge(), bridge);
  // The name is part of the contract, since messages are addressed to the object by name, as the
  // Find below does.
  EXPECT_EQ(bridge->gameObject()->name(), "NativePopupsBridgeGO");
  // The second bridge sits on an object with another name, and that whole object has to go, not
  // just the component.
  Ref<GameObject> duplicate(Build([] {
    auto* go = GameObject::Create("Other");
    go->AddComponent<NativePopups>();
    return go;
  }));
  engine->LoadScene("B");
  Step(2);
  EXPECT_FALSE(duplicate);
  GameObject* found = GameObject::Find("NativePopupsBridgeGO");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, bridge->gameObject());

  bool ok = false;
  std::string id = NativePopups::Register({[&] { ok = true; }, nullptr, nullptr});
  // The payload is handed over as a std::string inside the std::any. An alert carries no value, so
  // the bare identifier is enough.
  EXPECT_TRUE(found->SendMessage("OnAlertOk", std::any(id)));
  EXPECT_TRUE(ok);
}

TEST_F(NativePopupsTest, AToastRegistersNothing) {
  NativePopups::ShowToast("Saved", true);
  ASSERT_EQ(device->toasts().size(), 1u);
  EXPECT_EQ(device->toasts()[0].message, "Saved");
  EXPECT_TRUE(device->toasts()[0].longDuration);
  // A toast has no button and no callback, so an entry for it could never be answered and would
  // stay behind.
  EXPECT_EQ(NativePopups::PendingCount(), 0u);
}

}  // namespace
}  // namespace cs

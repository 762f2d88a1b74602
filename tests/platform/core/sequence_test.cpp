/*
 * Checks the coroutine sequences a behaviour can start and the handlers it can invoke by name
 * after a delay. Host's sequences note their progress in `steps` or `ticks` around different kinds
 * of wait; a test starts one, advances the engine by frames or seconds and compares. Starting a
 * sequence runs its body at once up to the first wait, so the first entry is there before any
 * Step(). A sequence belongs to its host: deactivating or destroying the object ends it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

class Host : public Behaviour {
 public:
  std::vector<std::string> steps;

  Sequence RealWait() {
    steps.push_back("begin");
    co_await WaitForSecondsRealtime{1.5f};
    steps.push_back("real");
  }
  Sequence ScaledWait() {
    co_await WaitForSeconds{1.5f};
    steps.push_back("scaled");
  }
  Sequence Child(int n) {
    steps.push_back("child" + std::to_string(n));
    co_await NextFrame{};
    steps.push_back("child-end" + std::to_string(n));
  }
  Sequence Parent() {
    steps.push_back("parent");
    co_await Child(1);
    steps.push_back("after1");
    co_await Child(2);
    steps.push_back("after2");
  }
  Sequence Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // The predicate keeps the raw pointer, so the flag must outlive the sequence.
  Sequence Until(bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    steps.push_back("until");
  }
  // Taken by value, so the coroutine holds its own reference across the wait and the caller may
  // let go of its pointer.
  Sequence Shared(std::shared_ptr<int> p) {
    WaitUntil positive{[p] { return *p > 0; }};
    co_await positive;
    steps.push_back("shared");
  }
  Sequence StopsItself() {
    steps.push_back("a");
    // Stops the sequence that is running this very line. The body goes on to its next co_await and
    // must not be resumed from there.
    StopAllSequences();
    co_await NextFrame{};
    steps.push_back("never");
  }
  Sequence EndOfFrame() {
    co_await WaitForEndOfFrame{};
    steps.push_back("eof");
    co_await WaitForFixedUpdate{};
    steps.push_back("fixed");
  }
  int ticks = 0;
};

class SequenceTest : public test::EngineFixture {
 protected:
  Host* MakeHost() {
    return Build([&] { return GameObject::Create("Host")->AddComponent<Host>(); });
  }
};

TEST_F(SequenceTest, RealTimeWaitsPassWhileTheGameIsPausedScaledOnesDoNot) {
  Host* h = MakeHost();
  Time::SetTimeScale(0.0f);
  h->StartSequence(h->RealWait());
  h->StartSequence(h->ScaledWait());
  EXPECT_EQ(h->steps, (std::vector<std::string>{"begin"}));
  // 1.4 s falls short of the 1.5 s wait; the next 0.2 s brings it to 1.6 s.
  StepSeconds(1.4);
  EXPECT_EQ(h->steps.size(), 1u);
  StepSeconds(0.2);
  EXPECT_EQ(h->steps, (std::vector<std::string>{"begin", "real"}));
  StepSeconds(10);
  EXPECT_EQ(h->steps.size(), 2u);  // scaled wait never ends at time scale 0
  Time::SetTimeScale(1.0f);
  StepSeconds(1.6);
  EXPECT_EQ(h->steps.back(), "scaled");
}

TEST_F(SequenceTest, NestedSequencesContinueWhenTheChildEnds) {
  Host* h = MakeHost();
  h->StartSequence(h->Parent());
  EXPECT_EQ(h->steps, (std::vector<std::string>{"parent", "child1"}));
  Step();
  // One frame ends the first child, resumes the parent and runs the second child up to its own
  // wait; the parent loses no frame between the two.
  EXPECT_EQ(h->steps,
            (std::vector<std::string>{"parent", "child1", "child-end1", "after1", "child2"}));
  Step();
  EXPECT_EQ(h->steps.back(), "after2");
  EXPECT_EQ(engine->sequences().Count(), 0u);
}

TEST_F(SequenceTest, StoppedByHandleByDeactivationAndByDestruction) {
  Host* h = MakeHost();
  auto s = h->StartSequence(h->Forever());
  Step(3);
  // One tick when the sequence started, then one for each of the three frames.
  EXPECT_EQ(h->ticks, 4);
  h->StopSequence(s);
  Step(3);
  EXPECT_EQ(h->ticks, 4);

  h->StartSequence(h->Forever());
  h->gameObject()->SetActive(false);
  h->gameObject()->SetActive(true);
  Step(3);
  // The second run added its starting tick, 4 + 1, and was stopped before it saw a frame.
  EXPECT_EQ(h->ticks, 5);  // stopped by the deactivation, not restarted by the activation

  // Disabling the behaviour alone does not stop its sequences.
  h->StartSequence(h->Forever());
  h->set_enabled(false);
  Step(2);
  // 5, plus one tick at the start and two frames while disabled.
  EXPECT_EQ(h->ticks, 8);

  Destroy(h->gameObject());
  Step(2);
  EXPECT_EQ(engine->sequences().Count(), 0u);
}

TEST_F(SequenceTest, WaitUntilEndOfFrameFixedAndSelfStop) {
  Host* h = MakeHost();
  bool flag = false;
  h->StartSequence(h->Until(&flag));
  Step(3);
  EXPECT_TRUE(h->steps.empty());
  flag = true;
  Step();
  EXPECT_EQ(h->steps, (std::vector<std::string>{"until"}));

  // A predicate owning a shared value (the named form that every compiler handles).
  h->steps.clear();
  auto value = std::make_shared<int>(0);
  h->StartSequence(h->Shared(value));
  Step(2);
  *value = 1;
  // Drops the test's reference; the integer now lives on through the copies held by the sequence
  // and its predicate.
  value.reset();
  Step();
  EXPECT_EQ(h->steps, (std::vector<std::string>{"shared"}));

  h->steps.clear();
  h->StartSequence(h->EndOfFrame());
  EXPECT_TRUE(h->steps.empty());
  Step(1, 0.001);  // too short for a fixed step
  EXPECT_EQ(h->steps, (std::vector<std::string>{"eof"}));
  Step(1, 0.03);
  EXPECT_EQ(h->steps, (std::vector<std::string>{"eof", "fixed"}));

  h->steps.clear();
  h->StartSequence(h->StopsItself());
  Step(2);
  EXPECT_EQ(h->steps, (std::vector<std::string>{"a"}));
  EXPECT_EQ(engine->sequences().Count(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
  Host* h = MakeHost();
  h->gameObject()->SetActive(false);
  EXPECT_FALSE(h->StartSequence(h->Forever()));
  EXPECT_TRUE(log.Contains("inactive"));
}

class Invoker : public Behaviour {
 public:
  void Awake() override {
    // Invoke finds its target by this name, so the handler has to be registered first; Awake has
    // run by the time Build() returns.
    RegisterHandler("Ping", [this] { ++pings; });
  }
  int pings = 0;
};

TEST_F(SequenceTest, InvokeByNameRepeatsAndCancels) {
  auto* b = Build([&] { return GameObject::Create("I")->AddComponent<Invoker>(); });
  b->Invoke("Ping", 0.5f);
  EXPECT_TRUE(b->IsInvoking("Ping"));
  StepSeconds(0.4);
  EXPECT_EQ(b->pings, 0);
  StepSeconds(0.2);
  EXPECT_EQ(b->pings, 1);
  EXPECT_FALSE(b->IsInvoking());

  b->InvokeRepeating("Ping", 0.1f, 0.25f);
  StepSeconds(1.0);
  // Calls fall at 0.10, 0.35, 0.60 and 0.85 s; the next, at 1.10 s, lies outside the second that
  // was stepped.
  EXPECT_EQ(b->pings, 1 + 4);
  b->CancelInvoke("Ping");
  StepSeconds(1.0);
  EXPECT_EQ(b->pings, 5);

  b->Invoke("Missing", 0.1f);
  // No frame has passed: an unknown name is reported by Invoke itself, not when the delay runs
  // out.
  EXPECT_TRUE(log.Contains("Missing"));
  b->Invoke("Ping", 0.1f);
  Destroy(b->gameObject());
  Step();
  StepSeconds(0.5);  // no crash: the target is gone
}

}  // namespace
}  // namespace cs

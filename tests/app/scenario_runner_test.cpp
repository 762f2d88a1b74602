/*
 * Runs short text scripts through ScenarioRunner against a small two-scene game, and checks both
 * what the scripts do to the game and which line and reason the runner reports on failure. SetUp
 * builds the Start scene, whose button, toggle and input field answer through listeners that log,
 * load Next or write preferences, while a probe writes the input it sees into a vector of the
 * fixture. A test either plays scripts through the fixture's one runner, whose events and frame
 * count carry over from script to script, or makes a new runner per case to look at one failure
 * alone. The engine and its scene are shared by all runners of a test.
 */
#include "app/scenario_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/prefs_store.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

// Logs what the player's input looks like each frame, and loads "Next" when asked.
class InputProbe : public Behaviour {
 public:
  // Points at the fixture's vector and is not owned. It must be set before the first Update, which
  // writes through it without a null check.
  std::vector<std::string>* seen = nullptr;
  // Adds at most one entry per kind of input and frame, so the number of equal entries is the
  // number of frames in which that input was seen.
  void Update() override {
    if (TouchInput::GetButtonDown("Jump")) seen->push_back("jump-down");
    if (TouchInput::GetButton("Shoot")) seen->push_back("shoot-held");
    if (Input::GetKeyDown(KeyCode::E)) seen->push_back("E-down");
    // The thresholds sit well inside the values the script sets: 0.9 counts as right and -1 as
    // back, while the 0 that ends each axis counts as neither.
    if (TouchInput::GetAxis("Horizontal") > 0.5f) seen->push_back("right");
    if (Input::GetAxis("Vertical") < -0.5f) seen->push_back("key-back");
  }
};

class ScenarioRunnerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The builder lambda keeps `this` to hand the probe the address of `seen`, so it must not run
    // once the fixture is gone.
    engine->SetBuildList({
        {"Start",
         [this](Scene&) {
           auto* canvas = GameObject::Create("Canvas");
           canvas->AddComponent<Canvas>();
           auto* menu = GameObject::Create("Menu", canvas->transform());
           auto* play = GameObject::Create("Play", menu->transform());
           play->AddComponent<Button>()->onClick.AddListener([] {
             Log::Info("play pressed");
             SceneManager::LoadScene("Next");
           });
           // The text sits on a child, not on the button's own object. expect-text on
           // Canvas/Menu/Play must therefore look below the object it names, and a click on the
           // label itself finds no button.
           auto* label = GameObject::Create("Label", play->transform());
           label->AddComponent<Text>()->set_text("Play now");
           auto* hidden = GameObject::Create("Hidden", menu->transform());
           // It has a button, so a click on it can fail only for being inactive.
           hidden->AddComponent<Button>();
           hidden->SetActive(false);
           auto* sound = GameObject::Create("Sound", menu->transform());
           // The key is written only when the toggle changes. Until the first click "Sound" is not
           // stored at all, which the preference test relies on.
           sound->AddComponent<Toggle>()->onValueChanged.AddListener(
               [](bool on) { PlayerPrefs::SetInt("Sound", on ? 1 : 0); });
           auto* name = GameObject::Create("Name", menu->transform());
           name->AddComponent<InputField>()->onEndEdit.AddListener(
               [](const std::string& s) { PlayerPrefs::SetString("PlayerName", s); });
           auto* probe = GameObject::Create("Probe");
           probe->AddComponent<InputProbe>()->seen = &seen;
         }},
        {"Next",
         [](Scene&) {
           GameObject::Create("Car", Vector3{10, 0, 5});
         }},
    });
    engine->LoadScene(0);
  }

  void TearDown() override {
    runner.reset();  // it listens to the engine
    EngineFixture::TearDown();
  }

  // Made on first use and then kept, so that a test can read the error of the script it has just
  // played and later scripts add to the same record.
  ScenarioRunner& Runner() {
    if (!runner) runner = std::make_unique<ScenarioRunner>(*engine);
    return *runner;
  }
  bool Play(const std::string& script) { return Runner().RunText(script); }

  std::vector<std::string> seen;
  std::unique_ptr<ScenarioRunner> runner;
};

TEST(ScenarioLine, SplitsWordsAndQuotes) {
  std::vector<std::string> w;
  // Runs of spaces between words count as one separator, while spaces inside quotes stay part of
  // the word.
  ASSERT_TRUE(SplitScenarioLine("expect-text  \"Canvas/Main Menu/Title\"  Hello   there", w));
  EXPECT_EQ(w,
            (std::vector<std::string>{"expect-text", "Canvas/Main Menu/Title", "Hello", "there"}));
  // A backslash keeps a quote inside a word, and an empty pair of quotes still gives a word, so an
  // argument can be empty.
  ASSERT_TRUE(SplitScenarioLine(R"(log "say \"hi\"" "")", w));
  EXPECT_EQ(w, (std::vector<std::string>{"log", "say \"hi\"", ""}));
  EXPECT_FALSE(SplitScenarioLine("log \"open", w));
}

TEST_F(ScenarioRunnerTest, LoadRejectsBadScriptsBeforeRunningAnything) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"wait frames 1\n\n# fine\njump-around\n", 4, "unknown command \"jump-around\""},
      {"wait frames\n", 1, "wait takes 2 argument(s), got 1"},
      {"expect-near Car 1 2 3\n", 1, "expect-near takes 5 argument(s), got 4"},
      {"log \"unterminated\n", 1, "unterminated quote"},
  };
  for (const Case& c : cases) {
    ScenarioRunner r(*engine);
    EXPECT_FALSE(r.Load(c.script)) << c.script;
    EXPECT_EQ(r.failedLine(), c.line) << c.script;
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    // Run after a failed Load must refuse as well, even when the script began with a good line
    // such as "wait frames 1".
    EXPECT_FALSE(r.Run());
    EXPECT_EQ(r.frames(), 0u) << "nothing runs after a bad load";
  }
}

TEST_F(ScenarioRunnerTest, ClickThroughToTheNextScene) {
  // The click only asks for the scene, so the script waits up to a second for Next before it looks
  // for the car. Text, log and name arguments at the end of a line need no quotes: "Play now" is
  // two words that are compared as one text.
  EXPECT_TRUE(Play(R"(
# the menu comes up
wait frames 2
expect-scene Start
expect-text Canvas/Menu/Play Play now
expect-inactive Canvas/Menu/Hidden
click Canvas/Menu/Play
wait-until-scene Next 1
expect-log play pressed
expect-near Car 10 0 5 0.01
teleport Car -4 1 2 90
expect-near Car -4 1 2 0.01
expect-no-log nothing like this
)")) << Runner().error();
  EXPECT_EQ(Runner().scenesVisited(), (std::vector<std::string>{"Start", "Next"}));
}

TEST_F(ScenarioRunnerTest, FailuresNameTheLineAndWhatWasSeen) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"wait frames 1\nexpect-scene Elsewhere\n", 2, "the active scene is \"Start\""},
      {"wait frames 1\nclick Canvas/Menu/Hidden\n", 2, "is inactive"},
      {"wait frames 1\nclick Canvas/Menu/Nope\n", 2, "no object at \"Canvas/Menu/Nope\""},
      {"wait frames 1\nclick Canvas/Menu/Play/Label\n", 2, "has no button or toggle"},
      {"wait frames 1\nexpect-text Canvas/Menu/Play Stop\n", 2, "reads \"Play now\""},
      {"wait frames 1\nexpect-active Canvas/Menu/Hidden\n", 2, "is inactive"},
      {"wait frames 1\nexpect-log never said\n", 2, "no log line contains \"never said\""},
      {"wait-until-log never said 0.5\n", 1, "gave up after 0.5000 s"},
      {"wait-until-scene Next 0.2\n", 1, "the active scene is \"Start\""},
      {"key NoSuchKey\n", 1, "unknown key"},
      {"axis Horizontal lots\n", 1, "must be a number"},
      {"wait minutes 3\n", 1, "frames, seconds or realtime"},
  };
  for (const Case& c : cases) {
    // The runner is new for each case but the engine runs on, so no case may leave the Start scene
    // or change the menu that later cases look at.
    ScenarioRunner r(*engine);
    EXPECT_FALSE(r.RunText(c.script)) << c.script;
    EXPECT_EQ(r.failedLine(), c.line) << c.script;
    EXPECT_NE(r.error().find(c.says), std::string::npos) << c.script << " -> " << r.error();
  }
}

TEST_F(ScenarioRunnerTest, RefusedClickFails) {
  // The menu must exist before Find, whose result is used without a null check.
  Step(2);
  // The object stays active and keeps its button, so the failure comes from the button turning the
  // click down and not from the lookup.
  GameObject::Find("Canvas/Menu/Play")->GetComponent<Button>()->set_interactable(false);
  EXPECT_FALSE(Play("click Canvas/Menu/Play\n"));
  EXPECT_NE(Runner().error().find("refused"), std::string::npos);
  EXPECT_EQ(engine->activeScene().name(), "Start");
}

TEST_F(ScenarioRunnerTest, WaitsUseTheirOwnClocks) {
  ASSERT_TRUE(Play("wait frames 3\n"));
  EXPECT_EQ(Runner().frames(), 3u);

  Time::SetTimeScale(0.5f);
  // Both clocks are read before the wait, because one game second at scale 0.5 must move the game
  // clock by 1 and the real clock by 2.
  double game = engine->time().time, real = engine->time().unscaledTime;
  ASSERT_TRUE(Play("wait seconds 1\n")) << Runner().error();
  EXPECT_NEAR(engine->time().time - game, 1.0, 0.02);
  EXPECT_NEAR(engine->time().unscaledTime - real, 2.0, 0.05) << "half speed: twice the real time";

  // Read again, since the wait above has moved it by about two seconds. The scale is still 0.5, so
  // a wait that followed game time would take a whole real second here instead of half.
  real = engine->time().unscaledTime;
  ASSERT_TRUE(Play("wait realtime 0.5\n"));
  EXPECT_NEAR(engine->time().unscaledTime - real, 0.5, 0.02);

  // Frozen game time cannot be waited out; the wait gives up instead of hanging.
  Time::SetTimeScale(0.0f);
  EXPECT_FALSE(Play("wait seconds 2\n"));
  EXPECT_NE(Runner().error().find("time scale 0"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, InputReachesTheGameAtTheNextFrame) {
  // Input is set between frames and first seen by the Update after it. The two-frame waits tell
  // the kinds apart: a press or key shows in one of the two frames, held buttons and axes in both,
  // and after the release the last two frames must add nothing.
  ASSERT_TRUE(Play(R"(
wait frames 1
press Jump
hold Shoot
axis Horizontal 0.9
key-axis Vertical -1
key E
wait frames 2
release Shoot
axis Horizontal 0
key-axis Vertical 0
wait frames 2
)")) << Runner().error();
  auto count = [&](const std::string& s) { return std::count(seen.begin(), seen.end(), s); };
  EXPECT_EQ(count("jump-down"), 1) << "a press is one frame";
  EXPECT_EQ(count("E-down"), 1);
  EXPECT_EQ(count("shoot-held"), 2) << "held for the two frames of the wait";
  EXPECT_EQ(count("right"), 2);
  EXPECT_EQ(count("key-back"), 2);
}

TEST_F(ScenarioRunnerTest, TogglesFieldsAndPrefs) {
  // Nothing in the scene writes this key, so it is stored here to cover a float beside the integer
  // and the string.
  PlayerPrefs::SetFloat("Volume", 0.25f);
  // A lone "-" expects that the key is not stored. The click and the typed text reach the
  // preferences through the listeners set up in the scene.
  EXPECT_TRUE(Play(R"(
wait frames 1
expect-pref Sound -
click Canvas/Menu/Sound
expect-pref Sound 1
type Canvas/Menu/Name "Ada Lovelace"
expect-pref PlayerName Ada Lovelace
expect-pref Volume 0.25
)")) << Runner().error();
  struct Case {
    const char* line;
    const char* says;
  };
  // These read the values the script above has stored, so they must come after it. A preference
  // has to match in full: "Ada" does not pass for "Ada Lovelace". The lines have no newline at the
  // end, which a last line does not need.
  const Case wrong[] = {
      {"expect-pref Sound 0", "\"Sound\" reads 1"},
      {"expect-pref PlayerName Ada", "reads \"Ada Lovelace\""},
      {"expect-pref Volume 0.5", "reads 0.2500"},
      {"expect-pref Missing 3", "no stored key"},
      {"expect-pref Sound -", "is stored"},
  };
  for (const Case& c : wrong) {
    ScenarioRunner r(*engine);
    EXPECT_FALSE(r.RunText(c.line));
    EXPECT_NE(r.error().find(c.says), std::string::npos) << c.line << " -> " << r.error();
  }
}

TEST_F(ScenarioRunnerTest, EventsAndSummary) {
  Runner().RecordEvent("QX_MainMenu");
  ASSERT_TRUE(Play("wait frames 2\nexpect-event QX_MainMenu\nexpect-no-event QX_Other\n"));
  EXPECT_FALSE(Play("expect-event QX_Other\n"));
  EXPECT_NE(Runner().error().find("1 sent"), std::string::npos);
  std::string s = Runner().SummaryJson();
  for (const char* want :
       {"\"result\": \"failed\"", "\"frames\": 2", "\"scenesVisited\": [\n    \"Start\"",
        "\"eventsSent\": [\n    \"QX_MainMenu\"", "\"line\": 1", "\"wallSeconds\""})
    EXPECT_NE(s.find(want), std::string::npos) << want << " in " << s;
}

TEST_F(ScenarioRunnerTest, ExtraCommandsAndQuitting) {
  int calls = 0;
  // The handler reports failure by returning false and putting the reason in `why`. The runner
  // puts the line number and the line's text in front of it, as the exact error below shows.
  Runner().AddCommand("sdk-fail-next", 1, 1, [&](const ScenarioCommand& c, std::string& why) {
    ++calls;
    if (c.args[0] == "bad") {
      why = "not an ad kind";
      return false;
    }
    return true;
  });
  EXPECT_TRUE(Play("sdk-fail-next interstitial\n"));
  EXPECT_FALSE(Play("sdk-fail-next bad\n"));
  EXPECT_EQ(Runner().error(), "line 1: sdk-fail-next bad: not an ad kind");
  EXPECT_EQ(calls, 2);

  // A wait must end with an error once the engine is asked to quit, not count its five frames as
  // done.
  engine->RequestQuit();
  EXPECT_FALSE(Play("wait frames 5\n"));
  EXPECT_NE(Runner().error().find("quit"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, FindObjectPrefersActiveAndTakesPartialPaths) {
  Step(1);
  // The inactive "Dup/X" is made first, so a search that took the first match would return it
  // instead of `b`.
  auto* a = Build([] {
    auto* root = GameObject::Create("Dup");
    auto* child = GameObject::Create("X", root->transform());
    root->SetActive(false);
    return child;
  });
  auto* b = Build([] { return GameObject::Create("X", GameObject::Create("Dup")->transform()); });
  EXPECT_EQ(ScenarioRunner::FindObject(*engine, "Dup/X"), b);
  b->transform()->parent()->gameObject()->SetActive(false);
  // With both parents inactive, either object will do; the test asks only that one is found.
  EXPECT_NE(ScenarioRunner::FindObject(*engine, "Dup/X"), nullptr)
      << "inactive objects are found too";
  (void)a;
  // A path may start below the root: "Menu/Play" finds the object under Canvas, and a single name
  // finds one at any depth here. Every part must match, so "Canvas/Nope" finds nothing, although
  // Canvas exists.
  EXPECT_EQ(ScenarioRunner::FindObject(*engine, "Menu/Play"), GameObject::Find("Canvas/Menu/Play"));
  EXPECT_EQ(ScenarioRunner::FindObject(*engine, "Label")->name(), "Label");
  EXPECT_EQ(ScenarioRunner::FindObject(*engine, "Canvas/Nope"), nullptr);
}

// Every wait has an upper bound, and --frames / --seconds stop a scripted run too: a script
// cannot keep the runner busy for ever.
TEST_F(ScenarioRunnerTest, WaitsAreBoundedAndTheRunLimitsStopAScript) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case bad[] = {
      {"wait seconds 1e300\n", "the seconds must be a number from 0 to 86400"},
      {"wait frames 99999999999999999999\n", "the frame count must be a whole number"},
      {"wait frames 2000000\n", "the frame count must be a whole number from 0 to 1000000"},
      {"wait realtime inf\n", "the seconds must be a number"},
  };
  for (const Case& c : bad) {
    ScenarioRunner r(*engine);
    // Load accepts these lines because the number of words is right. The values are checked when
    // the line runs, before its first frame, so the frame count stays 0.
    ASSERT_TRUE(r.Load(c.script));
    EXPECT_FALSE(r.Run()) << c.script;
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    EXPECT_EQ(r.frames(), 0u);
  }

  ScenarioRunner limited(*engine);
  limited.SetRunLimits(30, -1.0);
  ASSERT_TRUE(limited.Load("wait frames 10\nwait seconds 600\nlog never\n"));
  EXPECT_FALSE(limited.Run());
  EXPECT_EQ(limited.frames(), 30u);
  EXPECT_EQ(limited.failedLine(), 2);
  EXPECT_NE(limited.error().find("the run reached its limit of 30 frames"), std::string::npos)
      << limited.error();
}

}  // namespace
}  // namespace cs

/*
 * Checks how buttons, toggles, input fields and images react to calls that stand in for a user's
 * actions. Listeners append to local lists or counters, which are then compared with the exact
 * events expected, so a missing event fails as surely as an extra one. The button cases share a
 * small tree built anew for each test, and the other cases build their own objects.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

namespace cs {
namespace {

class ButtonTest : public test::EngineFixture {
 protected:
  // Sits at Canvas/HUD/EnterBtn, the path that the click-by-path test spells out.
  Button* button = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    button = Build([] {
      auto* canvas = GameObject::Create("Canvas");
      auto* hud = GameObject::Create("HUD", canvas->transform());
      return GameObject::Create("EnterBtn", hud->transform())->AddComponent<Button>();
    });
  }
};

TEST_F(ButtonTest, RemovingAllHandlersLeavesExactlyTheNewOne) {
  std::vector<std::string> calls;
  button->onClick.AddListener([&] { calls.push_back("old1"); });
  button->onClick.AddListener([&] { calls.push_back("old2"); });
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { calls.push_back("new"); });
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(calls, std::vector<std::string>{"new"});
  EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(ButtonTest, ClickIsRefusedWhenNotInteractableDisabledOrInactive) {
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* what;
    // The set-up lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    void (*setup)(Button*);
  };
  const Case cases[] = {
      {"not interactable", [](Button* b) { b->set_interactable(false); }},
      {"disabled", [](Button* b) { b->set_enabled(false); }},
      {"object inactive", [](Button* b) { b->gameObject()->SetActive(false); }},
      {"parent inactive",
       [](Button* b) { b->transform()->parent()->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    c.setup(button);
    EXPECT_FALSE(button->Click()) << c.what;
    EXPECT_EQ(clicks, 0) << c.what;
    // Everything is switched back after each case, whichever part it changed, so that each refusal
    // has a single cause and the last click can succeed.
    button->set_interactable(true);
    button->set_enabled(true);
    button->gameObject()->SetActive(true);
    button->transform()->parent()->gameObject()->SetActive(true);
  }
  // One refusal for each of the four cases. They are counted apart from the clicks that reach the
  // listeners.
  EXPECT_EQ(button->refusedClickCount(), 4);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickByPathFindsTheButtonAndReportsMissingOnes) {
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(Button::ClickPath("Canvas/HUD/EnterBtn"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Button::ClickPath("Canvas/HUD/Missing"));
  EXPECT_TRUE(log.Contains("Canvas/HUD/Missing"));
  EXPECT_FALSE(Button::ClickPath("Canvas/HUD"));  // there, but not a button
  // The object still exists at that path, but an inactive button must not be clicked through it
  // either.
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(Button::ClickPath("Canvas/HUD/EnterBtn"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AHandlerThatReplacesTheHandlersTakesEffectNextClick) {
  int first = 0, second = 0;
  // The handler empties the list it is being called from, so the event has to survive that. The
  // listener added here must wait for the next click, which is why second is still 0 after the
  // first.
  button->onClick.AddListener([&] {
    ++first;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++second; });
  });
  button->Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  button->Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

class ToggleFieldTest : public test::EngineFixture {};

TEST_F(ToggleFieldTest, ToggleRaisesOnlyOnChange) {
  auto* t = Build([] { return GameObject::Create("Sound")->AddComponent<Toggle>(); });
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
  t->set_isOn(false);  // unchanged
  EXPECT_TRUE(t->Click());
  t->set_isOn(true);  // unchanged
  // This changes the value without raising the event or adding to the history, so the toggle ends
  // up off although the last recorded value is true.
  t->SetIsOnWithoutNotify(false);
  t->set_interactable(false);
  EXPECT_FALSE(t->Click());
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_EQ(t->valueHistory(), std::vector<bool>{true});
  EXPECT_FALSE(t->isOn());
}

TEST_F(ToggleFieldTest, InputFieldFiltersLimitsAndReportsEdits) {
  auto* f = Build([] {
    auto* go = GameObject::Create("Age");
    auto* field = go->AddComponent<InputField>();
    field->placeholder = GameObject::Create("Placeholder", go->transform())->AddComponent<Text>();
    return field;
  });
  std::vector<std::string> changes, ends;
  f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

  f->set_contentType(InputField::ContentType::IntegerNumber);
  f->set_characterLimit(3);
  // The letter is dropped and the digits are kept. Type reports true because some of the input was
  // accepted, and it raises one change for the whole string, not one for each character.
  EXPECT_TRUE(f->Type("1a2"));
  EXPECT_EQ(f->text(), "12");
  // Only the 3 still fits: "12" plus "345" is cut to three characters.
  f->Type("345");
  EXPECT_EQ(f->text(), "123");  // the limit holds
  // The field is full, so nothing changes and no event is raised.
  EXPECT_FALSE(f->Type("9"));
  f->Backspace();
  EXPECT_TRUE(f->EndEdit());
  // One entry each for the two accepted inputs and the backspace; the refused "9" left none.
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "123", "12"}));
  EXPECT_EQ(ends, std::vector<std::string>{"12"});

  f->set_contentType(InputField::ContentType::Standard);
  // A limit of 0 means no limit, as the ten characters of "Player One" all fit.
  f->set_characterLimit(0);
  f->set_text("Player One");
  EXPECT_EQ(f->text(), "Player One");
  f->SetTextWithoutNotify("Quiet");
  // The three earlier changes plus set_text; the quiet setter adds none.
  EXPECT_EQ(changes.size(), 4u);
  f->placeholder->set_text(f->text());
  EXPECT_EQ(f->placeholder->text(), "Quiet");

  f->set_interactable(false);
  EXPECT_FALSE(f->Type("x"));
  EXPECT_EQ(f->text(), "Quiet");
}

TEST_F(ToggleFieldTest, ImageFillIsClamped) {
  auto* img = Build([] { return GameObject::Create("Bar")->AddComponent<Image>(); });
  img->set_fillAmount(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  img->set_fillAmount(-0.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
  img->set_sprite("avatar_2");
  // Setting the same sprite again does not count as a change.
  img->set_sprite("avatar_2");
  EXPECT_EQ(img->spriteChangeCount(), 1);
}

}  // namespace
}  // namespace cs

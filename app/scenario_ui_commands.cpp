/*
 * Registers the script verbs that act on UI objects. Both look the object up by path, refuse an
 * inactive one and pass the action to the component's own method, whose false result becomes a
 * failed command. Neither runs a frame, so effects that need one show only after a later command
 * steps the engine.
 */
#include "app/scenario_ui_commands.h"

#include <string>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace cs {

using namespace scenario_internal;

void AddUiCommands(ScenarioRunner& runner) {
  ScenarioRunner* self = &runner;
  runner.AddCommand("click", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    std::string path = c.Rest(0);
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), path, go, why)) return false;
    if (!go->activeInHierarchy()) {
      why = Quote(path) + " is inactive";
      return false;
    }
    // The button is looked up first, so an object that also has a toggle gets only the button's
    // click.
    if (auto* b = go->GetComponent<Button>()) {
      if (!b->Click()) {
        why = "the button " + Quote(path) + " refused the click (not interactable or disabled)";
        return false;
      }
      return true;
    }
    if (auto* t = go->GetComponent<Toggle>()) {
      if (!t->Click()) {
        why = "the toggle " + Quote(path) + " refused the click";
        return false;
      }
      return true;
    }
    why = Quote(path) + " has no button or toggle";
    return false;
  });
  runner.AddCommand("type", 2, -1, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.args[0], go, why)) return false;
    auto* f = go->GetComponent<InputField>();
    if (!f) {
      why = Quote(c.args[0]) + " has no input field";
      return false;
    }
    // The activity test comes first, so nothing is typed into an inactive field. The edit is
    // finished only after the text was accepted.
    if (!go->activeInHierarchy() || !f->Type(c.Rest(1))) {
      why = "the field " + Quote(c.args[0]) +
            " took no text (inactive, not interactable or filtered)";
      return false;
    }
    f->EndEdit();
    return true;
  });
}

}  // namespace cs

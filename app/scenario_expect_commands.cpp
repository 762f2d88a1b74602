/*
 * Registers the checks a scenario script can make, each as a handler stored in the runner under
 * its verb. A handler compares the words of its script line with the log, events, preferences or
 * scene objects as they stand at that moment. None of them runs a frame, so an effect that takes
 * time needs a waiting command before its check. On a mismatch the handler returns false, which
 * makes the runner stop the script.
 */
#include "app/scenario_expect_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/scenario_commands_internal.h"
#include "app/scenario_runner.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs_store.h"
#include "platform/graphics/material.h"
#include "platform/graphics/shape_renderer.h"
#include "platform/ui/text.h"

namespace cs {

using namespace scenario_internal;

// The handlers capture a raw pointer to the runner that stores them. It stays valid because the
// runner cannot be copied or moved and the handlers are destroyed with it.
void AddExpectCommands(ScenarioRunner& runner) {
  ScenarioRunner* self = &runner;
  runner.AddCommand("expect-log", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    // Rest joins words with one space, so a fragment with two spaces in a row must be quoted in
    // the script to match.
    std::string t = c.Rest(0);
    if (self->LogContains(t)) return true;
    why = "no log line contains " + Quote(t);
    return false;
  });
  runner.AddCommand("expect-no-log", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    std::string t = c.Rest(0);
    if (!self->LogContains(t)) return true;
    why = "a log line contains " + Quote(t);
    return false;
  });
  runner.AddCommand("expect-event", 1, 1, [self](const ScenarioCommand& c, std::string& why) {
    std::vector<std::string> sent = self->events();
    for (const auto& e : sent)
      if (e == c.args[0]) return true;
    why = "no analytics event " + Quote(c.args[0]) + " was sent (" + std::to_string(sent.size()) +
          " sent)";
    return false;
  });
  runner.AddCommand("expect-no-event", 1, 1, [self](const ScenarioCommand& c, std::string& why) {
    for (const auto& e : self->events())
      if (e == c.args[0]) {
        why = "the analytics event " + Quote(c.args[0]) + " was sent";
        return false;
      }
    return true;
  });
  runner.AddCommand("expect-pref", 2, -1, [](const ScenarioCommand& c, std::string& why) {
    const std::string& key = c.args[0];
    std::string want = c.Rest(1);
    PrefsStore& store = PlayerPrefs::Store();
    bool has = store.HasKey(key);
    // A lone "-" asks for absence, so a stored string that is itself "-" cannot be checked here.
    if (want == "-") {
      if (!has) return true;
      why = "the key " + Quote(key) + " is stored";
      return false;
    }
    if (!has) {
      why = "no stored key " + Quote(key);
      return false;
    }
    // The stored type is whichever getter does not fall back to its default.
    const std::string none = "\x1f<none>";
    // The getters are tried as string, int, then float, each with a default that marks a miss. The
    // first one that answers decides how `want` is compared.
    std::string s = store.GetString(key, none);
    if (s != none) {
      if (s == want) return true;
      why = Quote(key) + " reads " + Quote(s);
      return false;
    }
    int i = store.GetInt(key, INT_MIN);
    if (i != INT_MIN) {
      long long w = 0;
      if (ParseLong(want, w) && w == i) return true;
      why = Quote(key) + " reads " + std::to_string(i);
      return false;
    }
    float f = store.GetFloat(key, std::nanf(""));
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.5 allows a
    // difference of 0.0001, 2000 allows 0.2.
    double w = 0;
    if (!std::isnan(f) && ParseDouble(want, w) &&
        std::fabs(w - f) <= 1e-4 * std::max(1.0, std::fabs(w)))
      return true;
    why = Quote(key) + " reads " + Fmt(f);
    return false;
  });
  runner.AddCommand("expect-active", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.Rest(0), go, why)) return false;
    if (go->activeInHierarchy()) return true;
    why = Quote(c.Rest(0)) + " is inactive";
    return false;
  });
  runner.AddCommand("expect-inactive", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.Rest(0), go, why)) return false;
    if (!go->activeInHierarchy()) return true;
    why = Quote(c.Rest(0)) + " is active";
    return false;
  });
  runner.AddCommand("expect-missing", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    // Null is the passing result here. An inactive object still counts as present, while one
    // already waiting to be destroyed is skipped by the search and counts as missing.
    if (ScenarioRunner::FindObject(self->engine(), c.Rest(0)) == nullptr) return true;
    why = "there is still an object at " + Quote(c.Rest(0));
    return false;
  });
  runner.AddCommand("expect-text", 2, -1, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.args[0], go, why)) return false;
    Text* t = go->GetComponent<Text>();
    if (!t) t = go->GetComponentInChildren<Text>(true);
    if (!t) {
      why = Quote(c.args[0]) + " has no text label";
      return false;
    }
    std::string want = c.Rest(1);
    if (t->text() == want) return true;
    why = Quote(c.args[0]) + " reads " + Quote(t->text());
    return false;
  });
  runner.AddCommand("expect-texture", 2, 2, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.args[0], go, why)) return false;
    ShapeRenderer* r = go->GetComponent<ShapeRenderer>();
    if (!r) r = go->GetComponentInChildren<ShapeRenderer>(true);
    const Material* m = r ? r->sharedMaterial.get() : nullptr;
    if (!m) {
      why = Quote(c.args[0]) + " has no shape with a material";
      return false;
    }
    const MaterialTexture* t = m->mainTexture();
    if (t && t->name == c.args[1]) return true;
    why = Quote(c.args[0]) + " wears " + (t ? Quote(t->name) : std::string("no texture"));
    return false;
  });
  runner.AddCommand("expect-near", 5, 5, [self](const ScenarioCommand& c, std::string& why) {
    GameObject* go = nullptr;
    if (!NeedObject(self->engine(), c.args[0], go, why)) return false;
    double v[4];
    // v[0] to v[2] are the point and v[3] the distance; argument 0 is the path, hence the offset
    // of one.
    for (int i = 0; i < 4; ++i)
      if (!ParseDouble(c.args[static_cast<size_t>(i) + 1], v[i])) {
        why = "X Y Z DIST must be numbers";
        return false;
      }
    Vector3 want{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    // A top-level name several objects share (a spawned vehicle of a kind that is also parked
    // somewhere) names the one of them nearest the point.
    if (c.args[0].find('/') == std::string::npos) {
      // Only active objects of the active scene can replace the first find, and only when strictly
      // nearer: with two cars 8 and 3 away from the point, the second is checked. A path with a
      // slash, even a leading one, keeps the object found first.
      for (const auto& other : self->engine().activeScene().objects())
        if (other->name() == c.args[0] && other->activeInHierarchy() &&
            Vector3::Distance(other->transform()->position(), want) <
                Vector3::Distance(go->transform()->position(), want))
          go = other.get();
    }
    Vector3 p = go->transform()->position();
    float d = Vector3::Distance(p, want);
    // The bound is inclusive: an object at (3, 0, 4) is 5 from the origin and passes with DIST 5.
    if (d <= v[3]) return true;
    why = Quote(c.args[0]) + " is at (" + Fmt(p.x) + ", " + Fmt(p.y) + ", " + Fmt(p.z) + "), " +
          Fmt(d) + " away";
    return false;
  });
  runner.AddCommand("expect-scene", 1, -1, [self](const ScenarioCommand& c, std::string& why) {
    // Only the scene active now counts, not one visited earlier.
    const std::string& now = self->engine().activeScene().name();
    if (now == c.Rest(0)) return true;
    why = "the active scene is " + Quote(now);
    return false;
  });
}

}  // namespace cs

/*
 * Registers the script commands that steer the simulated ad, service and device SDKs or check what
 * they show. The handlers look the SDKs up when a command runs, not when it is added, so the SDKs
 * may be installed or replaced after registration. Arguments are parsed by the helpers at the top,
 * and a refused command returns false with the reason in why. The only state kept here is the set
 * of remote values, which grows from one set-remote to the next; everything else lives in the SDK
 * objects.
 */
#include "app/sdk_commands.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/scenario_runner.h"
#include "platform/core/time.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/ads/simulated_ad_mediation_sdk.h"
#include "platform/sdk/ads/simulated_second_ad_network_sdk.h"
#include "platform/sdk/services/service_sdks.h"

namespace cs {
namespace {

// Compares in lower case, so "Rewarded" and "REWARDED" both match. On an unknown word out is left
// unset, so callers must test the result before they use it.
bool ParseFormat(const std::string& s, MediationAdFormat& out) {
  std::string l = s;
  // The lambda takes an unsigned char because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
  if (l == "interstitial" || l == "inter")
    out = MediationAdFormat::Interstitial;
  else if (l == "rewarded")
    out = MediationAdFormat::Rewarded;
  else if (l == "appopen" || l == "app-open")
    out = MediationAdFormat::AppOpen;
  else if (l == "banner")
    out = MediationAdFormat::Banner;
  else if (l == "mrec")
    out = MediationAdFormat::MRec;
  else
    return false;
  return true;
}

// Matches the words exactly as written, without the lower-casing of ParseFormat, and has its own
// set of formats: native is known here, interstitial and rewarded are not.
bool ParseNetworkFormat(const std::string& s, NetworkAdFormat& out) {
  if (s == "banner")
    out = NetworkAdFormat::Banner;
  else if (s == "appopen" || s == "app-open")
    out = NetworkAdFormat::AppOpen;
  else if (s == "native")
    out = NetworkAdFormat::Native;
  else
    return false;
  return true;
}

// The names are case-sensitive. An unknown name leaves out untouched.
bool ParseError(const std::string& s, MediationErrorCode& out) {
  const std::pair<const char*, MediationErrorCode> names[] = {
      {"NoFill", MediationErrorCode::NoFill},
      {"NetworkError", MediationErrorCode::NetworkError},
      {"NetworkTimeout", MediationErrorCode::NetworkTimeout},
      {"NoNetwork", MediationErrorCode::NoNetwork},
      {"InvalidAdUnitId", MediationErrorCode::InvalidAdUnitId},
      {"AdLoadFailed", MediationErrorCode::AdLoadFailed},
      {"AdDisplayFailed", MediationErrorCode::AdDisplayFailed},
  };
  for (auto& [n, c] : names)
    if (s == n) {
      out = c;
      return true;
    }
  return false;
}

// Takes whole numbers from 0 to 1000000. An overflowing number is refused too, because strtol then
// returns the largest or smallest long, which lies outside that range.
bool ParseCount(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end at the x and is
  // refused. The empty string needs its own test, since there end already points at the
  // terminator.
  if (s.empty() || *end || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSeconds(const std::string& s, double& out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Written as !(v >= 0) so that NaN is refused as well: every comparison with NaN is false, and v
  // < 0 would let it through. Infinity fails the upper bound.
  if (s.empty() || *end || !(v >= 0) || v > 1e6) return false;
  out = v;
  return true;
}

// Returns null with why filled, so a caller only has to return false.
SimulatedAdMediationSdk* Mediation(std::string& why) {
  auto* m = AdSdks::SimulatedMediation();
  if (!m) why = "the simulated ad SDK is not installed";
  return m;
}

// The pointer is borrowed: the simulated service set keeps ownership of the device, so handlers
// fetch it for each command and do not store it.
SimulatedDeviceBridge* Device(std::string& why) {
  auto* set = ServiceSdks::Simulated();
  if (!set || !set->device) {
    why = "the simulated device is not installed";
    return nullptr;
  }
  return set->device.get();
}

// These labels are compared with the format text of the ad on the stage, so they must stay equal
// to what the stage reports. An empty label marks a format that is not shown full screen, and
// callers use it to refuse banner and mrec.
std::string FormatLabelOnStage(MediationAdFormat f) {
  switch (f) {
    case MediationAdFormat::Interstitial:
      return "INTER";
    case MediationAdFormat::Rewarded:
      return "REWARDED";
    case MediationAdFormat::AppOpen:
      return "APPOPEN";
    default:
      return "";
  }
}

}  // namespace

void AddSdkCommands(ScenarioRunner& runner) {
  // Builds a new list at each call: first the names from the services SDK, then those from the
  // engine analytics. The two are not merged by time, so the list's order says nothing about which
  // of two events from different sources came first.
  runner.eventSource = [] {
    std::vector<std::string> names;
    if (auto* set = ServiceSdks::Simulated()) {
      if (set->services)
        for (const auto& e : set->services->loggedEvents()) names.push_back(e.name);
      if (set->engineAnalytics)
        for (const auto& e : set->engineAnalytics->recordedEvents()) names.push_back(e.name);
    }
    return names;
  };

  // Held by a shared pointer because the handler outlives this function and must find the earlier
  // values again at the next set-remote.
  auto remote = std::make_shared<std::map<std::string, std::string>>();
  runner.AddCommand("set-remote", 2, -1, [remote](const ScenarioCommand& c, std::string& why) {
    auto* set = ServiceSdks::Simulated();
    // Tested before the value is stored, so a failed command leaves nothing behind for a later
    // document.
    if (!set || !set->services) {
      why = "the simulated services SDK is not installed";
      return false;
    }
    (*remote)[c.args[0]] = c.Rest(1);
    // The whole document is served each time, not just the change: after "set-remote a 1" and
    // "set-remote b 2" it is {"a":"1","b":"2"}. Values are JSON strings, even when they look like
    // numbers. Setting a key again replaces its value.
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : *remote) doc[k] = v;
    set->services->ServeRemoteDocument(doc.dump());
    return true;
  });

  runner.AddCommand("network", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    bool online = c.args[0] == "online";
    if (!online && c.args[0] != "offline") {
      why = "network takes online or offline";
      return false;
    }
    // Each simulated part is switched only if it is installed, and the command succeeds even when
    // none is.
    if (auto* m = AdSdks::SimulatedMediation()) m->SetOnline(online);
    if (auto* s = AdSdks::SimulatedSecondNetwork()) s->SetOnline(online);
    if (auto* set = ServiceSdks::Simulated(); set && set->reachability)
      set->reachability->Force(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable);
    return true;
  });

  runner.AddCommand("ad-fail-next", 2, 3, [](const ScenarioCommand& c, std::string& why) {
    MediationAdFormat f;
    int n = 0;
    // Stays in force when the third argument is left out.
    MediationErrorCode code = MediationErrorCode::NoFill;
    // The comma expression assigns the message and then returns false; the handlers below use the
    // same short form. Arguments are checked before the SDK is looked up, so a typing mistake is
    // reported even without a simulated SDK.
    if (!ParseFormat(c.args[0], f)) return why = "unknown ad format \"" + c.args[0] + "\"", false;
    if (!ParseCount(c.args[1], n)) return why = "the count must be a whole number", false;
    if (c.args.size() > 2 && !ParseError(c.args[2], code))
      return why = "unknown ad error \"" + c.args[2] + "\"", false;
    auto* m = Mediation(why);
    if (!m) return false;
    m->FailNextLoads(f, n, code);
    return true;
  });
  runner.AddCommand("ad-fill-next", 3, 3, [](const ScenarioCommand& c, std::string& why) {
    MediationAdFormat f;
    int n = 0;
    double latency = 0;
    if (!ParseFormat(c.args[0], f)) return why = "unknown ad format \"" + c.args[0] + "\"", false;
    if (!ParseCount(c.args[1], n)) return why = "the count must be a whole number", false;
    // The latency may be a fraction such as 0.5, and 0 is allowed.
    if (!ParseSeconds(c.args[2], latency)) return why = "the latency must be seconds >= 0", false;
    auto* m = Mediation(why);
    if (!m) return false;
    m->SucceedNextLoads(f, n, latency);
    return true;
  });
  // The second ad network: its banner and app-open loads, and what its banner and the
  // mediation banner show.
  runner.AddCommand("network-fail-next", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    NetworkAdFormat f;
    int n = 0;
    if (!ParseNetworkFormat(c.args[0], f))
      return why = "network-fail-next takes banner, appopen or native", false;
    if (!ParseCount(c.args[1], n)) return why = "the count must be a whole number", false;
    auto* s = AdSdks::SimulatedSecondNetwork();
    if (!s) return why = "the second ad network is not the simulated one", false;
    // The error is fixed to NoFill here; unlike ad-fail-next, this command takes no error name.
    s->FailNextLoads(f, n, NetworkErrorCode::NoFill);
    return true;
  });
  runner.AddCommand("network-fill-next", 3, 3, [](const ScenarioCommand& c, std::string& why) {
    NetworkAdFormat f;
    int n = 0;
    double latency = 0;
    if (!ParseNetworkFormat(c.args[0], f))
      return why = "network-fill-next takes banner, appopen or native", false;
    if (!ParseCount(c.args[1], n)) return why = "the count must be a whole number", false;
    if (!ParseSeconds(c.args[2], latency)) return why = "the latency must be seconds >= 0", false;
    auto* s = AdSdks::SimulatedSecondNetwork();
    if (!s) return why = "the second ad network is not the simulated one", false;
    s->SucceedNextLoads(f, n, latency);
    return true;
  });
  runner.AddCommand("expect-banners", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    // Tells a wrong word apart from "hidden": the return value says whether the word is known, and
    // out holds its meaning.
    auto want = [&](const std::string& a, bool& out) {
      if (a != "shown" && a != "hidden") return false;
      out = a == "shown";
      return true;
    };
    bool network = false, mediation = false;
    if (!want(c.args[0], network) || !want(c.args[1], mediation))
      return why =
                 "expect-banners takes shown/hidden for the second network, then for the mediation "
                 "SDK",
             false;
    // An SDK that is not installed counts as hidden, so "expect-banners hidden hidden" passes with
    // neither present. One matching banner is enough for shown. The second network's banner must
    // be loaded as well as visible, while on the mediation side views of other formats, such as
    // MRec, are left out.
    bool networkShown = false, mediationShown = false;
    if (auto* s = AdSdks::SimulatedSecondNetwork())
      for (const auto& b : s->Banners()) networkShown |= b.visible && b.loaded;
    if (auto* m = AdSdks::SimulatedMediation())
      for (const auto& v : m->Views())
        mediationShown |= v.format == MediationAdFormat::Banner && v.visible;
    if (networkShown == network && mediationShown == mediation) return true;
    why = std::string("the second network's banner is ") + (networkShown ? "shown" : "hidden") +
          ", the mediation banner is " + (mediationShown ? "shown" : "hidden");
    return false;
  });
  runner.AddCommand("ad-show-fail-next", 2, 2, [](const ScenarioCommand& c, std::string& why) {
    MediationAdFormat f;
    int n = 0;
    if (!ParseFormat(c.args[0], f)) return why = "unknown ad format \"" + c.args[0] + "\"", false;
    if (!ParseCount(c.args[1], n)) return why = "the count must be a whole number", false;
    auto* m = Mediation(why);
    if (!m) return false;
    m->FailNextShows(f, n);
    return true;
  });
  runner.AddCommand("ad-reward", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    if (c.args[0] != "granted" && c.args[0] != "denied")
      return why = "ad-reward takes granted or denied", false;
    auto* m = Mediation(why);
    if (!m) return false;
    // The word was checked above, so anything but "granted" can only be "denied" here.
    m->SetRewardGranted(c.args[0] == "granted");
    return true;
  });

  runner.AddCommand("ad-reward-order", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    const std::string& a = c.args[0];
    if (a != "before" && a != "after" && a != "random")
      return why = "ad-reward-order takes before, after or random", false;
    auto* m = Mediation(why);
    if (!m) return false;
    // The last branch needs no test, because only "random" is left after the check above.
    m->SetRewardOrder(a == "before"  ? RewardOrder::BeforeClose
                      : a == "after" ? RewardOrder::AfterClose
                                     : RewardOrder::Random);
    return true;
  });
  runner.AddCommand("ad-close", 0, 0, [](const ScenarioCommand&, std::string& why) {
    FullScreenAdStage& stage = AdSdks::Stage();
    // Asked first so that a false from Close can only mean the countdown, and the two failures get
    // different messages.
    if (!stage.IsShowing()) return why = "no full-screen ad is on screen", false;
    if (!stage.Close()) {
      why = "the ad cannot be closed yet (" + std::to_string(stage.SecondsUntilClosable()) +
            " s left)";
      return false;
    }
    return true;
  });
  runner.AddCommand("ad-back", 0, 0, [](const ScenarioCommand&, std::string& why) {
    // Here false means that no ad was up, as there is no countdown to report.
    if (!AdSdks::Stage().ForceClose()) return why = "no full-screen ad is on screen", false;
    return true;
  });
  runner.AddCommand("ad-tap", 0, 0, [](const ScenarioCommand&, std::string& why) {
    if (!AdSdks::Stage().Click()) return why = "no full-screen ad is on screen", false;
    return true;
  });
  runner.AddCommand("expect-ad", 1, 2, [](const ScenarioCommand& c, std::string& why) {
    const OnScreenAd* ad = AdSdks::Stage().Current();
    // Handled before ParseFormat, which does not know the word "none" and would refuse it.
    if (c.args[0] == "none") {
      if (!ad) return true;
      why = "a " + ad->format + " ad is on screen (placement \"" + ad->placement + "\")";
      return false;
    }
    MediationAdFormat f;
    // Banner and mrec parse as formats but have an empty label, so they are refused here and not
    // reported as a mismatch.
    if (!ParseFormat(c.args[0], f) || FormatLabelOnStage(f).empty())
      return why = "expect-ad takes interstitial, rewarded, appopen or none", false;
    if (!ad) return why = "no full-screen ad is on screen", false;
    if (ad->format != FormatLabelOnStage(f))
      return why = "a " + ad->format + " ad is on screen", false;
    // The placement is compared only when the script gives one, and then it must match exactly.
    if (c.args.size() > 1 && ad->placement != c.args[1])
      return why = "the ad's placement is \"" + ad->placement + "\"", false;
    return true;
  });
  // Holds a reference to the runner, which must therefore outlive the command.
  runner.AddCommand("wait-until-ad", 2, 2, [&runner](const ScenarioCommand& c, std::string& why) {
    MediationAdFormat f;
    double limit = 0;
    if (!ParseFormat(c.args[0], f) || FormatLabelOnStage(f).empty())
      return why = "wait-until-ad takes interstitial, rewarded or appopen", false;
    if (!ParseSeconds(c.args[1], limit)) return why = "the timeout must be seconds", false;
    std::string label = FormatLabelOnStage(f);
    // The stage is asked again at each check, since the ad usually comes up while the wait runs
    // the engine on. An ad of another format does not end the wait.
    return runner.WaitFor(
        [label] {
          const OnScreenAd* ad = AdSdks::Stage().Current();
          return ad && ad->format == label;
        },
        limit, why, "a " + label + " ad");
  });

  runner.AddCommand("dialog-press", 1, -1, [](const ScenarioCommand& c, std::string& why) {
    auto* d = Device(why);
    if (!d) return false;
    auto open = d->openDialogs();
    if (open.empty()) return why = "no native dialog is open", false;
    DialogButton b;
    if (c.args[0] == "ok")
      b = DialogButton::Positive;
    else if (c.args[0] == "cancel")
      b = DialogButton::Negative;
    else
      return why = "dialog-press takes ok or cancel", false;
    // Needs the check for an empty list above, since front() on an empty vector is undefined.
    d->PressDialogButton(open.front().id, b, c.Rest(1));
    // Comes after the press, so the command returns only once the UI thread has been waited for
    // and the next script line can rely on it.
    d->WaitForUiThread();
    return true;
  });
  runner.AddCommand("expect-dialog", 1, -1, [](const ScenarioCommand& c, std::string& why) {
    auto* d = Device(why);
    if (!d) return false;
    // All the arguments form one text, searched for as a case-sensitive part of the title or of
    // the message. A text that runs from the title into the message is not found.
    std::string t = c.Rest(0);
    for (const auto& o : d->openDialogs())
      if (o.request.title.find(t) != std::string::npos ||
          o.request.message.find(t) != std::string::npos)
        return true;
    why =
        "no open dialog says \"" + t + "\" (" + std::to_string(d->openDialogs().size()) + " open)";
    return false;
  });
  runner.AddCommand("expect-toast", 1, -1, [](const ScenarioCommand& c, std::string& why) {
    auto* d = Device(why);
    if (!d) return false;
    std::string t = c.Rest(0);
    // Looks through the whole list and removes nothing, so one toast can satisfy several
    // expectations.
    for (const auto& o : d->toasts())
      if (o.message.find(t) != std::string::npos) return true;
    why = "no toast said \"" + t + "\"";
    return false;
  });
  runner.AddCommand("permission", 1, 1, [](const ScenarioCommand& c, std::string& why) {
    auto* d = Device(why);
    if (!d) return false;
    if (c.args[0] != "allow" && c.args[0] != "deny")
      return why = "permission takes allow or deny", false;
    // An answer needs an open request, so a script has to let the game ask first.
    if (!d->pendingPermissionRequest()) return why = "no permission dialog is open", false;
    d->AnswerPermissionRequest(c.args[0] == "allow");
    d->WaitForUiThread();
    return true;
  });
}

}  // namespace cs

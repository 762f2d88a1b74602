#pragma once
// Scenario commands that drive the SDK stand-ins, added to a runner by the application:
//
//   set-remote KEY VALUE               the remote-configuration server now also answers KEY = VALUE
//   network online|offline             the phone's network (ads, services and HTTP)
//   ad-fail-next FORMAT COUNT [ERROR]  the next COUNT loads fail (ERROR: NoFill, NetworkError,
//                                      NetworkTimeout, NoNetwork, InvalidAdUnitId; NoFill if left
//                                      out)
//   ad-fill-next FORMAT COUNT LATENCY  the next COUNT loads fill after LATENCY seconds
//   ad-show-fail-next FORMAT COUNT     the next COUNT shows fail to display
//   ad-reward granted|denied           whether a watched rewarded ad grants its reward
//   ad-reward-order before|after|random  when an earned reward's notice comes: before the
//                                      ad closes, after it, or as the profile draws it
//   ad-close                           the close button of the full-screen ad (fails while it
//                                      counts down or when no ad is up)
//   ad-back                            the back button: closes the ad at once, countdown or not
//   ad-tap                             a tap on the full-screen ad
//   expect-ad FORMAT|none [PLACEMENT]  what the full-screen ad screen shows
//   wait-until-ad FORMAT TIMEOUT       waits (real seconds) for a full-screen ad of that format
//   dialog-press ok|cancel [TEXT]      presses a button of the oldest native dialog (TEXT: what
//                                      was typed into a prompt)
//   expect-dialog TEXT                 an open native dialog's title or message contains TEXT
//   expect-toast TEXT                  a toast with TEXT was shown
//   permission allow|deny              answers the system permission dialog
// FORMAT is interstitial, rewarded, appopen, banner or mrec (the first three for the screen).
//
// It also feeds the runner's analytics events from the services SDK and the engine analytics.

namespace cs {

class ScenarioRunner;

void AddSdkCommands(ScenarioRunner& runner);

}  // namespace cs

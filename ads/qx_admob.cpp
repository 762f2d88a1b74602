// Placeholder until the second network is wired: it never holds an ad and its calls do nothing.
#include "ads/qx_admob.h"

namespace cs {

void QxAdmob::Awake() {
  if (!Instance) Instance = this;
}
void QxAdmob::Init() {}
void QxAdmob::ShowBanner() {}
void QxAdmob::HideBanner() {}
void QxAdmob::ShowAppOpenAd() {}

}  // namespace cs

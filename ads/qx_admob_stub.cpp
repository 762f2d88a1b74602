// Placeholder until the second network is wired: its banner calls do nothing.
#include "ads/qx_admob.h"

namespace cs {

void QxAdmob::Awake() {
  if (!Instance) Instance = this;
}
void QxAdmob::ShowBanner() {}
void QxAdmob::HideBanner() {}

}  // namespace cs

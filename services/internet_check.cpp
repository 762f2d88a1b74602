/*
 * Polls the network through a delayed handler that reschedules itself while a connection exists;
 * when there is none, the chain stops and the alert's button starts the next check.
 */
#include "services/internet_check.h"

#include "platform/core/log.h"
#include "platform/sdk/services/service_sdks.h"
#include "services/native_popups.h"

namespace cs {

InternetCheck::InternetCheck() {
  RegisterHandler(kInternet, [this] { CheckConnection(); });
}

void InternetCheck::Start() {
  Invoke(kInternet, 0.0f);
}

void InternetCheck::CheckConnection() {
  NetworkReachability r = ServiceSdks::Reachability().internetReachability();
  if (r == NetworkReachability::ReachableViaCarrierDataNetwork ||
      r == NetworkReachability::ReachableViaLocalAreaNetwork) {
    // One polling chain, however often the check is called from outside.
    if (!IsInvoking(kInternet)) Invoke(kInternet, 0.0f);
    return;
  }
  Log::Info("No internet connection");
  // The alert's answer can arrive much later, so the callback holds a Ref instead of the bare this
  // pointer and does nothing once the Ref yields null.
  Ref<InternetCheck> self(this);
  NativePopups::ShowAlert("No Internet Connection", "Check Your Internet Connection And Try Again.",
                          "Try Again", [self] {
                            if (InternetCheck* c = self.get()) c->Retry_Btn_Clicked();
                          });
}

void InternetCheck::Retry_Btn_Clicked() {
  CheckConnection();
}

}  // namespace cs

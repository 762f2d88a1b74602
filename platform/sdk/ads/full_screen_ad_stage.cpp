/*
 * Holds the single full-screen ad slot and tells the ad's owner about clicks and closing. Open
 * fills the slot and hands out a token; Close and ForceClose empty it through CloseNow, while
 * Abandon needs the matching token.
 */
#include "platform/sdk/ads/full_screen_ad_stage.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace cs {
namespace {
double Now() {
  return Engine::HasCurrent() ? Time::unscaledTimeAsDouble() : 0.0;
}
}  // namespace

double FullScreenAdStage::SecondsUntilClosable() const {
  if (!current_) return 0.0;
  return std::max(0.0, current_->closableAt - Now());
}

bool FullScreenAdStage::Close() {
  if (!CanClose()) return false;
  return CloseNow(false);
}

bool FullScreenAdStage::ForceClose() {
  if (!current_) return false;
  // Early only while the countdown runs: closableAt 15 at time 10 is early, at time 15 it is not.
  return CloseNow(SecondsUntilClosable() > 0.0);
}

bool FullScreenAdStage::Click() {
  if (!current_) return false;
  if (owner_.onClick) owner_.onClick();
  return true;
}

uint64_t FullScreenAdStage::Open(OnScreenAd ad, Owner owner) {
  if (current_) return 0;
  current_ = std::move(ad);
  owner_ = std::move(owner);
  token_ = next_token_++;
  return token_;
}

void FullScreenAdStage::Abandon(uint64_t token) {
  // A stale token is ignored, so a former owner cannot remove the ad that followed its own.
  if (!current_ || token != token_) return;
  current_.reset();
  owner_ = {};
}

bool FullScreenAdStage::CloseNow(bool early) {
  // Leave the screen first: the owner's close handler may put the next ad up.
  auto onClose = std::move(owner_.onClose);
  current_.reset();
  owner_ = {};
  if (onClose) onClose(early);
  return true;
}

}  // namespace cs

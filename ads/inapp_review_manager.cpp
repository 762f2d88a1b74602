// Placeholder until the review SDK is wired: asking for the rating dialog does nothing.
#include "ads/inapp_review_manager.h"

namespace cs {

void InappReviewManager::showRateMenu() {}

}  // namespace cs

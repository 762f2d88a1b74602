// Placeholder until the rating panel exists: only the stored flag is read.
#include "ads/rate_us.h"
#include "platform/core/prefs_store.h"

namespace cs {

bool RateUs::IsFirstTimeShowed() {
  return PlayerPrefs::GetInt("IsFirstTimeShowed", 0) != 0;
}

}  // namespace cs

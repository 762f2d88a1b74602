/*
 * Finishes a GET: stores the result before setting the done flag, so whoever sees the flag can
 * read the result, and logs exceptions from the callback instead of passing them on.
 */
#include "platform/sdk/services/http_client.h"

#include <exception>

#include "platform/core/log.h"

namespace cs {

void HttpOperation::Complete(HttpResponse r) {
  if (isDone()) return;
  result_ = std::move(r);
  done_.store(true, std::memory_order_release);
  if (!onComplete) return;
  try {
    onComplete(result_);
  } catch (const std::exception& e) {
    Log::Exception(std::string("http: the completion of a GET threw: ") + e.what());
  } catch (...) {
    Log::Exception("http: the completion of a GET threw");
  }
}

}  // namespace cs

#pragma once
// The platform's in-app review: ask for a review flow, then launch it. Both steps are
// asynchronous operations that finish later on the main thread; a timed sequence waits for them:
//
//   auto request = review.RequestReviewFlow();
//   WaitUntil requested{[request] { return request->IsDone(); }};
//   co_await requested;
//
// Keep the awaitable in a named variable: g++ 12 destroys the captures of a temporary awaitable
// in a co_await expression twice, and a captured shared_ptr then frees its operation twice.
//   if (request->Error() != ReviewErrorCode::NoError) { ... ReviewErrorCodeName(request->Error()) }

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/sdk/ads/sdk_event.h"

namespace cs {

enum class ReviewErrorCode {
  NoError = 0,
  ErrorApiNotAvailable,
  PlayStoreNotFound,
  InvalidRequest,
  InternalError
};
std::string_view ReviewErrorCodeName(ReviewErrorCode code);  // "NoError", "PlayStoreNotFound", ...
// The code named `name`; NoError for an empty or unknown name.
ReviewErrorCode ParseReviewErrorCode(std::string_view name);

// What a successful request hands to the launch; good for one launch.
struct ReviewInfo {
  uint64_t token = 0;
};

// An operation in progress. Read it on the main thread.
template <typename T>
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  ReviewErrorCode Error() const { return error_; }
  const T& GetResult() const { return result_; }
  // Raised on the main thread when the operation finishes.
  SdkEvent<>& Completed() { return completed_; }

  // For the SDK.
  void Finish(ReviewErrorCode error, T result = {}) {
    if (done_) return;
    error_ = error;
    result_ = result;
    done_ = true;
    completed_.Invoke();
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  T result_{};
  SdkEvent<> completed_;
};

struct ReviewLaunched {};

class IInAppReviewSdk {
 public:
  virtual ~IInAppReviewSdk() = default;
  virtual std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(
      const ReviewInfo& info) = 0;
};

}  // namespace cs

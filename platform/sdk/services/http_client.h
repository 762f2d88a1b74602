#pragma once
// One HTTP GET at a time without blocking the game: the transfer runs on a worker thread and its
// result reaches the main thread through the engine's queue, on a later frame, never inside Get.
// On a virtual clock (tests, headless runs) that frame waits for the answer or the timeout, so a
// run does not depend on how fast the server or the machine is.
//
//   auto op = ServiceSdks::Http().Get(url);
//   WaitUntil done{[op] { return op->isDone(); }};  // named: see sequence.h
//   co_await done;
//   if (op->result().success) ... op->result().body ...
//
// Keep the operation while you want its result: dropping the last handle aborts the transfer and
// nothing is delivered (as disposing a web request does).

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace cs {

struct HttpResponse {
  bool success = false;  // the transfer completed and the status is below 400
  long status = 0;       // 0 when no response arrived
  std::string body;
  std::string error;  // empty on success; a readable reason otherwise
};

class HttpOperation {
 public:
  explicit HttpOperation(std::string url) : url_(std::move(url)) {}
  ~HttpOperation() { cancel_->store(true); }
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;

  const std::string& url() const { return url_; }
  // True once the result was delivered on the main thread.
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // Valid once isDone(); read on the main thread.
  const HttpResponse& result() const { return result_; }
  // Stops the transfer; the result then reads "Request aborted". Safe from any thread.
  void Abort() { cancel_->store(true); }
  bool aborted() const { return cancel_->load(); }

  // The client's side: the flag its worker watches, and the main-thread completion.
  std::shared_ptr<std::atomic<bool>> cancelFlag() const { return cancel_; }
  void Complete(HttpResponse r);
  std::function<void(const HttpResponse&)> onComplete;

 private:
  std::string url_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> done_{false};
  HttpResponse result_;
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts a GET. `done` (optional) runs on the main thread with the result, as the operation
  // turns done. `timeoutSeconds` <= 0 takes the client's default.
  virtual std::shared_ptr<HttpOperation> Get(std::string url,
                                             std::function<void(const HttpResponse&)> done = {},
                                             double timeoutSeconds = 0.0) = 0;
  // The same transfer, blocking, for SDK worker threads; never call it on the main thread.
  // `cancel` (optional) aborts it when it turns true.
  virtual HttpResponse GetBlocking(const std::string& url, double timeoutSeconds = 0.0,
                                   const std::atomic<bool>* cancel = nullptr) = 0;
};

}  // namespace cs

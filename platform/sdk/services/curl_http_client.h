#pragma once
// The HTTP client on libcurl. Only http and https addresses are accepted; redirects are followed
// (up to 5); bodies above 4 MiB are refused. With the network not reachable a GET fails at once
// with "No internet connection" and nothing is sent. Each GET runs on its own worker thread; the
// destructor aborts the transfers still running and joins their threads, so destroy the client
// before the engine whose queue it posts to.

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/services/http_client.h"

namespace cs {

class IReachability;

class CurlHttpClient final : public IHttpClient {
 public:
  // `reachability` may be null (always online). `defaultTimeoutSeconds` bounds a whole transfer.
  explicit CurlHttpClient(std::shared_ptr<const IReachability> reachability = nullptr,
                          double defaultTimeoutSeconds = 20.0);
  ~CurlHttpClient() override;

  std::shared_ptr<HttpOperation> Get(std::string url,
                                     std::function<void(const HttpResponse&)> done = {},
                                     double timeoutSeconds = 0.0) override;
  HttpResponse GetBlocking(const std::string& url, double timeoutSeconds = 0.0,
                           const std::atomic<bool>* cancel = nullptr) override;

  // Transfers still on a worker thread.
  int running() const;

  // --- controls for tests and the scenario runner ---
  // GETs of exactly `url` get `response` without touching the network (still on a worker, still
  // through the main-thread queue, still refused while the network is off).
  void SetCannedResponse(const std::string& url, HttpResponse response);
  void ClearCannedResponses();
  // Every address asked for so far, in order.
  std::vector<std::string> requestedUrls() const;

  static constexpr const char* kNoNetworkError = "No internet connection (network not reachable)";
  static constexpr size_t kMaxBodyBytes = 4u << 20;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
    std::shared_ptr<std::atomic<bool>> cancel;
  };
  void JoinFinished();

  std::shared_ptr<const IReachability> reachability_;
  double default_timeout_;
  mutable std::mutex mutex_;
  std::list<Worker> workers_;
  std::map<std::string, HttpResponse> canned_;
  std::vector<std::string> requested_;
};

}  // namespace cs

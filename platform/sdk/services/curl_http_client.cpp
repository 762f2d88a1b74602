/*
 * Fetches addresses with libcurl, either on the calling thread or on a worker thread per request.
 * Get creates the operation, starts a worker that runs GetBlocking, and posts the response back
 * through the delivery captured on the calling thread. GetBlocking checks reachability, then
 * canned answers, then the scheme, and only then starts a transfer. One mutex guards the worker
 * list, the canned answers and the record of requested addresses; it is not held during a transfer
 * or a join. Finished workers are collected by the next Get that starts one, or by the destructor.
 */
#include "platform/sdk/services/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/core/main_thread_queue.h"
#include "platform/sdk/services/main_thread_delivery.h"
#include "platform/sdk/services/reachability.h"

namespace cs {
namespace {

// Workers may get here at the same time; call_once makes the later ones wait until the global
// setup is complete.
void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, reached by both callbacks through their user pointer. It lives on the
// stack of GetBlocking, which outlasts the transfer.
struct Transfer {
  std::string body;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Tested before appending, so the body never grows past the limit; exactly 4194304 bytes still
  // pass. The bytes arrive already decompressed, so the limit applies to the unpacked size.
  if (t->body.size() + n > CurlHttpClient::kMaxBodyBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero result makes curl abort, which is how a cancel flag set on another thread ends a
  // running transfer.
  return (t->cancel && t->cancel->load()) ? 1 : 0;
}

bool HasHttpScheme(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() < n) return false;
    // Only the address is lowered, so the prefixes passed in must be lower case.
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

// Local addresses never go through a proxy, whatever the environment says.
std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  // The list given to curl replaces the environment's own, so the variable's entries are merged
  // in. The first non-empty variable wins, lower case before upper.
  for (const char* var : {"no_proxy", "NO_PROXY"})
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "," + list;
  return list;
}

// How much longer than a transfer's own timeout a headless run waits for it before calling it
// stuck.
constexpr double kOutsideWorldGraceSeconds = 5.0;

// An address as errors show it: scheme, host and path, no query (it may carry a key).
std::string Redacted(const std::string& url) {
  size_t q = url.find_first_of("?#");
  return q == std::string::npos ? url : url.substr(0, q) + "?...";
}

}  // namespace

CurlHttpClient::CurlHttpClient(std::shared_ptr<const IReachability> reachability,
                               double defaultTimeoutSeconds)
    : reachability_(std::move(reachability)),
      default_timeout_(defaultTimeoutSeconds > 0 ? defaultTimeoutSeconds : 20.0) {}

CurlHttpClient::~CurlHttpClient() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  // All workers are told to stop before the first join, so they wind down together. The mutex is
  // free by now, since a worker may still need it in GetBlocking.
  for (auto& w : workers) w.cancel->store(true);
  for (auto& w : workers)
    if (w.thread.joinable()) w.thread.join();
}

int CurlHttpClient::running() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                        [](const Worker& w) { return !w.finished->load(); }));
}

void CurlHttpClient::SetCannedResponse(const std::string& url, HttpResponse response) {
  std::lock_guard lock(mutex_);
  canned_[url] = std::move(response);
}

void CurlHttpClient::ClearCannedResponses() {
  std::lock_guard lock(mutex_);
  canned_.clear();
}

std::vector<std::string> CurlHttpClient::requestedUrls() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void CurlHttpClient::JoinFinished() {
  // Entries move to a local list under the lock and are joined after it is released. Setting the
  // finished flag is a worker's last step, so these joins are short.
  std::list<Worker> done;
  {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      // Taken before the splice, after which the iterator belongs to the other list.
      auto next = std::next(it);
      if (it->finished->load()) done.splice(done.end(), workers_, it);
      it = next;
    }
  }
  for (auto& w : done)
    if (w.thread.joinable()) w.thread.join();
}

std::shared_ptr<HttpOperation> CurlHttpClient::Get(std::string url,
                                                   std::function<void(const HttpResponse&)> done,
                                                   double timeoutSeconds) {
  auto op = std::make_shared<HttpOperation>(url);
  op->onComplete = std::move(done);
  // Only a weak reference goes to the worker: if the caller drops the returned operation, the
  // response is discarded and the callback does not run.
  std::weak_ptr<HttpOperation> weak = op;
  MainThreadDelivery delivery = MainThreadDelivery::Current();
  auto deliver = [delivery, weak](HttpResponse r) {
    delivery.Post([weak, r = std::move(r)]() mutable {
      if (auto o = weak.lock()) o->Complete(std::move(r));
    });
  };

  // No network: fail on the next frame without starting a transfer.
  if (reachability_ && !reachability_->IsReachable()) {
    {
      std::lock_guard lock(mutex_);
      // Recorded here because this path does not reach GetBlocking, which records the others.
      requested_.push_back(op->url());
    }
    deliver(HttpResponse{false, 0, {}, kNoNetworkError});
    return op;
  }

  JoinFinished();
  Worker w;
  w.finished = std::make_shared<std::atomic<bool>>(false);
  w.cancel = op->cancelFlag();
  double timeout = timeoutSeconds > 0 ? timeoutSeconds : default_timeout_;
  // The answer is due on the next frame. A real server is the outside world: on a virtual clock
  // that frame waits for its answer or the timeout (a canned answer comes at once).
  auto transfer = MainThreadQueue::TrackHere(
      "http: the GET of " + Redacted(url),
      [this, url, timeout, cancel = w.cancel, deliver] {
        // Uses this client from the worker thread, which is why the destructor has to join before
        // the members go away.
        deliver(GetBlocking(url, timeout, cancel.get()));
      },
      std::nullopt, timeout + kOutsideWorldGraceSeconds);
  w.thread = std::thread([transfer = std::move(transfer), finished = w.finished]() mutable {
    transfer();
    // Releases what the function captured before the worker counts as finished.
    transfer = nullptr;
    finished->store(true);
  });
  std::lock_guard lock(mutex_);
  // The worker may already have finished by now; its entry then simply waits to be collected.
  workers_.push_back(std::move(w));
  return op;
}

HttpResponse CurlHttpClient::GetBlocking(const std::string& url, double timeoutSeconds,
                                         const std::atomic<bool>* cancel) {
  HttpResponse r;
  // Copied under the lock, so the canned answers may be changed or cleared while this call goes
  // on.
  std::optional<HttpResponse> canned;
  {
    std::lock_guard lock(mutex_);
    requested_.push_back(url);
    if (auto it = canned_.find(url); it != canned_.end()) canned = it->second;
  }
  if (reachability_ && !reachability_->IsReachable()) {
    r.error = kNoNetworkError;
    return r;
  }
  // Comes after the reachability test, so being offline wins over a canned answer, and before the
  // scheme test, so a canned address may have any scheme.
  if (canned) return *canned;
  if (!HasHttpScheme(url)) {
    r.error = "Unsupported address (only http and https are fetched): " + url;
    return r;
  }
  EnsureCurlGlobal();
  CURL* h = curl_easy_init();
  if (!h) {
    r.error = "Cannot start an HTTP transfer";
    return r;
  }
  double timeout = timeoutSeconds > 0 ? timeoutSeconds : default_timeout_;
  // 20 s becomes 20000 ms. The lower bound keeps a tiny timeout at 1 ms, because curl takes 0 as
  // no limit at all.
  long timeoutMs = static_cast<long>(std::clamp(timeout, 0.001, 86400.0) * 1000.0);
  Transfer t;
  t.cancel = cancel;
  char errbuf[CURL_ERROR_SIZE] = {0};
  std::string noProxy = NoProxyList();

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Keeps curl from using signals for timeouts, which would be unsafe with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Holds redirects to the same schemes, so a server cannot lead the transfer to another protocol.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, "CitySandbox/1.0");
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  // Curl calls the progress function only with this switched off; without it the cancel flag would
  // go unseen.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(h);

  // Stays 0 when no response arrived, for example after a failed connection.
  r.status = status;
  if (code == CURLE_OK) {
    r.body = std::move(t.body);
    // An HTTP error such as 404 is a completed transfer for curl, so it is sorted out here; the
    // body is kept along with the error.
    if (status >= 400) {
      r.error = "HTTP/1.1 " + std::to_string(status);
    } else {
      r.success = true;
    }
    return r;
  }
  // Cancelling and the size limit are looked at before curl's own code, which would report them
  // only as a callback abort or a write error.
  if (cancel && cancel->load()) {
    r.error = "Request aborted";
  } else if (t.tooLarge) {
    r.error = "Response too large (over " + std::to_string(kMaxBodyBytes) + " bytes)";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "Request timeout";
  } else if (code == CURLE_COULDNT_RESOLVE_HOST) {
    r.error = "Cannot resolve destination host";
  } else if (code == CURLE_COULDNT_CONNECT) {
    r.error = "Cannot connect to destination host";
  } else {
    // The buffer holds curl's detailed message when there is one; otherwise the general text for
    // the code is used.
    r.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  }
  return r;
}

}  // namespace cs

/*
 * A background thread serves canned HTTP replies while the test drives a client against it. The
 * constructor listens before it starts the thread, so the port is known and clients can connect as
 * soon as the object exists. For each client the thread reads the headers, records the path, waits
 * out the delay, answers and closes. The reply and the path list are shared with the test's
 * threads under one mutex; the stop flag and the request count are atomics.
 */
#pragma once
// A one-connection-at-a-time HTTP server on 127.0.0.1 with an ephemeral port, for tests that
// need a real server to talk to. Every request gets the current reply; requests are counted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cs::test {

class TinyHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    double delaySeconds = 0.0;  // before the answer is written
  };

  TinyHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port. bind does not write it back, so getsockname has to
    // fetch it.
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~TinyHttpServer() {
    // The loop still polls fd_, so the thread must be joined before the socket is closed.
    stop_.store(true);
    thread_.join();
    ::close(fd_);
  }
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void SetReply(Reply r) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(r);
  }
  int requests() const { return requests_.load(); }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  void Loop() {
    while (!stop_.load()) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms timeout bounds how long an idle server takes to notice stop_.
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Serve(c);
      ::close(c);
    }
  }
  void Serve(int c) {
    std::string request;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (request.find("\r\n\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && !stop_.load()) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      // A client that hangs up before its headers end is neither answered nor counted.
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    size_t sp1 = request.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from 4: "/a".
      // Without two spaces no path is stored, yet the request still counts.
      if (sp2 != std::string::npos) paths_.push_back(request.substr(sp1 + 1, sp2 - sp1 - 1));
      // Copying under the lock means a SetReply during the delay affects later requests only.
      reply = reply_;
    }
    // Counted after the path is stored but before the answer goes out, so a test that sees the new
    // count can already read the path.
    requests_.fetch_add(1);
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(reply.delaySeconds));
    while (std::chrono::steady_clock::now() < until && !stop_.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string reason = reply.status == 200 ? "OK" : reply.status == 404 ? "Not Found" : "Status";
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      reply.body;
    size_t sent = 0;
    while (sent < out.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
      // connection into an error return instead of a SIGPIPE that would end the test process.
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;  // the client gave up
      sent += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  Reply reply_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace cs::test

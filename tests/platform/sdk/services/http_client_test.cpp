// The HTTP client: a GET against a local server, results only through the main-thread queue,
// failures with readable errors, timeouts, no network, abandoned requests.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/engine.h"
#include "platform/sdk/services/curl_http_client.h"
#include "platform/sdk/services/reachability.h"
#include "services_fixture.h"
#include "tiny_http_server.h"

namespace cs {
namespace {

// Runs CurlHttpClient against a small local server and checks when and how results come back. A
// transfer runs off the main thread and its result waits in the engine's main-thread queue until a
// frame is stepped, so a test can finish a transfer with WaitForWorkers and still see nothing
// delivered. PumpUntil covers both halves when the split does not matter. The reachability object
// is shared with the client, so forcing it changes what the next Get does.
class HttpClientTest : public test::ServicesFixture {
 protected:
  void TearDown() override {
    client.reset();
    ServicesFixture::TearDown();
  }
  // Polls without stepping a frame, so finished results stay queued. Returns false if transfers
  // are still running when the real time is up.
  bool WaitForWorkers(double realSeconds = 5.0) {
    double end = WallSeconds() + realSeconds;
    while (client->running() > 0)
      if (WallSeconds() > end) return false;
    return true;
  }
  // Declared before the client because members are initialised in order and the client's
  // initialiser uses it.
  std::shared_ptr<SimulatedReachability> reachability = std::make_shared<SimulatedReachability>();
  std::unique_ptr<CurlHttpClient> client = std::make_unique<CurlHttpClient>(reachability, 5.0);
};

TEST_F(HttpClientTest, TheResultReachesTheMainThreadOnlyThroughTheQueue) {
  test::TinyHttpServer server;
  server.SetReply({200, "RU\n"});
  std::optional<HttpResponse> got;
  std::thread::id ranOn;
  auto op = client->Get(server.Url("/country"), [&](const HttpResponse& r) {
    got = r;
    ranOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(WaitForWorkers());
  // The transfer is over, but nothing reaches the game until the engine drains its queue.
  EXPECT_FALSE(got);
  EXPECT_FALSE(op->isDone());
  EXPECT_GE(engine->mainThread().Size(), 1u);
  Step(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(got->success) << got->error;
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "RU\n");
  EXPECT_EQ(op->result().body, "RU\n");
  EXPECT_EQ(server.paths().at(0), "/country");
}

TEST_F(HttpClientTest, FailuresCarryAReadableError) {
  test::TinyHttpServer server;
  server.SetReply({404, "missing"});
  auto notFound = client->Get(server.Url("/nope"));
  ASSERT_TRUE(PumpUntil([&] { return notFound->isDone(); }));
  EXPECT_FALSE(notFound->result().success);
  // A reply with an error status counts as a failure, yet the status stays readable next to the
  // error text.
  EXPECT_EQ(notFound->result().status, 404);
  EXPECT_NE(notFound->result().error.find("404"), std::string::npos);

  auto badScheme = client->Get("ftp://127.0.0.1/file");
  ASSERT_TRUE(PumpUntil([&] { return badScheme->isDone(); }));
  EXPECT_NE(badScheme->result().error.find("only http and https"), std::string::npos);

  int closedPort = 0;
  {
    // Takes a free port and releases it at the end of the scope, so that nothing should be
    // listening there when the Get connects.
    test::TinyHttpServer gone;
    closedPort = gone.port();
  }
  auto refused = client->Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
  ASSERT_TRUE(PumpUntil([&] { return refused->isDone(); }));
  EXPECT_FALSE(refused->result().success);
  // No HTTP reply was received, so there is no status to report and it stays 0.
  EXPECT_EQ(refused->result().status, 0);
  EXPECT_FALSE(refused->result().error.empty());
}

TEST_F(HttpClientTest, WithTheNetworkOffTheGetFailsFastWithoutSending) {
  test::TinyHttpServer server;
  server.SetReply({200, "RU"});
  reachability->Force(NetworkReachability::NotReachable);
  double start = WallSeconds();
  auto op = client->Get(server.Url("/country"));
  EXPECT_EQ(client->running(), 0) << "no transfer should start";
  // Even a failure known at once is delivered through a frame, so a caller never sees its request
  // complete inside Get.
  EXPECT_FALSE(op->isDone());
  Step(1);
  ASSERT_TRUE(op->isDone());
  EXPECT_LT(WallSeconds() - start, 0.5);
  EXPECT_FALSE(op->result().success);
  EXPECT_EQ(op->result().error, CurlHttpClient::kNoNetworkError);
  EXPECT_EQ(server.requests(), 0);

  // The network state is checked for each Get, so the same client works again as soon as it is
  // back, and a carrier connection is enough.
  reachability->Force(NetworkReachability::ReachableViaCarrierDataNetwork);
  auto again = client->Get(server.Url("/country"));
  ASSERT_TRUE(PumpUntil([&] { return again->isDone(); }));
  EXPECT_TRUE(again->result().success);
}

TEST_F(HttpClientTest, ASlowServerTimesOutAndADroppedRequestIsAborted) {
  test::TinyHttpServer server;
  server.SetReply({200, "late", 3.0});
  double start = WallSeconds();
  auto op = client->Get(server.Url("/slow"), {}, 0.3);
  ASSERT_TRUE(PumpUntil([&] { return op->isDone(); }));
  // The server holds its reply for 3 seconds, so ending within 2 shows that the 0.3 second timeout
  // cut the transfer short.
  EXPECT_LT(WallSeconds() - start, 2.0);
  EXPECT_EQ(op->result().error, "Request timeout");

  bool called = false;
  auto dropped = client->Get(server.Url("/slow"), [&](const HttpResponse&) { called = true; });
  // This was the only handle. Other tests keep theirs in a local variable for the same reason:
  // letting go of it cancels the request.
  dropped.reset();
  start = WallSeconds();
  ASSERT_TRUE(WaitForWorkers(2.0)) << "dropping the last handle must abort the transfer";
  EXPECT_LT(WallSeconds() - start, 2.0);
  // Gives a callback left in the queue the chance to run, so the check below would catch it.
  Step(2);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST_F(HttpClientTest, ACannedResponseAnswersWithoutTheNetworkButStillThroughTheQueue) {
  const std::string url = "https://country.example/country";
  client->SetCannedResponse(url, HttpResponse{true, 200, "RU\n", ""});
  auto op = client->Get(url);
  ASSERT_TRUE(WaitForWorkers());
  EXPECT_FALSE(op->isDone());
  Step(1);
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(op->result().body, "RU\n");

  reachability->Force(NetworkReachability::NotReachable);
  auto offline = client->Get(url);
  Step(1);
  ASSERT_TRUE(offline->isDone());
  // The network check comes before the canned response, so the offline Get fails although an
  // answer is set for its address.
  EXPECT_EQ(offline->result().error, CurlHttpClient::kNoNetworkError);
  // The failed offline request is recorded as well.
  EXPECT_EQ(client->requestedUrls(), (std::vector<std::string>{url, url}));
}

}  // namespace
}  // namespace cs

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/http_client.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/harness/harness.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A loopback HTTP server: "/text", "/big" (1 MiB), "/stall" (answers only when released),
// "/redirect" to "/text"; every other path is 404.
class HttpClientTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("登录 ok", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1 << 20, 'b'), "application/octet-stream");
    });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !release_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/text");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection delays the stop
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  void TearDown() override {
    release_ = true;
    server_.stop();
    thread_.join();
    PlatformTest::TearDown();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Pumps until the request has been delivered (bounded).
  static void PumpUntilDelivered(const std::shared_ptr<HttpRequest>& req) {
    for (int i = 0; i < 1000 && (!req->isDone() || HttpClient::Pending() > 0); ++i) {
      HttpClient::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    HttpClient::Pump();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> release_{false};
};

TEST_F(HttpClientTest, GetDeliversOnThePumpWithProgress) {
  auto req = HttpRequest::Get(Url("/big"));
  uint64_t lastProgress = 0;
  int64_t announced = 0;
  int completions = 0;
  req->SetOnProgress([&](uint64_t received, int64_t total) {
    EXPECT_GE(received, lastProgress);
    lastProgress = received;
    announced = total;
  });
  req->SetOnComplete([&](const HttpResponse& r) {
    ++completions;
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), size_t(1) << 20);
  });
  req->Send();
  PumpUntilDelivered(req);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(lastProgress, uint64_t(1) << 20);
  EXPECT_EQ(announced, int64_t(1) << 20);
  EXPECT_EQ(req->receivedBytes(), uint64_t(1) << 20);
  EXPECT_FLOAT_EQ(req->receivedFraction(), 1.0f);
  HttpClient::Pump();
  EXPECT_EQ(completions, 1);
}

TEST_F(HttpClientTest, TheEngineDeliversResultsAtTheEndOfAFrame) {
  harness::Harness h;
  auto req = HttpRequest::Get(Url("/text"));
  std::string body;
  req->SetOnComplete([&](const HttpResponse& r) { body = r.body; });
  req->Send();
  for (int i = 0; i < 500 && !req->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(body.empty());  // never on the worker thread
  h.Frames(1);
  EXPECT_EQ(body, "登录 ok");
}

TEST_F(HttpClientTest, OutcomesOfSynchronousRequests) {
  const auto file = dir_ / "UpdateManifest.txt";
  WriteBytes(file, "{\"Version\":\"1\"}");
  struct Case {
    std::string url;
    bool head;
    bool ok;
    long status;
    std::string body;
    std::string error;  // a part of the error text
  };
  const Case cases[] = {
      {Url("/text"), false, true, 200, "登录 ok", ""},
      {Url("/redirect"), false, true, 200, "登录 ok", ""},
      {Url("/missing"), false, false, 404, "", "HTTP error 404"},
      {file.string(), false, true, 200, "{\"Version\":\"1\"}", ""},
      {"file://" + file.string(), false, true, 200, "{\"Version\":\"1\"}", ""},
      {(dir_ / "absent.txt").string(), false, false, 0, "", "no such file"},
      {"ftp://127.0.0.1/x", false, false, 0, "", "ftp"},
      {"http://127.0.0.1:1/closed", false, false, 0, "", "onnect"},
      {Url("/big"), true, true, 200, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto req = c.head ? HttpRequest::Head(c.url) : HttpRequest::Get(c.url);
    const HttpResponse& r = req->Perform();
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  auto head = HttpRequest::Head(Url("/big"));
  EXPECT_EQ(head->Perform().Header("CONTENT-LENGTH"), std::to_string(1 << 20));
  auto fileHead = HttpRequest::Head(file.string());
  EXPECT_EQ(fileHead->Perform().Header("content-length"), "15");
  auto text = HttpRequest::Head(Url("/text"));
  EXPECT_FALSE(text->Perform().Header("X-Absent").has_value());
}

TEST_F(HttpClientTest, TimeOutAndAbortEndWithAnError) {
  engine::HttpOptions quick;
  quick.totalTimeoutMs = 150;
  auto timed = HttpRequest::Get(Url("/stall"), quick);
  timed->Send();
  auto aborted = HttpRequest::Get(Url("/stall"));
  aborted->Send();
  aborted->Abort();
  PumpUntilDelivered(timed);
  PumpUntilDelivered(aborted);
  EXPECT_FALSE(timed->response().ok);
  EXPECT_FALSE(timed->response().error.empty());
  EXPECT_FALSE(aborted->response().ok);
  EXPECT_EQ(aborted->response().error, "aborted");
}

TEST_F(HttpClientTest, AThrowingCallbackIsLoggedAndOthersStillRun) {
  auto first = HttpRequest::Get(Url("/text"));
  auto second = HttpRequest::Get(Url("/text"));
  bool secondRan = false;
  first->SetOnComplete([](const HttpResponse&) { throw std::runtime_error("page bug"); });
  second->SetOnComplete([&](const HttpResponse&) { secondRan = true; });
  first->Send();
  second->Send();
  PumpUntilDelivered(first);
  PumpUntilDelivered(second);
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(CountLogs(engine::LogLevel::Error, "page bug"), 1);
}

}  // namespace

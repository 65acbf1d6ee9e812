#include <httplib.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <thread>

#include "engine/platform/http_client.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/harness/harness.h"
#include "tests/support/harness/process_probe.h"
#include "tests/support/harness/raw_http_server.h"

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

// ---- servers that break the rules ----

namespace {

using harness::RawHttpServer;

// Answers of a hostile server, by path.
void Hostile(RawHttpServer::Exchange& x) {
  const std::string block(4096, 'x');
  if (x.path == "/endless") {
    if (!x.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    while (x.Write("1000\r\n" + block + "\r\n")) {
    }
  } else if (x.path == "/endless-404") {
    if (!x.Write("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    while (x.Write("1000\r\n" + block + "\r\n")) {
    }
  } else if (x.path == "/ten-gigabytes") {
    // Declares 10 GB, then sends 2 bytes a second.
    if (!x.Write("HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n")) return;
    while (x.Write("ab") && x.Pause(1000)) {
    }
  } else if (x.path == "/trickle") {
    if (!x.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")) return;
    while (x.Write("ab") && x.Pause(100)) {
    }
  } else if (x.path == "/stall") {
    x.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst bytes");
    x.Pause(60000);
  } else if (x.path == "/silent") {
    x.Pause(60000);
  } else if (x.path == "/huge-header-line") {
    x.Write("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'h') + "\r\nContent-Length: 2\r\n\r\nok");
  } else if (x.path == "/many-headers") {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 4000; ++i) head += "X-Header-" + std::to_string(i) + ": " + std::string(40, 'v') + "\r\n";
    x.Write(head + "Content-Length: 2\r\n\r\nok");
  } else if (x.path == "/redirect-loop") {
    x.Write("HTTP/1.1 302 Found\r\nLocation: /redirect-loop\r\nContent-Length: 0\r\n\r\n");
  } else if (x.path == "/redirect-endless") {
    // A redirect whose own body never ends: it is not the response asked for.
    if (!x.Write("HTTP/1.1 302 Found\r\nLocation: /small\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    while (x.Write("1000\r\n" + block + "\r\n")) {
    }
  } else if (x.path == "/bad-status") {
    // A version too long to read: libcurl makes some number of it, not a status of HTTP's.
    x.Write("HTTP/23333333333333333333.1 302 Found\r\nLocation: /small\r\nContent-Length: 0\r\n\r\n");
  } else if (x.path == "/small") {
    x.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nsmall");
  } else if (x.path == "/exact") {
    x.Write("HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n" + std::string(1024, 'e'));
  }
}

class HostileHttpTest : public PlatformTest {
 protected:
  RawHttpServer server_{Hostile};
};

// The sanitizers keep their own books of memory (shadow, quarantine) and end the process when an
// allocation fails, so figures and limits of memory hold for plain builds only.
bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Each transfer that would never end, or would take more than its cap, ends with a clear error;
// one exactly at its cap is taken.
TEST_F(HostileHttpTest, EveryUnboundedAnswerEndsWithAClearError) {
  const auto file = dir_ / "big.txt";
  WriteBytes(file, std::string(2048, 'f'));
  struct Case {
    std::string url;
    std::string error;  // a part of the error text; empty: the request succeeds
  };
  const Case cases[] = {
      {server_.Url("/endless"), "response larger than the limit of 1024 bytes"},
      {server_.Url("/endless-404"), "HTTP error 404"},
      {server_.Url("/ten-gigabytes"), "response of 10737418240 bytes is larger than the limit of 1024 bytes"},
      {server_.Url("/trickle"), "too slow"},
      {server_.Url("/stall"), "too slow"},
      {server_.Url("/silent"), "too slow"},
      {server_.Url("/huge-header-line"), "response header too large"},
      {server_.Url("/many-headers"), "response header too large"},
      {server_.Url("/redirect-loop"), "redirects"},
      {server_.Url("/redirect-endless"), "redirect response larger than the limit of 1024 bytes"},
      {server_.Url("/bad-status"), "no valid HTTP status"},
      {server_.Url("/exact"), ""},
      {file.string(), "cannot read " + file.string() + ": larger than the limit of 1024 bytes"},
  };
  engine::HttpOptions options;
  options.maxBodyBytes = 1024;
  options.stallTimeoutSec = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto req = HttpRequest::Get(c.url, options);
    const HttpResponse& r = req->Perform();
    EXPECT_EQ(r.ok, c.error.empty()) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_LE(r.body.size(), options.maxBodyBytes);
    if (!r.ok) {
      EXPECT_TRUE(r.body.empty()) << "a failed request keeps no body";
    }
  }
}

// The same bounds on the worker thread, with the end delivered by the pump.
TEST_F(HostileHttpTest, SentRequestsEndTheSameWay) {
  engine::HttpOptions options;
  options.maxBodyBytes = 1 << 20;
  auto endless = HttpRequest::Get(server_.Url("/endless"), options);
  auto declared = HttpRequest::Get(server_.Url("/ten-gigabytes"), options);
  std::vector<std::string> errors;
  for (const auto& req : {endless, declared}) {
    req->SetOnComplete([&](const HttpResponse& r) { errors.push_back(r.error); });
    req->Send();
  }
  for (int i = 0; i < 2000 && HttpClient::Pending() > 0; ++i) {
    HttpClient::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(endless->response().error, "response larger than the limit of 1048576 bytes");
  EXPECT_LE(endless->receivedBytes(), uint64_t(1) << 20);
  EXPECT_EQ(declared->response().error, "response of 10737418240 bytes is larger than the limit of 1048576 bytes");
  EXPECT_EQ(declared->receivedBytes(), 0u);
}

// Peak memory of a process that takes an endless body at the default cap (the largest any
// request of the client allows): measured in a child process, whose peak is its own.
TEST_F(HostileHttpTest, AnEndlessBodyCostsNoMoreThanItsCap) {
  if (UnderSanitizer()) GTEST_SKIP() << "memory figures of a sanitizer build are not the client's";
  const int64_t before = harness::ProcessProbe::ResidentKiB();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto req = HttpRequest::Get(server_.Url("/endless"));
    const HttpResponse& r = req->Perform();
    _exit(!r.ok && r.error.find("larger than the limit") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the endless body ended at the cap";
  const int64_t peakKiB = usage.ru_maxrss;
  const int64_t capKiB = static_cast<int64_t>(engine::HttpOptions::kDefaultMaxBodyBytes >> 10);
  std::printf("peak %lld KiB with %lld KiB resident before the transfer\n", static_cast<long long>(peakKiB),
              static_cast<long long>(before));
  EXPECT_LE(peakKiB - before, capKiB + 16 * 1024);
  EXPECT_LT(peakKiB, 128 * 1024);
}

// A body that the memory left cannot hold ends the request with an error, not the process: a
// child process with little address space left takes an endless body under a cap far above it.
TEST_F(HostileHttpTest, RunningOutOfMemoryEndsTheRequestNotTheProcess) {
  if (UnderSanitizer()) GTEST_SKIP() << "a sanitizer ends the process when an allocation fails";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t sizeKiB = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) sizeKiB = std::stoll(line.substr(7));
    const rlimit limit{static_cast<rlim_t>(sizeKiB + 256 * 1024) << 10, static_cast<rlim_t>(sizeKiB + 256 * 1024) << 10};
    if (sizeKiB == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    engine::HttpOptions options;
    options.maxBodyBytes = uint64_t{16} << 30;
    auto req = HttpRequest::Get(server_.Url("/endless"), options);
    const HttpResponse& r = req->Perform();
    _exit(!r.ok && r.error == "out of memory reading the response" && r.body.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the process ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Local files are read without libcurl: it is loaded by the first http(s) request only. Checked
// in a fresh process (a death-test child runs the program again), where nothing loaded it yet.
// Its own fixture: the death-test child ends by exit, so a server of the fixture's would still
// have its thread running then; the child's server is its own and ends before it exits.
class LocalFileHttpTest : public PlatformTest {};

TEST_F(LocalFileHttpTest, LocalFilesAreReadWithoutLoadingLibcurl) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto file = dir_ / "UpdateManifest.txt";
  WriteBytes(file, "{}");
  const auto libcurlLoaded = [] {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          if (info->dlpi_name && std::string_view(info->dlpi_name).find("libcurl") != std::string_view::npos)
            *static_cast<bool*>(out) = true;
          return 0;
        },
        &found);
    return found;
  };
  EXPECT_EXIT(
      {
        const bool before = libcurlLoaded();
        auto sent = HttpRequest::Get(file.string());
        sent->Send();
        HttpClient::Pump();
        const bool read = sent->isDone() && sent->response().body == "{}" && HttpRequest::Get(file.string())->Perform().ok;
        const bool after = libcurlLoaded();
        {
          RawHttpServer server(Hostile);
          HttpRequest::Get(server.Url("/small"))->Perform();
        }
        const bool loaded = libcurlLoaded();
        std::filesystem::remove_all(dir_);  // the child's own folder: it ends without TearDown
        std::exit(!before && read && !after && loaded ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

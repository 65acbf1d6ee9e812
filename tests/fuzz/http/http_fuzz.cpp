// The HTTP client against a server that answers anything: whatever a loopback server sends back
// to one request (status lines, headers, lengths, chunks, redirects to itself, pauses and
// stalls), the request ends, within its time limit, either taken (a status below 400, a body no
// longer than the request's cap, no body for a HEAD) or failed with an error text and no body,
// and its headers never hold more than the client's header limit.
//
// Input: a flags byte (bit 0: sent to the worker thread and delivered by the pump, else performed
// on the calling thread; bit 1: HEAD; bits 2-3: the body cap, 64 B, 1 KiB, 64 KiB or the
// default), then the server's answers, one to each request it takes (a redirect to itself takes
// the next), separated by "\n--next--\n". In an answer "\xff\xfe" pauses 20 ms; an answer ending
// in "\xff\xff" then leaves the connection open until the client gives up.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/http_client.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/support/harness/raw_http_server.h"

namespace {

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpRequest;
using engine::HttpResponse;

constexpr std::string_view kNext = "\n--next--\n";
constexpr std::string_view kPause = "\xff\xfe";
constexpr std::string_view kStall = "\xff\xff";
// The whole transfer's limit: every input ends within it, stalls included.
constexpr int kTimeLimitMs = 300;

std::mutex answersMutex;
std::vector<std::string> answers;  // of the input being run
std::atomic<int> taken{0};         // requests the server took for it

void Answer(harness::RawHttpServer::Exchange& x) {
  std::string answer;
  {
    std::lock_guard lock(answersMutex);
    const int k = taken++;
    if (k < static_cast<int>(answers.size())) answer = answers[static_cast<size_t>(k)];
  }
  const bool stall = answer.ends_with(kStall);
  if (stall) answer.resize(answer.size() - kStall.size());
  for (std::string_view rest = answer; !rest.empty();) {
    const size_t pause = rest.find(kPause);
    if (!x.Write(rest.substr(0, pause))) return;
    if (pause == std::string_view::npos) break;
    if (!x.Pause(20)) return;
    rest.remove_prefix(pause + kPause.size());
  }
  for (int i = 0; stall && i < 100 && !x.ClientGone(); ++i)
    if (!x.Pause(10)) return;
}

harness::RawHttpServer* server = nullptr;

void Init() { server = new harness::RawHttpServer(Answer); }

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t flags = data[0];
  {
    std::lock_guard lock(answersMutex);
    answers.clear();
    std::string_view rest = Fuzz::Text(data + 1, size - 1);
    for (;;) {
      const size_t next = rest.find(kNext);
      answers.emplace_back(rest.substr(0, next));
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next + kNext.size());
    }
    taken = 0;
  }
  static constexpr uint64_t kCaps[] = {64, 1024, 65536, HttpOptions::kDefaultMaxBodyBytes};
  HttpOptions options;
  options.maxBodyBytes = kCaps[(flags >> 2) & 3];
  options.totalTimeoutMs = kTimeLimitMs;
  options.connectTimeoutMs = kTimeLimitMs;
  options.stallTimeoutSec = 1;
  const bool head = flags & 2;
  const std::string url = server->Url("/file");
  auto request = head ? HttpRequest::Head(url, options) : HttpRequest::Get(url, options);
  if (flags & 1) {
    int completions = 0;
    request->SetOnComplete([&](const HttpResponse&) { ++completions; });
    request->Send();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (HttpClient::Pending() > 0 && std::chrono::steady_clock::now() < until) {
      HttpClient::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Fuzz::Check(request->isDone() && completions == 1, "a sent request did not end once within its time limit");
  } else {
    request->Perform();
  }
  const HttpResponse& r = request->response();
  Fuzz::Check(r.ok == r.error.empty(), "ok and the error text disagree: " + r.error);
  Fuzz::Check(r.body.size() <= options.maxBodyBytes, "a body over its cap was kept");
  Fuzz::Check(request->receivedBytes() <= options.maxBodyBytes, "more bytes than the cap were taken");
  if (r.ok) {
    Fuzz::Check(r.status > 0 && r.status < 400, "a request with status " + std::to_string(r.status) + " was taken");
    Fuzz::Check(!head || r.body.empty(), "a HEAD request kept a body");
  } else {
    Fuzz::Check(r.body.empty(), "a failed request kept its body");
  }
  size_t headerBytes = 0;
  for (const auto& [name, value] : r.headers) headerBytes += name.size() + value.size();
  Fuzz::Check(headerBytes <= HttpOptions::kMaxHeaderBytes, "headers over the limit were kept");
  // The next input starts with the server idle: an answer that outlasts the client (a stall)
  // ends first, so that no input's exchanges run on into the next one's (and into the leak
  // check that the fuzzer makes after an input).
  const auto idleBy = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!server->idle() && std::chrono::steady_clock::now() < idleBy)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string Concat(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(kNext)) + p;
  return out;
}

// Well-formed answers of each kind, each with the flags of both ways of sending.
std::vector<Fuzz::Input> Seeds() {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
  const std::vector<std::pair<uint8_t, std::string>> inputs = {
      {0x04, ok},
      {0x05, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n"},
      {0x00, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x')},
      {0x04, "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n" + std::string(kNext) + ok},
      {0x05, Concat({"HTTP/1.1 301 Moved\r\nLocation: /a\r\n\r\n", "HTTP/1.1 307 Temporary\r\nLocation: /b\r\n\r\n", ok})},
      {0x04, "HTTP/1.1 100 Continue\r\n\r\n" + ok},
      {0x08, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"},
      {0x04, "HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\nab"},
      {0x06, "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n"},
      {0x04, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nfirst" + std::string(kPause) + "second" + std::string(kStall)},
      {0x05, "HTTP/1.0 200 OK\r\n\r\nuntil the end of the stream"},
      {0x04, "HTTP/1.1 200 OK\r\nX-A: " + std::string(70000, 'a') + "\r\nContent-Length: 2\r\n\r\nok"},
  };
  std::vector<Fuzz::Input> seeds;
  for (const auto& [flags, answer] : inputs) seeds.push_back(Fuzz::Bytes(std::string(1, static_cast<char>(flags)) + answer));
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 302 Found\r\n", "HTTP/1.1 100 Continue\r\n", "HTTP/1.0 ", "HTTP/2 200\r\n",
          "Content-Length: ", "Transfer-Encoding: chunked\r\n", "Location: /", "Location: http://127.0.0.1:1/",
          "Connection: close\r\n", "\r\n", "\r\n\r\n", "0\r\n\r\n", "ffffffffffffffff\r\n", "18446744073709551616",
          "-1", std::string(kNext), std::string(kPause), std::string(kStall)};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"http", 1, Init, One, Seeds, Tokens};
  return target;
}

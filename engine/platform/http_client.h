#pragma once
// HTTP client on libcurl: GET of texts and bytes with progress, HEAD for the length.
//
// A request is made with HttpRequest::Get or ::Head and either
//  - sent (Send): the transfer runs on the client's worker thread; the main thread polls
//    isDone() / receivedBytes() once per frame, or sets callbacks that HttpClient::Pump runs
//    on the main thread (a Send on the main thread hooks Pump to the end of every frame of the
//    current Engine; without an engine the caller pumps), or
//  - performed (Perform): the transfer runs to its end on the calling thread (tools).
// Nothing is thrown: every failure ends the request with ok == false and an error text.
//
// Addresses: "http://" and "https://" URLs; "file://" URLs and plain paths are read from the
// local file system (the built-in asset folder) on the calling thread (a sent one within Send,
// delivered by the next Pump), without libcurl, which is loaded and started only by the first
// http(s) request. A failed request keeps no body. Other schemes are refused. Redirects are
// followed (at most maxRedirects), only to http and https.
//
// Every transfer is bounded: a response (or local file) that declares a body longer than
// maxBodyBytes is refused before its body is read, one that sends more is ended when it passes
// the cap, a response whose headers pass kMaxHeaderBytes is ended with "response header too
// large", and a transfer whose speed stays below minBytesPerSecond for stallTimeoutSec seconds is
// given up. Running out of memory while reading ends the request with an error, like any other
// failure.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpOptions {
  // The body cap of a request that names none: as much as any file this client fetches may be
  // (the largest asset package the package reader takes); callers that know what they fetch
  // narrow it. A sanitizer build's logic module package is some 70 MiB.
#if defined(QUORIN_INSTRUMENTED_BUILD)
  static constexpr uint64_t kDefaultMaxBodyBytes = uint64_t{128} << 20;
#else
  static constexpr uint64_t kDefaultMaxBodyBytes = uint64_t{64} << 20;
#endif
  // The speed floor: a phone on the slowest data connection still in use (GPRS, about 5 KB/s)
  // passes it, so only a server that stalls or trickles stays below it for the stall time.
  static constexpr int kDefaultMinBytesPerSecond = 1024;
  // The headers of one response (all lines together): the update server sends a few hundred
  // bytes; libcurl itself refuses a single line over 100 KiB.
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;

  int connectTimeoutMs = 10000;
  // The transfer is given up when fewer than minBytesPerSecond arrive for this long.
  int stallTimeoutSec = 30;
  int minBytesPerSecond = kDefaultMinBytesPerSecond;
  // Limit for the whole transfer; 0 means none (large packages take what they take).
  int totalTimeoutMs = 0;
  int maxRedirects = 5;
  // The most body bytes the request takes (0 counts as the default).
  uint64_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
  bool ok = false;      // transfer completed with a status from 200 to 399 (local files: read)
  long status = 0;      // HTTP status of the last response; 200 for a local file; 0 without one
  std::string error;    // empty when ok
  std::string body;     // the bytes received (empty for HEAD)
  std::vector<std::pair<std::string, std::string>> headers;  // of the last response, in order

  // The value of header `name` (any case), the last one when repeated.
  std::optional<std::string> Header(std::string_view name) const;
  // Takes one header line as the server sent it: a status line ("HTTP/...") starts the headers
  // of a new response (after a redirect or a 100 Continue); "Name: value" adds a header, both
  // without surrounding white space; anything else is ignored.
  void AddHeaderLine(std::string_view line);
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  enum class Method { Get, Head };
  using ProgressFn = std::function<void(uint64_t received, int64_t total)>;
  using CompleteFn = std::function<void(const HttpResponse&)>;

  static std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {});
  static std::shared_ptr<HttpRequest> Head(std::string url, HttpOptions options = {});

  // Callbacks run on the main thread from HttpClient::Pump: progress whenever more bytes have
  // arrived since the last pump, completion once. Set them before Send.
  void SetOnProgress(ProgressFn fn) { onProgress_ = std::move(fn); }
  void SetOnComplete(CompleteFn fn) { onComplete_ = std::move(fn); }

  // Starts the transfer on the worker thread. A request is sent at most once.
  void Send();
  // Runs the transfer on the calling thread and returns its result; no callbacks run.
  const HttpResponse& Perform();
  // Ends a running transfer soon with the error "aborted".
  void Abort() { abort_ = true; }

  bool isDone() const { return done_.load(std::memory_order_acquire); }
  uint64_t receivedBytes() const { return received_.load(); }
  // The length the server announced, or -1 while unknown.
  int64_t expectedBytes() const { return total_.load(); }
  // 0 to 1 while the length is known, else 0; 1 when done.
  float receivedFraction() const;
  // The result; complete once isDone() is true.
  const HttpResponse& response() const { return response_; }
  const std::string& url() const { return url_; }
  Method method() const { return method_; }

  HttpRequest(Method method, std::string url, HttpOptions options);

 private:
  friend class HttpClient;
  friend struct HttpTransfer;
  friend class HttpWorker;

  Method method_;
  std::string url_;
  HttpOptions options_;
  ProgressFn onProgress_;
  CompleteFn onComplete_;
  HttpResponse response_;
  std::atomic<bool> done_{false};
  std::atomic<bool> abort_{false};
  std::atomic<bool> sent_{false};
  std::atomic<uint64_t> received_{0};
  std::atomic<int64_t> total_{-1};
  uint64_t reportedBytes_ = 0;  // main thread: what the last progress callback saw
};

class HttpClient {
 public:
  // Runs the pending progress and completion callbacks of sent requests; main thread, once per
  // frame. An exception from a callback is logged and the others still run.
  static void Pump();
  // Requests sent and not yet delivered by Pump.
  static size_t Pending();
  // Aborts the running transfers and stops the worker (at exit; Send starts it again).
  static void Shutdown();
};

}  // namespace engine

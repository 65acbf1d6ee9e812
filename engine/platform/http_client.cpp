#include "engine/platform/http_client.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <curl/curl.h>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/platform/atomic_file.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                        s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// A local path when `url` names a file: "file://" URLs and texts without a scheme.
std::optional<std::filesystem::path> LocalPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.size() >= kFile.size() && EqualsNoCase(std::string_view(url).substr(0, kFile.size()), kFile))
    return std::filesystem::path(url.substr(kFile.size()));
  if (url.find("://") == std::string::npos) return std::filesystem::path(url);
  return std::nullopt;
}

void InitCurlOnce() {
  static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!ready) EngineLog::LogError("http: libcurl failed to start");
}

constexpr std::string_view kHeaderTooLarge = "response header too large";
constexpr std::string_view kOutOfMemory = "out of memory reading the response";

uint64_t BodyCap(const HttpOptions& o) {
  return o.maxBodyBytes ? o.maxBodyBytes : HttpOptions::kDefaultMaxBodyBytes;
}

std::string OverCap(uint64_t cap) { return "larger than the limit of " + std::to_string(cap) + " bytes"; }

// The number of a header value of digits only; a number too large for 64 bits counts as the
// largest one. None for anything else.
std::optional<uint64_t> Digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    v = v * 10 + digit;
  }
  return v;
}

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (auto it = headers.rbegin(); it != headers.rend(); ++it)
    if (EqualsNoCase(it->first, name)) return it->second;
  return std::nullopt;
}

void HttpResponse::AddHeaderLine(std::string_view line) {
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new response (after a redirect or a 100 Continue)
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
}

// One transfer's curl handle and its callbacks; used by Perform and by the worker. The callbacks
// run inside libcurl: nothing may be thrown through it, so they turn every failure (a cap
// passed, memory running out) into the transfer's failure text and end the transfer.
struct HttpTransfer {
  HttpRequest* req;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  uint64_t cap;
  std::string failure;       // why a callback ended the transfer
  size_t headerBytes = 0;    // header bytes of the response being read
  long headerStatus = 0;     // its status, from its status line
  bool headersEnded = false;  // its empty line has come
  // A redirect that libcurl follows: it reads the redirect's own body to its end (to use the
  // connection again) without handing it on, so its bytes are counted from where it began.
  bool redirecting = false;
  curl_off_t redirectStart = -1;

  explicit HttpTransfer(HttpRequest* r) : req(r), cap(BodyCap(r->options_)) {}
  ~HttpTransfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    if (t->req->abort_) return 0;
    try {
      return t->TakeBody(data, n) ? n : 0;
    } catch (const std::bad_alloc&) {
      t->failure = kOutOfMemory;
      return 0;
    }
  }

  bool TakeBody(const char* data, size_t n) {
    std::string& body = req->response_.body;
    if (n > cap - body.size()) {
      failure = "response " + OverCap(cap);
      return false;
    }
    if (body.size() + n > body.capacity()) {
      // A declared length (checked against the cap with the headers) is taken at once; without
      // one the buffer grows by doubling, never beyond the cap.
      curl_off_t declared = -1;
      uint64_t want = 0;
      if (body.empty() && curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
          declared > 0 && static_cast<uint64_t>(declared) <= cap)
        want = static_cast<uint64_t>(declared);
      want = std::max<uint64_t>({want, body.size() + n, std::min<uint64_t>(cap, 2 * uint64_t{body.capacity()})});
      body.reserve(static_cast<size_t>(want));
    }
    body.append(data, n);
    req->received_ += n;
    return true;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    try {
      return t->TakeHeader(std::string_view(data, n)) ? n : 0;
    } catch (const std::bad_alloc&) {
      t->failure = kOutOfMemory;
      return 0;
    }
  }

  bool TakeHeader(std::string_view line) {
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after a redirect or a 100 Continue): "HTTP/1.1 200 OK".
      headerBytes = 0;
      headersEnded = false;
      redirecting = false;
      const size_t space = line.find(' ');
      headerStatus = 0;
      if (space != std::string_view::npos && line.size() >= space + 4)
        headerStatus = static_cast<long>(Digits(line.substr(space + 1, 3)).value_or(0));
    }
    headerBytes += line.size();
    if (headerBytes > HttpOptions::kMaxHeaderBytes) {
      failure = kHeaderTooLarge;
      return false;
    }
    if (Trim(line).empty()) {
      headersEnded = true;
      return AcceptResponse();
    }
    req->response_.AddHeaderLine(line);
    return true;
  }

  // At the end of a response's headers: whether its body is to be read. An interim response and
  // a redirect that libcurl follows bring no body of ours; an error status needs none; a body
  // declared longer than the cap is refused before any of it is read.
  bool AcceptResponse() {
    const HttpResponse& r = req->response_;
    if (headerStatus >= 100 && headerStatus < 200) return true;
    if (headerStatus >= 300 && headerStatus < 400 && r.Header("Location")) {
      redirecting = true;
      redirectStart = -1;
      return true;
    }
    if (headerStatus >= 400) {
      failure = "HTTP error " + std::to_string(headerStatus);
      return false;
    }
    if (req->method_ == HttpRequest::Method::Head) return true;
    for (const auto& [name, value] : r.headers) {
      if (!EqualsNoCase(name, "Content-Length")) continue;
      const std::optional<uint64_t> length = Digits(value);
      if (length && *length > cap) {
        failure = "response of " + std::to_string(*length) + " bytes is " + OverCap(cap);
        return false;
      }
    }
    return true;
  }

  static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpTransfer*>(self);
    if (t->redirecting) {
      // A redirect's body that never ends would be read for ever: it is held to the cap too.
      if (t->redirectStart < 0) t->redirectStart = now;
      if (static_cast<uint64_t>(now - t->redirectStart) > t->cap) {
        t->failure = "redirect response " + OverCap(t->cap);
        return 1;
      }
      return t->req->abort_ ? 1 : 0;
    }
    if (total > 0) t->req->total_ = total;
    return t->req->abort_ ? 1 : 0;
  }

  bool Setup() {
    InitCurlOnce();
    easy = curl_easy_init();
    if (!easy) return false;
    const auto& o = req->options_;
    curl_easy_setopt(easy, CURLOPT_URL, req->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max(o.minBytesPerSecond, 1)));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(o.stallTimeoutSec, 1)));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (req->method_ == HttpRequest::Method::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    return true;
  }

  void Finish(CURLcode code) {
    auto& r = req->response_;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
      req->total_ = length;
    if (req->abort_) {
      r.error = "aborted";
    } else if (!failure.empty()) {
      r.error = failure;
    } else if (code == CURLE_OUT_OF_MEMORY && !headersEnded) {
      // libcurl's answer to a header line longer than it takes.
      r.error = kHeaderTooLarge;
    } else if (code != CURLE_OK) {
      r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status >= 400) {
      r.error = "HTTP error " + std::to_string(r.status);
    } else if (r.status < 200) {
      // No final response in HTTP's own form: a status line that libcurl read as another number.
      r.error = "no valid HTTP status (" + std::to_string(r.status) + ")";
    }
    Settle(*req);
  }

  // Sets ok from the error; a failed request keeps no body.
  static void Settle(HttpRequest& req) {
    auto& r = req.response_;
    r.ok = r.error.empty();
    if (!r.ok) std::string().swap(r.body);
  }

  // A request for a local file, answered on the calling thread without curl.
  static void ReadLocal(HttpRequest* req, const std::filesystem::path& path) {
    auto& r = req->response_;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      r.error = "cannot read " + path.string() + ": no such file";
      return Settle(*req);
    }
    uint64_t size = 0;
    if (req->method_ == HttpRequest::Method::Get) {
      std::string why;
      auto bytes = AtomicFile::Read(path, BodyCap(req->options_), &why);
      if (!bytes) {
        r.error = "cannot read " + path.string() + ": " + why;
        return Settle(*req);
      }
      r.body = std::move(*bytes);
      size = r.body.size();
      req->received_ = size;
    } else {
      size = std::filesystem::file_size(path, ec);
      if (ec) {
        r.error = "cannot read " + path.string() + ": " + ec.message();
        return Settle(*req);
      }
    }
    r.status = 200;
    r.headers.emplace_back("Content-Length", std::to_string(size));
    req->total_ = static_cast<int64_t>(size);
    Settle(*req);
  }

  // Runs a step of a request that may run out of memory outside libcurl's callbacks (the
  // request's own records); the request then fails with that error.
  template <class Fn>
  static void Guarded(HttpRequest& req, Fn&& fn) {
    try {
      fn();
    } catch (const std::bad_alloc&) {
      req.response_.error = kOutOfMemory;
      Settle(req);
    }
  }
};

HttpRequest::HttpRequest(Method method, std::string url, HttpOptions options)
    : method_(method), url_(std::move(url)), options_(options) {}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
  return std::make_shared<HttpRequest>(Method::Get, std::move(url), options);
}

std::shared_ptr<HttpRequest> HttpRequest::Head(std::string url, HttpOptions options) {
  return std::make_shared<HttpRequest>(Method::Head, std::move(url), options);
}

float HttpRequest::receivedFraction() const {
  if (isDone()) return 1.0f;
  const int64_t total = total_.load();
  if (total <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(received_.load()) / static_cast<float>(total));
}

const HttpResponse& HttpRequest::Perform() {
  if (sent_.exchange(true)) {
    EngineLog::LogError("http: request for " + url_ + " was already sent");
    return response_;
  }
  HttpTransfer::Guarded(*this, [this] {
    if (auto path = LocalPath(url_)) {
      HttpTransfer::ReadLocal(this, *path);
      return;
    }
    HttpTransfer t(this);
    if (t.Setup()) {
      t.Finish(curl_easy_perform(t.easy));
    } else {
      response_.error = "cannot create a transfer";
      HttpTransfer::Settle(*this);
    }
  });
  done_.store(true, std::memory_order_release);
  return response_;
}

// The sent requests that Pump still has to deliver, local reads and transfers alike.
class HttpDeliveries {
 public:
  void Add(std::shared_ptr<HttpRequest> req) {
    std::lock_guard lock(mutex_);
    list_.push_back(std::move(req));
  }

  std::vector<std::shared_ptr<HttpRequest>> List() {
    std::lock_guard lock(mutex_);
    return list_;
  }

  void Delivered(const HttpRequest* req) {
    std::lock_guard lock(mutex_);
    std::erase_if(list_, [req](const auto& r) { return r.get() == req; });
  }

  size_t Size() {
    std::lock_guard lock(mutex_);
    return list_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<HttpRequest>> list_;
};

// The worker: one thread driving every sent http(s) transfer through a curl multi handle. It
// (and libcurl with it) starts with the first such transfer.
class HttpWorker {
 public:
  ~HttpWorker() { Stop(); }

  void Add(std::shared_ptr<HttpRequest> req) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(req));
    if (!thread_.joinable()) {
      InitCurlOnce();
      multi_ = curl_multi_init();
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    } else if (multi_) {
      curl_multi_wakeup(multi_);
    }
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stop_ = true;
      if (multi_) curl_multi_wakeup(multi_);
    }
    thread_.join();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
  }

 private:
  struct Active {
    std::shared_ptr<HttpRequest> req;
    std::unique_ptr<HttpTransfer> transfer;
  };

  void Run() {
    std::vector<Active> active;
    for (;;) {
      std::deque<std::shared_ptr<HttpRequest>> fresh;
      bool stopping;
      {
        std::lock_guard lock(mutex_);
        fresh.swap(incoming_);
        stopping = stop_;
      }
      for (auto& req : fresh) Start(req, active);
      if (stopping) {
        for (auto& a : active) a.req->Abort();
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active.begin(), active.end(),
                               [&](const Active& a) { return a.transfer->easy == msg->easy_handle; });
        if (it == active.end()) continue;
        HttpRequest& req = *it->req;
        const CURLcode code = msg->data.result;
        HttpTransfer::Guarded(req, [&] { it->transfer->Finish(code); });
        curl_multi_remove_handle(multi_, it->transfer->easy);
        req.done_.store(true, std::memory_order_release);
        active.erase(it);
      }
      if (stopping && active.empty()) return;
      curl_multi_poll(multi_, nullptr, 0, stopping ? 10 : 1000, nullptr);
    }
  }

  void Start(const std::shared_ptr<HttpRequest>& req, std::vector<Active>& active) {
    bool started = false;
    HttpTransfer::Guarded(*req, [&] {
      auto transfer = std::make_unique<HttpTransfer>(req.get());
      if (!transfer->Setup() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) return;
      active.push_back({req, std::move(transfer)});
      started = true;
    });
    if (started) return;
    if (req->response_.error.empty()) req->response_.error = "cannot create a transfer";
    HttpTransfer::Settle(*req);
    req->done_.store(true, std::memory_order_release);
  }

  std::mutex mutex_;
  std::thread thread_;
  CURLM* multi_ = nullptr;
  bool stop_ = false;
  std::deque<std::shared_ptr<HttpRequest>> incoming_;
};

namespace {

HttpWorker& TheWorker() {
  static HttpWorker worker;
  return worker;
}

HttpDeliveries& TheDeliveries() {
  static HttpDeliveries deliveries;
  return deliveries;
}

// Hooks Pump to the end of the frames of the current engine, once per engine.
void HookPump() {
  static Engine* hooked = nullptr;
  static std::weak_ptr<int> alive;
  Engine* engine = Engine::Current();
  if (!engine || !engine->IsMainThread()) return;
  if (engine == hooked && !alive.expired()) return;
  auto token = std::make_shared<int>(0);
  alive = token;
  hooked = engine;
  engine->AddEndOfFrameHook([token] { HttpClient::Pump(); });
}

template <class Fn>
void RunGuarded(const std::string& url, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    EngineLog::LogError("http: callback for " + url + " failed: " + e.what());
  } catch (...) {
    EngineLog::LogError("http: callback for " + url + " failed");
  }
}

}  // namespace

void HttpRequest::Send() {
  if (sent_.exchange(true)) {
    EngineLog::LogError("http: request for " + url_ + " was already sent");
    return;
  }
  auto self = weak_from_this().lock();
  if (!self) {
    response_.error = "request not made by HttpRequest::Get or ::Head";
    done_.store(true, std::memory_order_release);
    return;
  }
  HookPump();
  // A local file is read here and now; a transfer goes to the worker, which ends it.
  bool handedOver = false;
  HttpTransfer::Guarded(*this, [&] {
    TheDeliveries().Add(self);
    if (auto local = LocalPath(url_)) {
      HttpTransfer::ReadLocal(this, *local);
      return;
    }
    TheWorker().Add(self);
    handedOver = true;
  });
  if (!handedOver) done_.store(true, std::memory_order_release);
}

void HttpClient::Pump() {
  for (auto& req : TheDeliveries().List()) {
    const bool done = req->isDone();
    const uint64_t received = req->received_.load();
    if (req->onProgress_ && received != req->reportedBytes_) {
      req->reportedBytes_ = received;
      RunGuarded(req->url_, [&] { req->onProgress_(received, req->total_.load()); });
    }
    if (!done) continue;
    TheDeliveries().Delivered(req.get());
    if (req->onComplete_) {
      auto fn = std::move(req->onComplete_);
      RunGuarded(req->url_, [&] { fn(req->response_); });
    }
  }
}

size_t HttpClient::Pending() { return TheDeliveries().Size(); }

void HttpClient::Shutdown() { TheWorker().Stop(); }

}  // namespace engine

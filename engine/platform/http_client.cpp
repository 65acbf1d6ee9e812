#include "engine/platform/http_client.h"

#include <algorithm>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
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

// One transfer's curl handle and its callbacks; used by Perform and by the worker.
struct HttpTransfer {
  HttpRequest* req;
  CURL* easy = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};

  explicit HttpTransfer(HttpRequest* r) : req(r) {}
  ~HttpTransfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    if (t->req->abort_) return 0;
    t->req->response_.body.append(data, n);
    t->req->received_ += n;
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    t->req->response_.AddHeaderLine(std::string_view(data, n));
    return n;
  }

  static int OnProgress(void* self, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpTransfer*>(self);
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
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.stallTimeoutSec));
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
    } else if (code != CURLE_OK) {
      r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status >= 400) {
      r.error = "HTTP error " + std::to_string(r.status);
    }
    r.ok = r.error.empty();
  }

  // A request for a local file, answered without curl.
  static void ReadLocal(HttpRequest* req, const std::filesystem::path& path) {
    auto& r = req->response_;
    std::error_code ec;
    const bool isFile = std::filesystem::is_regular_file(path, ec);
    const auto size = isFile ? std::filesystem::file_size(path, ec) : 0;
    if (!isFile || ec) {
      r.error = "cannot read " + path.string() + ": no such file";
      return;
    }
    if (req->method_ == HttpRequest::Method::Get) {
      auto bytes = AtomicFile::Read(path);
      if (!bytes) {
        r.error = "cannot read " + path.string();
        return;
      }
      r.body = std::move(*bytes);
      req->received_ = r.body.size();
    }
    r.status = 200;
    r.headers.emplace_back("Content-Length", std::to_string(size));
    req->total_ = static_cast<int64_t>(size);
    r.ok = true;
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
  if (auto path = LocalPath(url_)) {
    HttpTransfer::ReadLocal(this, *path);
  } else {
    HttpTransfer t(this);
    if (t.Setup())
      t.Finish(curl_easy_perform(t.easy));
    else
      response_.error = "cannot create a transfer";
  }
  done_.store(true, std::memory_order_release);
  return response_;
}

// The worker: one thread driving every sent transfer through a curl multi handle, and the list
// of sent requests that Pump still has to deliver.
class HttpWorker {
 public:
  ~HttpWorker() { Stop(); }

  void Add(std::shared_ptr<HttpRequest> req) {
    std::lock_guard lock(mutex_);
    delivery_.push_back(req);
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

  std::vector<std::shared_ptr<HttpRequest>> Delivery() {
    std::lock_guard lock(mutex_);
    return delivery_;
  }

  void Delivered(const HttpRequest* req) {
    std::lock_guard lock(mutex_);
    std::erase_if(delivery_, [req](const auto& r) { return r.get() == req; });
  }

  size_t Pending() {
    std::lock_guard lock(mutex_);
    return delivery_.size();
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
        it->transfer->Finish(msg->data.result);
        curl_multi_remove_handle(multi_, it->transfer->easy);
        it->req->done_.store(true, std::memory_order_release);
        active.erase(it);
      }
      if (stopping && active.empty()) return;
      curl_multi_poll(multi_, nullptr, 0, stopping ? 10 : 1000, nullptr);
    }
  }

  void Start(const std::shared_ptr<HttpRequest>& req, std::vector<Active>& active) {
    if (auto path = LocalPath(req->url_)) {
      HttpTransfer::ReadLocal(req.get(), *path);
      req->done_.store(true, std::memory_order_release);
      return;
    }
    auto transfer = std::make_unique<HttpTransfer>(req.get());
    if (!transfer->Setup() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
      req->response_.error = "cannot create a transfer";
      req->done_.store(true, std::memory_order_release);
      return;
    }
    active.push_back({req, std::move(transfer)});
  }

  std::mutex mutex_;
  std::thread thread_;
  CURLM* multi_ = nullptr;
  bool stop_ = false;
  std::deque<std::shared_ptr<HttpRequest>> incoming_;
  std::vector<std::shared_ptr<HttpRequest>> delivery_;
};

namespace {

HttpWorker& TheWorker() {
  static HttpWorker worker;
  return worker;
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
  TheWorker().Add(std::move(self));
}

void HttpClient::Pump() {
  for (auto& req : TheWorker().Delivery()) {
    const bool done = req->isDone();
    const uint64_t received = req->received_.load();
    if (req->onProgress_ && received != req->reportedBytes_) {
      req->reportedBytes_ = received;
      RunGuarded(req->url_, [&] { req->onProgress_(received, req->total_.load()); });
    }
    if (!done) continue;
    TheWorker().Delivered(req.get());
    if (req->onComplete_) {
      auto fn = std::move(req->onComplete_);
      RunGuarded(req->url_, [&] { fn(req->response_); });
    }
  }
}

size_t HttpClient::Pending() { return TheWorker().Pending(); }

void HttpClient::Shutdown() { TheWorker().Stop(); }

}  // namespace engine

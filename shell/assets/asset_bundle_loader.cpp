/*
 * Runs HTTP and package requests as coroutines that poll once per frame and then report through a
 * callback. Package requests wait until the package cache is ready and are driven through
 * PackageSteps, which turns memory exhaustion into an ordinary error; the size probe and the text
 * and byte downloads go through Perform instead. The hash-keyed load has its own polling loop
 * because it also updates DownloadCounters and clears older cached versions, while the other
 * package loads share LoadRequest. GET requests take their options from Capped, so the shared
 * httpOptions are never altered here.
 */
#include "shell/assets/asset_bundle_loader.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>

#include "engine/core/time.h"
#include "shell/host/asset_bundle_cache.h"

namespace ScriptHost {

using engine::AssetBundleCache;
using engine::AssetBundleRequest;
using engine::FrameRoutine;
using engine::NextFrame;

namespace {

std::string Refused(const std::string& name) { return "refused package name \"" + name + "\""; }

// Sends the request and waits until it has ended.
FrameRoutine Perform(std::shared_ptr<engine::HttpRequest> request) {
  request->Send();
  while (!request->isDone()) co_await NextFrame{};
}

// The request options with the body capped at `cap` (or lower, when the options say so).
// Options left as they are cap at the HTTP default, which must let through every package the
// package reader takes (a sanitizer build's logic module package among them).
static_assert(DownloadLimits::kPackageBytes <= engine::HttpOptions::kDefaultMaxBodyBytes,
              "the default HTTP cap would cut off a package the package reader takes");
engine::HttpOptions Capped(uint64_t cap) {
  engine::HttpOptions options = AssetBundleLoader::httpOptions;
  // A cap of 0 in the options means unset and is replaced by the default first, since 0 would
  // otherwise win the minimum. With the options at 500 and `cap` at 1000 the result is 500; with
  // the options at 0 and `cap` at 1000 it is 1000.
  const uint64_t set = options.maxBodyBytes ? options.maxBodyBytes : engine::HttpOptions::kDefaultMaxBodyBytes;
  options.maxBodyBytes = std::min(set, cap);
  return options;
}

// Sends a package request (which may read the cache) or tells whether it has ended (the first
// time after its transfer it checks and loads the package). A step that runs out of memory ends
// the request with that error: the caller then fails as for any other error.
class PackageSteps {
 public:
  explicit PackageSteps(AssetBundleRequest& request) : request_(request) {}
  void Send() { Guard([&] { request_.Send(); }); }
  bool Ended() {
    // A recorded failure is final: the aborted request is not polled again.
    if (!failure_.empty()) return true;
    bool ended = false;
    Guard([&] { ended = request_.isDone(); });
    return ended || !failure_.empty();
  }
  const std::string& error() const { return failure_.empty() ? request_.error() : failure_; }
  engine::AssetPackagePtr package() const { return failure_.empty() ? request_.assetBundle() : nullptr; }

 private:
  template <class Fn>
  void Guard(Fn&& fn) {
    try {
      fn();
    } catch (const std::bad_alloc&) {
      // Aborting comes first, so the request is given up before the error text needs memory of its
      // own.
      request_.Abort();
      failure_ = "out of memory loading " + request_.url();
    }
  }
  AssetBundleRequest& request_;
  std::string failure_;
};

}  // namespace

std::string AssetBundleLoader::JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, without a leading slash: "" and "a" give "a", while "x"
  // and "x/" both give "x/a".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Strings are taken by value because the routine stays suspended across frames, when references to
// the caller's strings could dangle.
FrameRoutine AssetBundleLoader::LoadAssetBundle(std::string folder, std::string name, engine::Hash128 hash, uint32_t crc,
                                                BundleCallback callback, uint64_t maxBytes) {
  while (!AssetBundleCache::ready()) co_await NextFrame{};
  if (!AssetBundleCache::IsSafeName(name)) {
    if (callback) callback(Refused(name), nullptr);
    co_return;
  }
  auto request = AssetBundleRequest::GetHashed(JoinPath(folder, name), hash, crc, Capped(maxBytes));
  PackageSteps steps(*request);
  DownloadCounters::downloadSize = 0;
  steps.Send();
  // The first pass follows Send without a wait, so intervalStart holds no real time yet and no
  // speed can be worked out.
  bool afterWait = false;
  float intervalStart = 0;
  for (;;) {
    const bool done = steps.Ended();
    // Errors are handled before the counters and the cache clean-up, so a failed download leaves
    // the other cached versions of the package in place.
    if (done && !steps.error().empty()) {
      if (callback) callback(steps.error(), nullptr);
      co_return;
    }
    const auto received = static_cast<int64_t>(request->receivedBytes());
    if (afterWait && received != DownloadCounters::downloadSize) {
      // The interval is a single wait, as intervalStart is renewed on every pass. With 1000 bytes
      // counted before, 3000 now and 0.5 s elapsed, the speed is 4000 bytes per second.
      const float elapsed = engine::Time::realSeconds() - intervalStart;
      // A frame that took no measurable real time gives no speed; the bytes still count.
      if (elapsed > 0)
        DownloadCounters::downloadSpeed =
            static_cast<int64_t>(static_cast<float>(received - DownloadCounters::downloadSize) / elapsed);
      DownloadCounters::downloadSize = received;
    }
    if (done) {
      // Catches a request that has ended on the first pass, where the block above is skipped: the
      // size is set but the speed keeps its earlier value.
      if (received != DownloadCounters::downloadSize) DownloadCounters::downloadSize = received;
      AssetBundleCache::ClearOtherCachedVersions(name, hash);
      if (callback) callback(std::string(), steps.package());
      co_return;
    }
    intervalStart = engine::Time::realSeconds();
    afterWait = true;
    co_await NextFrame{};
  }
}

// The routine holds the shared pointer until it ends, which keeps the plain reference inside
// `steps` valid across frames.
FrameRoutine AssetBundleLoader::LoadRequest(std::shared_ptr<AssetBundleRequest> request, BundleCallback callback) {
  while (!AssetBundleCache::ready()) co_await NextFrame{};
  PackageSteps steps(*request);
  steps.Send();
  while (!steps.Ended()) co_await NextFrame{};
  if (!steps.error().empty()) {
    if (callback) callback(steps.error(), nullptr);
  } else if (callback) {
    callback(std::string(), steps.package());
  }
}

FrameRoutine AssetBundleLoader::LoadAssetBundle(std::string folder, std::string name, uint32_t crc,
                                             BundleCallback callback) {
  if (!AssetBundleCache::IsSafeName(name)) {
    if (callback) callback(Refused(name), nullptr);
    co_return;
  }
  // Built before the co_await: g++ 12 mishandles non-trivial temporaries inside one.
  auto request = AssetBundleRequest::GetPlain(JoinPath(folder, name), crc, Capped(DownloadLimits::kPackageBytes));
  FrameRoutine routine = LoadRequest(request, std::move(callback));
  co_await std::move(routine);
}

FrameRoutine AssetBundleLoader::LoadAssetBundle(std::string address, engine::CachedPackageKey key, uint32_t crc,
                                             BundleCallback callback) {
  // This overload is not a coroutine itself: the request is built, and httpOptions read, at the
  // moment of the call, while sending waits until the returned routine runs.
  return LoadRequest(AssetBundleRequest::GetCached(std::move(address), key.name, key.hash, crc,
                                                   Capped(DownloadLimits::kPackageBytes)),
                     std::move(callback));
}

FrameRoutine AssetBundleLoader::LoadAssetBundleManifest(std::string folder, BundleCallback callback) {
  // Only the copy is trimmed, so that a trailing slash does not hide the last segment; a lone "/"
  // is kept.
  std::string trimmed = folder;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  std::string name = AssetBundleRequest::NameOfAddress(trimmed);
  // Cuts at the last dot only, so "a.b.c" becomes "a.b". A name whose only dot comes first stays
  // whole, as cutting it would leave nothing.
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return LoadAssetBundle(std::move(folder), std::move(name), 0u, std::move(callback));
}

FrameRoutine AssetBundleLoader::LoadAssetBundleSize(std::string address, SizeCallback callback) {
  auto request = engine::HttpRequest::Head(std::move(address), httpOptions);
  FrameRoutine transfer = Perform(request);  // built before the co_await (g++ 12)
  co_await std::move(transfer);
  const engine::HttpResponse& res = request->response();
  if (!res.ok) {
    // An empty error text would read as success to the caller, so a failure without one is given a
    // fixed text.
    if (callback) callback(res.error.empty() ? std::string("request failed") : res.error, -1);
    co_return;
  }
  if (callback) callback(std::string(), ContentLength(res));
}

int64_t AssetBundleLoader::ContentLength(const engine::HttpResponse& response) {
  auto header = response.Header("CONTENT-LENGTH");
  if (!header) return 0;
  int64_t parsed = 0;
  const char* end = header->data() + header->size();
  auto [ptr, ec] = std::from_chars(header->data(), end, parsed);
  // The whole header must be consumed: "12a" stops early and gives 0, as do "-5" and a number too
  // large for int64_t.
  return ec == std::errc() && ptr == end && parsed >= 0 ? parsed : 0;
}

FrameRoutine AssetBundleLoader::Get(std::string address, uint64_t maxBytes, DataCallback callback) {
  auto request = engine::HttpRequest::Get(std::move(address), Capped(maxBytes));
  FrameRoutine transfer = Perform(request);  // built before the co_await (g++ 12)
  co_await std::move(transfer);
  // `res` refers into the request, which this routine keeps alive until the callback has returned.
  const engine::HttpResponse& res = request->response();
  if (!res.ok) {
    if (callback) callback(res.error.empty() ? std::string("request failed") : res.error, std::nullopt);
    co_return;
  }
  if (callback) callback(std::nullopt, res.body);
}

FrameRoutine AssetBundleLoader::LoadTextAsset(std::string address, DataCallback callback, uint64_t maxBytes) {
  // The body is passed on as received, with no decoding, so texts and bytes take the same path.
  return Get(std::move(address), maxBytes, std::move(callback));
}

FrameRoutine AssetBundleLoader::LoadByteAsset(std::string address, DataCallback callback, uint64_t maxBytes) {
  return Get(std::move(address), maxBytes, std::move(callback));
}

}  // namespace ScriptHost

/*
 * Drives one package request from Send to a loaded package or an error text. A hash-keyed request
 * tries the cache first and ends inside Send on a hit; otherwise Send starts a transfer, and
 * polling isDone hands the finished response to Complete. done_ marks the end of the request, and
 * errors go through Fail, which also drops the package. Whether hash_ is set decides if the cache
 * and the hash check take part at all.
 */
#include "shell/host/asset_bundle_request.h"

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "shell/host/asset_bundle_cache.h"

namespace engine {

namespace {

std::string Hex(uint32_t v) { return fmt::format("{:08x}", v); }

}  // namespace

std::string AssetBundleRequest::NameOfAddress(std::string_view url) {
  // The query is cut first because it may hold a slash itself: "pkgs/common_p?v=a/b" gives
  // "common_p", not "b".
  size_t q = url.find_first_of("?#");
  if (q != std::string_view::npos) url = url.substr(0, q);
  size_t slash = url.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::GetHashed(std::string url, Hash128 hash, uint32_t crc,
                                                                  HttpOptions options) {
  std::shared_ptr<AssetBundleRequest> r(new AssetBundleRequest());
  // Taken before url is moved from on the next line.
  r->cacheName_ = NameOfAddress(url);
  r->url_ = std::move(url);
  r->hash_ = hash;
  r->crc_ = crc;
  r->options_ = options;
  return r;
}

// hash_ stays unset, so Send goes straight to the transfer and Complete neither compares a hash
// nor stores the body.
std::shared_ptr<AssetBundleRequest> AssetBundleRequest::GetPlain(std::string url, uint32_t crc, HttpOptions options) {
  std::shared_ptr<AssetBundleRequest> r(new AssetBundleRequest());
  r->url_ = std::move(url);
  r->crc_ = crc;
  r->options_ = options;
  return r;
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::GetCached(std::string url, std::string cacheName,
                                                                  Hash128 hash, uint32_t crc, HttpOptions options) {
  std::shared_ptr<AssetBundleRequest> r(new AssetBundleRequest());
  r->url_ = std::move(url);
  r->cacheName_ = std::move(cacheName);
  r->hash_ = hash;
  r->crc_ = crc;
  r->options_ = options;
  return r;
}

void AssetBundleRequest::Fail(std::string error) {
  error_ = std::move(error);
  bundle_ = nullptr;
  done_ = true;
}

void AssetBundleRequest::Send() {
  if (sent_) {
    EngineLog::LogError("package request for " + url_ + " was already sent");
    return;
  }
  sent_ = true;
  if (hash_) {
    // Refused before any transfer, since a name that cannot be a cache folder could not be stored
    // under afterwards either.
    if (!AssetBundleCache::IsSafeName(cacheName_)) {
      Fail("refused package name \"" + cacheName_ + "\"");
      return;
    }
    if (!hash_->isValid()) {
      Fail(cacheName_ + ": no package hash");
      return;
    }
    if (AssetBundleCache::IsVersionCached(cacheName_, *hash_)) {
      std::string why;
      // Read checks the kept file against its hash (and drops a damaged one).
      if (auto bytes = AssetBundleCache::Read(cacheName_, *hash_, &why)) {
        if (crc_ == 0 || Crc32Of(*bytes) == crc_) {
          if (auto bundle = AssetPackage::LoadFromBytes(std::move(*bytes), &why)) {
            bundle_ = std::move(bundle);
            fromCache_ = true;
            done_ = true;
            return;
          }
          // It is what the hash names but not a package: of no use, so only this version goes.
          EngineLog::LogWarning("package cache: " + cacheName_ + " " + hash_->ToString() + ": " + why +
                            "; removed, fetching again");
          AssetBundleCache::ClearCachedVersion(cacheName_, *hash_);
        } else {
          // The kept file matches its hash, so it is the package the hash names and the CRC given
          // is the one in doubt: the file stays, and the download is checked against both.
          EngineLog::LogWarning("package cache: " + cacheName_ + " " + hash_->ToString() +
                            ": CRC does not match; kept, fetching again");
        }
      }
    }
  }
  // Reached on a cache miss, and also when the kept copy proved damaged, failed the CRC or did not
  // load; a plain request comes here directly.
  http_ = HttpRequest::Get(url_, options_);
  http_->Send();
}

void AssetBundleRequest::Complete(const HttpResponse& res) {
  if (!res.ok) {
    Fail(res.error.empty() ? "request failed" : res.error);
    return;
  }
  const std::string& body = res.body;
  if (crc_ != 0) {
    uint32_t actual = Crc32Of(body);
    if (actual != crc_) {
      Fail("CRC Mismatch. Provided " + Hex(crc_) + ", calculated " + Hex(actual) + " from data for " + url_);
      return;
    }
  }
  if (hash_ && Hash128::Of(body) != *hash_) {
    Fail("hash mismatch for " + url_ + ": expected " + hash_->ToString());
    return;
  }
  std::string why;
  auto bundle = AssetPackage::LoadFromBytes(body, &why);
  if (!bundle) {
    Fail("not a package: " + url_ + ": " + why);
    return;
  }
  // Stored only after loading succeeded, so a body that is no package never enters the cache. A
  // failed store just logs a warning: the package is already loaded and the request still
  // succeeds.
  if (hash_) {
    std::string storeError;
    if (!AssetBundleCache::Store(cacheName_, *hash_, body, &storeError))
      EngineLog::LogWarning("package cache: cannot keep " + cacheName_ + ": " + storeError);
  }
  bundle_ = std::move(bundle);
  done_ = true;
}

bool AssetBundleRequest::isDone() {
  if (done_) return true;
  // Without a transfer, as before Send, the answer stays false. Once Complete has run, done_
  // answers above, so later polls do not repeat the checks.
  if (!http_ || !http_->isDone()) return false;
  Complete(http_->response());
  return true;
}

uint64_t AssetBundleRequest::receivedBytes() const { return http_ ? http_->receivedBytes() : 0; }

void AssetBundleRequest::Abort() {
  if (http_) http_->Abort();
}

}  // namespace engine

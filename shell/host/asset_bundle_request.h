// A request for one asset package: from the on-device cache when it holds the package under the
// request's name and hash, else from its address (http, or a local file) through the platform
// HTTP client. A downloaded package is checked before anything uses or keeps it: against the
// CRC when one is given (0: no CRC test), against the hash when one is given (the hash is the
// MD5 of the file), and it must load as a package (its structure and what its entries
// declare; the assets are read when first asked for). Only then is it kept in the cache
// (hash-keyed requests). A failed check fails the request and keeps nothing, and it never takes
// a valid copy out of the cache: a kept file that matches its hash stays even when the CRC
// given does not match it.
// Main thread only; Send once, then poll isDone once per frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/http_client.h"
#include "shell/host/asset_package.h"
#include "shell/host/hash128.h"

namespace engine {

class AssetBundleRequest {
 public:
  // Hash-keyed: the cache key is (last segment of the address, hash).
  static std::shared_ptr<AssetBundleRequest> GetHashed(std::string url, Hash128 hash, uint32_t crc,
                                                       HttpOptions options = {});
  // Plain: never cached.
  static std::shared_ptr<AssetBundleRequest> GetPlain(std::string url, uint32_t crc, HttpOptions options = {});
  // Keyed by an explicit cache name and hash; the address is used unchanged on a cache miss.
  static std::shared_ptr<AssetBundleRequest> GetCached(std::string url, std::string cacheName, Hash128 hash,
                                                       uint32_t crc, HttpOptions options = {});

  void Send();
  // True once the request has ended; the first call after the transfer ended runs the checks.
  bool isDone();
  // Bytes received so far from the address (0 for a cache hit).
  uint64_t receivedBytes() const;
  // Empty on success.
  const std::string& error() const { return error_; }
  // The loaded package; null on failure.
  const AssetPackagePtr& assetBundle() const { return bundle_; }
  // The package came from the cache, without a transfer.
  bool servedFromCache() const { return fromCache_; }
  const std::string& url() const { return url_; }
  const std::string& cacheName() const { return cacheName_; }
  // Aborts a running transfer; the request then fails.
  void Abort();
  // Ends the request with the response of its finished transfer: the checks of a download, then
  // the package or the error (isDone does this once the transfer has ended).
  void Complete(const HttpResponse& response);

  // The package name of an address: its last "/" or "\" segment, without a query.
  static std::string NameOfAddress(std::string_view url);

 private:
  AssetBundleRequest() = default;
  void Fail(std::string error);

  std::string url_;
  std::string cacheName_;
  std::optional<Hash128> hash_;
  uint32_t crc_ = 0;
  HttpOptions options_;
  std::shared_ptr<HttpRequest> http_;
  bool sent_ = false;
  bool done_ = false;
  bool fromCache_ = false;
  std::string error_;
  AssetPackagePtr bundle_;
};

}  // namespace engine

namespace engine {

// The key of a package in the on-device cache.
struct CachedPackageKey {
  std::string name;
  Hash128 hash;
};

}  // namespace engine

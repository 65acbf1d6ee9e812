// The shell's requests to the platform HTTP client: asset packages (hash-keyed, plain, and by
// cache key), the package manifest, a size probe, texts and bytes. Each operation returns a
// routine that the caller runs across frames; the routine calls its callback exactly once with
// an error text and a result, and never repeats a failed request itself.
//
// Errors: success is no text (texts and bytes) or the empty text (packages, size probe); a
// failure is the HTTP client's error text with no result (the size probe: -1).
// Package names are joined to their folder; a name that would leave the folder ("/", "\",
// "..", empty) is refused with an error before any request is made. Every request is capped
// (DownloadLimits): a package at most kPackageBytes (the hash-keyed request at most the size
// given), a text or bytes at most the size given; a body over its cap, or a request that runs out
// of memory reading or checking it, fails with an error like any other. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/platform/http_client.h"
#include "foundation/host/process_state.h"
#include "shell/host/asset_package.h"
#include "shell/host/asset_bundle_request.h"
#include "shell/host/download_limits.h"
#include "shell/host/hash128.h"

namespace ScriptHost {

// The download counters the update screen shows. Only the hash-keyed package request writes
// downloadSpeed and downloadSize; curDataSize is set by the update protocol.
struct DownloadCounters {
  // Bytes per second over the last polling interval that brought new bytes; never reset.
  static inline int64_t downloadSpeed = 0;
  // Bytes received so far for the package being requested.
  static inline int64_t downloadSize = 0;
  // The manifest size of the package being downloaded.
  static inline int64_t curDataSize = 0;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{downloadSpeed, downloadSize, curDataSize};
};

class AssetBundleLoader {
 public:
  using Error = std::optional<std::string>;
  using BundleCallback = std::function<void(const Error&, engine::AssetPackagePtr)>;
  using SizeCallback = std::function<void(const Error&, int64_t)>;
  using DataCallback = std::function<void(const Error&, std::optional<std::string>)>;

  // Options of every request made here; the platform's defaults unless changed. Each request
  // lowers the body cap to its own.
  static inline engine::HttpOptions httpOptions{};

  // folder joined with name, served from the package cache under (name, hash) when kept there,
  // else downloaded, checked and kept; measures the download speed; afterwards the cache holds
  // no other version of the name. The package is taken up to maxBytes (its manifest size, through
  // DownloadLimits::ForPackage).
  static engine::FrameRoutine LoadAssetBundle(std::string folder, std::string name, engine::Hash128 hash, uint32_t crc,
                                              BundleCallback callback,
                                              uint64_t maxBytes = DownloadLimits::kPackageBytes);
  // folder joined with name, never cached.
  static engine::FrameRoutine LoadAssetBundle(std::string folder, std::string name, uint32_t crc, BundleCallback callback);
  // The address unchanged, keyed in the package cache by the key.
  static engine::FrameRoutine LoadAssetBundle(std::string address, engine::CachedPackageKey key, uint32_t crc,
                                           BundleCallback callback);
  // The package named by the folder's last segment without its extension, inside the folder
  // ("…/AssetBundles" loads "…/AssetBundles/AssetBundles"), without a CRC test.
  static engine::FrameRoutine LoadAssetBundleManifest(std::string folder, BundleCallback callback);
  // HEAD request; the size is the "Content-Length" header, 0 when absent or not a number.
  static engine::FrameRoutine LoadAssetBundleSize(std::string address, SizeCallback callback);
  // The "Content-Length" of a response: a whole number of bytes, 0 when absent, negative or
  // not a number.
  static int64_t ContentLength(const engine::HttpResponse& response);
  // GET of at most maxBytes.
  static engine::FrameRoutine LoadTextAsset(std::string address, DataCallback callback,
                                            uint64_t maxBytes = engine::HttpOptions::kDefaultMaxBodyBytes);
  static engine::FrameRoutine LoadByteAsset(std::string address, DataCallback callback,
                                            uint64_t maxBytes = engine::HttpOptions::kDefaultMaxBodyBytes);

  // The platform's path join: a "/" between folder and name unless the folder ends with one.
  static std::string JoinPath(const std::string& folder, const std::string& name);

 private:
  static engine::FrameRoutine LoadRequest(std::shared_ptr<engine::AssetBundleRequest> request, BundleCallback callback);
  static engine::FrameRoutine Get(std::string address, uint64_t maxBytes, DataCallback callback);
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{httpOptions};
};

}  // namespace ScriptHost

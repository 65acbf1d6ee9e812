// The most bytes the client takes for each thing it fetches, from the update server, the package
// cache or the application's own folder: a request for more is refused before its body is read,
// and a body that passes its cap ends the request with an error.
#pragma once

#include <algorithm>
#include <cstdint>

#include "shell/host/asset_bundle_format.h"

namespace ScriptHost {

struct DownloadLimits {
  // The update manifest: 1 MiB. An item is about 150 bytes of JSON (the application's manifest
  // of ten packages is 1.5 KB), so this holds some 7,000 packages, far more than any package set
  // of this client, while an endless or lying manifest costs at most 1 MiB to read and refuse.
  static constexpr uint64_t kManifestBytes = uint64_t{1} << 20;
  // One package file: the most the package reader takes (the scripts package's limit, the
  // largest of all; see engine::AssetBundleFormat), so a hostile body costs no more than a
  // package the reader would refuse.
  static constexpr uint64_t kPackageBytes = engine::AssetBundleFormat::kMaxPackageBytes;

  // A package whose manifest gives its size (above 0) is taken up to that size; any other up to
  // kPackageBytes.
  static constexpr uint64_t ForPackage(int64_t manifestSize) {
    return manifestSize > 0 ? std::min(static_cast<uint64_t>(manifestSize), kPackageBytes) : kPackageBytes;
  }
};

}  // namespace ScriptHost

// The most bytes the client takes for each thing it fetches, from the update server, the package
// cache or the application's own folder: a request for more is refused before its body is read,
// and a body that passes its cap ends the request with an error.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ScriptHost {

struct DownloadLimits {
  // The update manifest: 1 MiB. An item is about 150 bytes of JSON (the application's manifest
  // of ten packages is 1.5 KB), so this holds some 7,000 packages, far more than any package set
  // of this client, while an endless or lying manifest costs at most 1 MiB to read and refuse.
  static constexpr uint64_t kManifestBytes = uint64_t{1} << 20;
  // One package file: 64 MiB. The largest package of a plain build is the scripts package, about
  // 2.4 MB; built with the sanitizers it is about 54 MB, which must still download and load. A
  // hostile package body then costs at most 64 MiB, within the client's 128 MiB budget.
  static constexpr uint64_t kPackageBytes = uint64_t{64} << 20;

  // A package whose manifest gives its size (above 0) is taken up to that size; any other up to
  // kPackageBytes.
  static constexpr uint64_t ForPackage(int64_t manifestSize) {
    return manifestSize > 0 ? std::min(static_cast<uint64_t>(manifestSize), kPackageBytes) : kPackageBytes;
  }
};

}  // namespace ScriptHost

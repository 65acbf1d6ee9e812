// The most bytes the client takes for each thing it fetches, from the update server, the package
// cache or the application's own folder: a request for more is refused before its body is read,
// and a body that passes its cap ends the request with an error.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORIN_SANITIZER_BUILD true
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORIN_SANITIZER_BUILD true
#endif
#endif
#ifndef QUORIN_SANITIZER_BUILD
#define QUORIN_SANITIZER_BUILD false
#endif

namespace ScriptHost {

struct DownloadLimits {
  static constexpr bool kSanitizerBuild = QUORIN_SANITIZER_BUILD;

  // The update manifest: 1 MiB. An item is about 150 bytes of JSON (the application's manifest
  // of ten packages is 1.5 KB), so this holds some 7,000 packages, far more than any package set
  // of this client, while an endless or lying manifest costs at most 1 MiB to read and refuse.
  static constexpr uint64_t kManifestBytes = uint64_t{1} << 20;
  // One package file. The largest package of a plain build is the scripts package (the logic
  // module, packed), about 2.4 MB: 16 MiB leaves more than six times that, and holds a hostile
  // package body to a small part of the client's 128 MiB budget. Built with the sanitizers the
  // module grows to about 54 MB, so those builds (test builds, whose memory is not the client's
  // figure) take 64 MiB: every build loads its own packages.
  static constexpr uint64_t kPackageBytes = (kSanitizerBuild ? uint64_t{64} : uint64_t{16}) << 20;

  // A package whose manifest gives its size (above 0) is taken up to that size; any other up to
  // kPackageBytes.
  static constexpr uint64_t ForPackage(int64_t manifestSize) {
    return manifestSize > 0 ? std::min(static_cast<uint64_t>(manifestSize), kPackageBytes) : kPackageBytes;
  }
};

}  // namespace ScriptHost

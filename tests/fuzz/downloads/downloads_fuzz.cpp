// The handling of what a download brings: the header lines of the response and its body. The
// headers read as the last value of each name in any case, the announced length as a size of at
// least 0, and a package body is taken only when it passes every check the request asks for
// (CRC, hash, a whole package): then it is kept in the package cache, else the request fails,
// keeps nothing and takes no valid copy out of the cache.
//
// Input: a flags byte (bit 0: the request names the body's hash; bit 1: the body's CRC, bit 2:
// another CRC; bit 3: a plain request, never cached), then the response: header lines up to an
// empty line, then the body.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "engine/platform/folders.h"
#include "engine/platform/http_client.h"
#include "shell/assets/asset_bundle_loader.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/asset_bundle_request.h"
#include "shell/host/hash128.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/package/real_packages.h"

namespace {

using engine::AssetBundleCache;
using engine::Hash128;

const std::string kKept = "kept package";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t flags = data[0];
  const std::string_view rest = Fuzz::Text(data + 1, size - 1);
  size_t end = rest.find("\r\n\r\n");
  size_t skip = 4;
  if (end == std::string_view::npos) {
    end = rest.find("\n\n");
    skip = 2;
  }
  const std::string_view head = end == std::string_view::npos ? rest : rest.substr(0, end);
  engine::HttpResponse res;
  res.body = end == std::string_view::npos ? std::string() : std::string(rest.substr(end + skip));
  res.status = 200;
  for (size_t start = 0; start <= head.size();) {
    size_t nl = head.find('\n', start);
    const std::string_view line = head.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start + 1);
    res.AddHeaderLine(line);
    if (line.rfind("HTTP/", 0) == 0 && line.size() >= 12) {
      long status = 0;
      std::from_chars(line.data() + 9, line.data() + 12, status);
      res.status = status;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  res.ok = res.status > 0 && res.status < 400;
  if (!res.ok) res.error = "HTTP error " + std::to_string(res.status);

  // Headers: the last of a name wins, in any case; the length is never negative.
  for (const auto& [name, value] : res.headers) {
    std::optional<std::string> last;
    for (const auto& [n, v] : res.headers)
      if (EqualsNoCase(n, name)) last = v;
    Fuzz::Check(res.Header(name) == last, "a header lookup missed the last value");
    Fuzz::Check(name.empty() || (name.front() != ' ' && name.back() != ' '), "a header name kept its spaces");
  }
  Fuzz::Check(ScriptHost::AssetBundleLoader::ContentLength(res) >= 0, "a negative length");

  const Hash128 hash = flags & 1 ? Hash128::Of(res.body) : Hash128::Of(kKept);
  const uint32_t crc = flags & 2 ? engine::Crc32Of(res.body) : flags & 4 ? engine::Crc32Of(res.body) ^ 1 : 0;
  const bool plain = flags & 8;
  auto request = plain ? engine::AssetBundleRequest::GetPlain("http://127.0.0.1/AssetBundles/a_p", crc)
                       : engine::AssetBundleRequest::GetHashed("http://127.0.0.1/AssetBundles/a_p", hash, crc);
  request->Complete(res);
  const bool taken = request->error().empty();
  Fuzz::Check(taken == (request->assetBundle() != nullptr), "a request's error and package disagree");
  if (taken) {
    Fuzz::Check(res.ok, "a failed response was taken");
    Fuzz::Check(crc == 0 || engine::Crc32Of(res.body) == crc, "a body with another CRC was taken");
    Fuzz::Check(plain || Hash128::Of(res.body) == hash, "a body with another hash was taken");
    Fuzz::Check(plain || AssetBundleCache::IsVersionCached("a_p", hash), "a taken package was not kept");
  } else {
    Fuzz::Check(plain || !AssetBundleCache::IsVersionCached("a_p", hash) || hash == Hash128::Of(kKept),
                "a refused body was kept");
  }
  Fuzz::Check(AssetBundleCache::IsVersionCached("a_p", Hash128::Of(kKept)), "the valid cached copy was lost");
  for (const Hash128& h : AssetBundleCache::GetCachedVersions("a_p"))
    if (h != Hash128::Of(kKept)) AssetBundleCache::ClearCachedVersion("a_p", h);
}

void Init() {
  engine::Folders::SetDataFolder(Fuzz::Scratch());
  // A copy the cache holds before any download: no response may take it away.
  if (!AssetBundleCache::Store("a_p", Hash128::Of(kKept), kKept)) Fuzz::Fail("cannot fill the cache");
}

std::string Response(const std::string& body, bool chunkedHeaders) {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  if (chunkedHeaders) head = "HTTP/1.1 302 Found\r\nLocation: /next\r\ncontent-length: 0\r\n" + head + "ETag:  \"x\"  \r\n";
  return head + "\r\n" + body;
}

// Real packages as the update server sends them, with each combination of checks.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  int n = 0;
  for (const auto& [package, bytes] : FuzzAssets::RealPackageFiles()) {
    for (uint8_t flags : {3, 1, 2, 5, 10}) {
      const std::string input = std::string(1, static_cast<char>(flags)) + Response(bytes, ++n % 3 == 0);
      seeds.push_back(Fuzz::Bytes(input));
    }
  }
  seeds.push_back(Fuzz::Bytes("\x03HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"));
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"\r\n", "HTTP/1.1 200 OK\r\n", "HTTP/1.1 500 Error\r\n", "Content-Length: ", "CONTENT-LENGTH:", "-1",
          "18446744073709551616", "9223372036854775807", ": ", " ", "\t", "PK\x03\x04", "\r\n\r\n"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"downloads", 1, Init, One, Seeds, Tokens};
  return target;
}

/*
 * Supports the JSON helpers with log lines for failed decodes, converts bytes to and from text and
 * integers, and writes, lists and downloads files. Names given to WriteText and LoadAllFiles pass
 * through PathUnderStream, which joins them to the folder set by SetStreamPath or, failing that,
 * the engine's data folder. Downloads stay in memory: DownlodFile fills a process-wide map that
 * GetFileData reads, so a lookup finds nothing until the routine has stored the body. File
 * functions log a failure and return false or an empty result, while Base64ToBytes throws.
 */
#include "foundation/host/utils_extend_json.h"

#include <fnmatch.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nettle/base64.h>
#include <nettle/md5.h>

#include "engine/core/engine_log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"
#include "engine/platform/http_client.h"

namespace fs = std::filesystem;

namespace UtilsExtend {

namespace {

// Empty until SetStreamPath stores a folder; StreamPath then falls back to the data folder.
std::optional<fs::path>& StreamSetting() {
  static std::optional<fs::path> path;
  return path;
}

// The transparent comparator std::less<> lets GetFileData search with a string_view without
// building a string. Map nodes do not move on insertion, so pointers handed out earlier survive
// later downloads.
std::map<std::string, std::vector<uint8_t>, std::less<>>& FileDataCache() {
  static std::map<std::string, std::vector<uint8_t>, std::less<>> cache;
  return cache;
}

// The UTF-8 sequence at the start of s: its length, and whether it is complete and valid. An
// invalid one spans its lead byte and the continuation bytes that were still acceptable (the
// maximal subpart, which the decoder replaces by one U+FFFD).
std::pair<size_t, bool> Utf8SequenceAt(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so s must not be empty; the loop in DecodeUtf8Lossy guarantees
  // that.
  unsigned char c = b(0);
  if (c < 0x80) return {1, true};
  // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so these, like
  // stray continuation bytes, get length 0 and count as one invalid byte.
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0) return {1, false};
  for (size_t i = 1; i < n; ++i) {
    unsigned char lo = 0x80, hi = 0xBF;
    if (i == 1) {
      if (c == 0xE0) lo = 0xA0;       // overlong
      else if (c == 0xED) hi = 0x9F;  // surrogates
      else if (c == 0xF0) lo = 0x90;  // overlong
      else if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    }
    // The offending byte is left out of the length and is examined again as a possible lead byte:
    // E2 82 41 gives length 2, and 41 is then kept as "A".
    if (i >= s.size() || b(i) < lo || b(i) > hi) return {i, false};
  }
  return {n, true};
}

// The bytes decoded as UTF-8, every invalid sequence replaced by U+FFFD.
std::string DecodeUtf8Lossy(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    auto [n, valid] = Utf8SequenceAt(bytes.substr(i));
    if (valid) out.append(bytes.substr(i, n));
    else out += "\xEF\xBF\xBD";
    // The length is at least 1 even for invalid input, so the loop always ends.
    i += n;
  }
  return out;
}

}  // namespace

namespace detail {

std::string LogSample(std::string_view text) {
  constexpr size_t kShown = 64;
  if (text.size() <= kShown) return std::string(text);
  // Steps back while the first byte to be dropped is a continuation byte, so no character is
  // split: with a three-byte character starting at byte 63, the cut moves from 64 to 63.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}...({} bytes)", text.substr(0, cut), text.size());
}

void LogParseFailure(const engine::JsonTextError& where, size_t textSize) {
  engine::EngineLog::LogError(fmt::format("JSON decode failed at byte {} of {} (line {}, column {}): {}", where.offset,
                                      textSize, where.line, where.column, where.reason));
}

void LogConversionFailure(const std::exception* e) {
  // The JSON library's conversion errors name kinds, member names of the target and indexes,
  // never a value; any other error may quote the value, so only its kind is told.
  engine::EngineLog::LogError(std::string("JSON decode failed: the value does not convert: ") +
                          (e ? e->what() : "the target type refused it"));
}

}  // namespace detail

std::string ByesToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, so 0x3A becomes "3a".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string ToBase64(std::span<const uint8_t> bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::vector<uint8_t> Base64ToBytes(std::string_view text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // Sized for the longest possible result; "TWFu" reserves 4 bytes, decodes to 3, and the resize
  // below trims the rest.
  std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()) + 1);
  size_t length = out.size();
  // The update step rejects foreign characters, and the final step rejects text that stops in the
  // middle of a group or lacks its padding.
  if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    throw std::invalid_argument("Base64ToBytes: not Base64 text");
  out.resize(length);
  return out;
}

std::vector<uint8_t> IntToBytes(int32_t value) {
  // Shifting the unsigned form keeps negative values well defined; 258 gives 00 00 01 02.
  auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}
std::vector<uint8_t> IntToBytesLittEnd(int32_t value) { return IntToBytes(value); }

int32_t BytesToInt(std::span<const uint8_t> bytes) {
  if (bytes.size() != 4) return 0;
  // Each byte is widened to uint32_t first, because a plain byte promotes to signed int and a top
  // byte of 0x80 or more would not fit after the shift by 24.
  return static_cast<int32_t>(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
                              uint32_t{bytes[3]});
}
int32_t BytesToIntLittEnd(std::span<const uint8_t> bytes) { return BytesToInt(bytes); }

std::string MD5Encrypt(std::string_view strText) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, strText.size(), reinterpret_cast<const uint8_t*>(strText.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  return DecodeUtf8Lossy(std::string_view(reinterpret_cast<const char*>(digest), MD5_DIGEST_SIZE));
}

std::string FileOrFolderName(std::string_view path) {
  std::string s(path);
  std::replace(s.begin(), s.end(), '/', '\\');
  size_t last = s.rfind('\\');
  // A path ending in a separator gives the empty text.
  return last == std::string::npos ? s : s.substr(last + 1);
}

std::string StreamPath() {
  const auto& set = StreamSetting();
  return (set ? *set : engine::Folders::DataFolder()).string();
}

void SetStreamPath(const fs::path& path) {
  // An empty path drops the setting, so StreamPath returns to the data folder.
  if (path.empty()) StreamSetting().reset();
  else StreamSetting() = path;
}

std::optional<fs::path> PathUnderStream(std::string_view relative, bool allowEmpty) {
  fs::path rel{std::string(relative)};
  // Joining a rooted path with "/" would discard the base folder, so such names are refused before
  // the join.
  bool refused = rel.is_absolute() || rel.has_root_path() || (rel.empty() && !allowEmpty);
  // Compares whole path parts: "a..b" passes, while "a/../b" is refused although it would end up
  // inside the base.
  for (const auto& part : rel)
    if (part == "..") refused = true;
  if (refused) {
    engine::EngineLog::LogError(fmt::format("file name refused: {}", detail::LogSample(relative)));
    return std::nullopt;
  }
  std::string base = StreamPath();
  if (base.empty()) {
    engine::EngineLog::LogError("no base folder for the file functions");
    return std::nullopt;
  }
  return fs::path(base) / rel;
}

bool WriteText(std::string_view filePath, std::string_view text) {
  auto path = PathUnderStream(filePath);
  if (!path) return false;
  std::string error;
  // Mode 0600 gives read and write access to the file's owner alone.
  if (!engine::AtomicFile::Write(*path, text, 0600, &error)) {
    engine::EngineLog::LogError(fmt::format("writing {} failed: {}", filePath, error));
    return false;
  }
  engine::EngineLog::Log(fmt::format("{}写入成功!!", filePath));
  return true;
}

std::vector<std::string> LoadAllFiles(std::string_view relativeFilePath, std::string_view mask) {
  std::vector<std::string> out;
  // An empty name is allowed here and lists the base folder itself.
  auto folder = PathUnderStream(relativeFilePath, true);
  if (!folder) return out;
  std::error_code ec;
  std::string pattern(mask);
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    // An entry whose type cannot be read is skipped; the increment then resets ec, so only a
    // failure to open or advance the listing ends the loop with an error.
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (pattern.empty() || fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
      out.push_back(it->path().string());
  }
  if (ec) {
    engine::EngineLog::LogError(fmt::format("listing {} failed: {}", relativeFilePath, ec.message()));
    // A listing that broke off halfway is dropped, so callers never get a partial one.
    out.clear();
  }
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end());
  return out;
}

// The strings are taken by value because the routine's frame must own them across the wait;
// references could dangle by the time it resumes.
engine::FrameRoutine DownlodFile(std::string relativePath, std::string fullPath) {
  auto request = engine::HttpRequest::Get(fullPath);
  request->Send();
  // A named awaiter: g++ 12 mishandles temporaries with destructors inside co_await.
  engine::WaitForCondition finished{[request] { return request->isDone(); }};
  co_await finished;
  const engine::HttpResponse& response = request->response();
  if (!response.ok) {
    engine::EngineLog::LogError(fmt::format("download of {} failed: {}", relativePath, response.error));
    co_return;
  }
  // try_emplace leaves an existing entry alone, so bytes already handed out by GetFileData do not
  // change under their reader.
  auto [it, added] = FileDataCache().try_emplace(
      relativePath, std::vector<uint8_t>(response.body.begin(), response.body.end()));
  if (!added) engine::EngineLog::LogWarning(fmt::format("download of {}: kept the cached copy", relativePath));
}

// The pointer refers into the cache and is valid until ClearFileDataCache; copy the bytes to keep
// them longer.
const std::vector<uint8_t>* GetFileData(std::string_view filePath) {
  auto& cache = FileDataCache();
  auto it = cache.find(filePath);
  return it == cache.end() ? nullptr : &it->second;
}

void ClearFileDataCache() { FileDataCache().clear(); }

std::string GetConfigPath() { return {}; }

}  // namespace UtilsExtend

// JSON, bytes and file functions of UtilsExtend. Text stays text: EncodeObject hands a text back
// unchanged and writes anything else with the JSON writer; DecodeJson never throws, it logs the
// failure and gives the empty value. The file functions work under one base folder (StreamPath)
// that a name from outside never leaves.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/routine.h"
#include "engine/core/json_text.h"

namespace UtilsExtend {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
constexpr bool kIsText = std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>;
// Whether a value of T can be an empty reference, and whether it is one.
template <class T>
constexpr bool kNullable = std::is_pointer_v<T> || IsOptional<T>::value || IsSharedPtr<T>::value ||
                           std::is_same_v<T, std::nullptr_t>;
template <class T>
bool IsNull(const T& v) {
  if constexpr (std::is_same_v<T, std::nullptr_t>) return true;
  else if constexpr (kNullable<T>) return !v;
  else return false;
}
// A shortened copy of an input for a log line: the input may hold a password or an identity
// number, so at most the first 64 bytes (whole characters) are shown.
std::string LogSample(std::string_view text);
// The error lines of a failed decode. They give where the text broke and why, or why the value
// did not convert, and nothing of the text itself: it may hold an account, a password or an
// identity number, as a string or as a number.
void LogParseFailure(const engine::JsonTextError& where, size_t textSize);
void LogConversionFailure(const std::exception* e);
// The reader's conversion, also to an optional or shared value (null JSON gives the empty one).
template <class T>
T FromJson(const nlohmann::json& j) {
  if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    using V = std::remove_cvref_t<decltype(*std::declval<T>())>;
    if (j.is_null()) return T{};
    if constexpr (IsOptional<T>::value) return T(j.template get<V>());
    else return std::make_shared<V>(j.template get<V>());
  } else {
    return j.template get<T>();
  }
}
}  // namespace detail

// A text unchanged (not quoted); anything else, an empty reference included ("null"), as JSON.
template <class T>
std::string EncodeObject(const T& obj) {
  if constexpr (std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    return obj ? std::string(obj) : std::string("null");
  } else if constexpr (detail::kIsText<T>) {
    return std::string(std::string_view(obj));
  } else if constexpr (detail::kNullable<T>) {
    if (detail::IsNull(obj)) return "null";
    if constexpr (std::is_same_v<T, std::nullptr_t>) return "null";
    else return EncodeObject(*obj);
  } else {
    return nlohmann::json(obj).dump();
  }
}

// The empty text for an empty reference, else EncodeObject.
template <class T>
std::string ToJson(const T& obj) {
  if (detail::IsNull(obj)) return {};
  return EncodeObject(obj);
}

// The JSON reader's conversion of json to T; on failure an error line (where the text broke
// and why, or why the value did not convert; never any part of the text) and the empty value of
// T. A text target takes a JSON string's value, and any other text as it stands, so that what
// ToJson wrote as plain text reads back the same.
template <class T>
T DecodeJson(std::string_view json) {
  if constexpr (std::is_same_v<T, std::string>) {
    auto j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    return !j.is_discarded() && j.is_string() ? j.template get<std::string>() : std::string(json);
  } else {
    nlohmann::json j;
    engine::JsonTextError where;
    if (!engine::ParseJsonText(json, j, where)) {
      detail::LogParseFailure(where, json.size());
      return T{};
    }
    try {
      return detail::FromJson<T>(j);
    } catch (const nlohmann::json::exception& e) {
      detail::LogConversionFailure(&e);
    } catch (const std::exception&) {
      detail::LogConversionFailure(nullptr);  // its text may quote the value
    }
    return T{};
  }
}

// Each element's EncodeObject text followed by ",", then the commas at both ends of the whole
// text removed; the empty text for an empty list. The format is not used.
template <class List>
std::string Format(const List* list, std::string_view /*format*/ = {}) {
  if (!list) return {};
  std::string out;
  for (const auto& e : *list) out += EncodeObject(e) + ",";
  size_t b = out.find_first_not_of(','), e = out.find_last_not_of(',');
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}
template <class List>
std::string Format(const List& list, std::string_view format = {}) {
  return Format(&list, format);
}

// Two lower-case hexadecimal digits per byte.
std::string ByesToHex(std::span<const uint8_t> bytes);
// Standard Base64 with padding. Base64ToBytes throws std::invalid_argument on other text.
std::string ToBase64(std::span<const uint8_t> bytes);
std::vector<uint8_t> Base64ToBytes(std::string_view text);
// Four bytes, most significant first (both functions).
std::vector<uint8_t> IntToBytes(int32_t value);
std::vector<uint8_t> IntToBytesLittEnd(int32_t value);
// Exactly four bytes read most significant first; 0 for any other length.
int32_t BytesToInt(std::span<const uint8_t> bytes);
int32_t BytesToIntLittEnd(std::span<const uint8_t> bytes);
// The MD5 digest of the text's bytes, the sixteen digest bytes decoded back as UTF-8 text
// (invalid sequences become U+FFFD), not as hexadecimal digits.
std::string MD5Encrypt(std::string_view strText);
// "/" turned into "\", then the part after the last "\".
std::string FileOrFolderName(std::string_view path);

// The base folder of the file functions: the one set with SetStreamPath, else the application's
// data folder.
std::string StreamPath();
void SetStreamPath(const std::filesystem::path& path);
// The path of `relative` under StreamPath, or nothing (with a logged error) when the name would
// leave it: an absolute path, a ".." part, or no name at all.
std::optional<std::filesystem::path> PathUnderStream(std::string_view relative, bool allowEmpty = false);

// Writes text as the whole content of the file under StreamPath, then logs the name with
// "写入成功!!". False, with a logged error, when the name is refused or the write fails.
bool WriteText(std::string_view filePath, std::string_view text);
template <class T>
bool WriterDecoder(std::string_view filePath, const T& obj) {
  return WriteText(filePath, EncodeObject(obj));
}
// The full paths of the files (not folders) in the folder under StreamPath, in name order; with
// a mask ("*.json", "a?.txt") only the matching names. Empty, with a logged error, when the
// name is refused or the folder cannot be read.
std::vector<std::string> LoadAllFiles(std::string_view relativeFilePath, std::string_view mask = {});

// A routine for the caller's component: fetches fullPath by HTTP GET and, when the request
// succeeded, keeps the body under relativePath. A failed request stores nothing (logged); a path
// already in the cache keeps its first content (logged).
engine::FrameRoutine DownlodFile(std::string relativePath, std::string fullPath);
// The cached bytes, or null.
const std::vector<uint8_t>* GetFileData(std::string_view filePath);
void ClearFileDataCache();
std::string GetConfigPath();

}  // namespace UtilsExtend

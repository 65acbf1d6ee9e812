#include "net/host/player_cache.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <unordered_map>

#include "engine/core/engine_log.h"
#include "engine/core/json_text.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/protected_store.h"

namespace {

using json = nlohmann::json;

bool IsProtected(std::string_view key) { return key == PlayerCache::kProtectedKey; }

std::optional<std::string> ReadStored(std::string_view key) {
  return IsProtected(key) ? engine::ProtectedStore::Get(key) : engine::PreferenceStore::TryGetString(key);
}

// The decoded `Data` of an envelope: the JSON value of the member.
struct Decoded {
  json data;
};

// Decodes a stored envelope. A text that is not a JSON object is logged with the key, the place
// where reading stopped and the reason, never with any part of the text (it may be a password
// or an identity number), and gives nothing.
std::optional<Decoded> DecodeEnvelope(std::string_view key, const std::string& text) {
  json doc;
  engine::JsonTextError where;
  if (!engine::ParseJsonText(text, doc, where)) {
    engine::EngineLog::LogError(fmt::format("PlayerCache: stored value of {} is not a JSON envelope: at byte {} of {}: {}",
                                        key, where.offset, text.size(), where.reason));
    return std::nullopt;
  }
  if (!doc.is_object()) {
    engine::EngineLog::LogError(
        fmt::format("PlayerCache: stored value of {} is not a JSON envelope: it holds a {}", key, doc.type_name()));
    return std::nullopt;
  }
  auto it = doc.find("Data");
  if (it == doc.end()) {
    // Member names match without regard to case, as the JSON reader of the stored texts does.
    for (auto m = doc.begin(); m != doc.end(); ++m) {
      const auto& name = m.key();
      if (name.size() == 4 && (name[0] | 0x20) == 'd' && (name[1] | 0x20) == 'a' &&
          (name[2] | 0x20) == 't' && (name[3] | 0x20) == 'a') {
        it = m;
        break;
      }
    }
  }
  return Decoded{it == doc.end() ? json(nullptr) : *it};
}

// The last envelope decoded under each key of the preference store, with the text it came
// from: a setting read again and again (the potion bar's slots, on every item change) is
// decoded once, and again only when its stored text changes. The password is never kept here.
struct KnownEnvelope {
  std::string text;
  json data;
};
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
std::unordered_map<std::string, KnownEnvelope, KeyHash, std::equal_to<>>& KnownEnvelopes() {
  static std::unordered_map<std::string, KnownEnvelope, KeyHash, std::equal_to<>> known;
  return known;
}

// The `Data` of the stored text of the key, decoded now or taken from the last decoding of the
// same text; null when the text is no envelope (logged each time, as it is read).
const json* DecodedOnce(std::string_view key, std::string stored) {
  auto& known = KnownEnvelopes();
  auto it = known.find(key);
  if (it != known.end() && it->second.text == stored) return &it->second.data;
  auto decoded = DecodeEnvelope(key, stored);
  if (!decoded) {
    if (it != known.end()) known.erase(it);
    return nullptr;
  }
  if (it == known.end()) it = known.emplace(std::string(key), KnownEnvelope{}).first;
  it->second.text = std::move(stored);
  it->second.data = std::move(decoded->data);
  return &it->second.data;
}

// The kinds a decoded value can have.
bool IsInt32(const json& j) {
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    auto v = j.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  }
  return j.is_number_unsigned() && j.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
}

bool IsInt64(const json& j) {
  if (IsInt32(j)) return false;
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max());
  return j.is_number_integer();
}

std::string DoubleText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The text form of a value, as the number parsers below read it back.
std::string TextForm(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? "True" : "False";
  if (j.is_null()) return {};
  if (j.is_number_float()) return DoubleText(j.get<double>());
  return j.dump();
}

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Parses a whole number text (surrounding spaces and a sign allowed); nothing on failure or when
// the number does not fit T.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  text = TrimSpace(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(text.data(), end, value, std::chars_format::general);
  else
    r = std::from_chars(text.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

template <class T>
T ParseOrZero(const json& data) {
  return ParseNumber<T>(TextForm(data)).value_or(T{});
}

template <class E>
std::optional<std::vector<E>> ParseArray(const json& data) {
  json doc = data.is_array() ? data : json::parse(TextForm(data), nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return std::nullopt;
  std::vector<E> out;
  out.reserve(doc.size());
  for (const auto& item : doc) {
    if (!item.is_number()) return std::nullopt;
    if constexpr (std::is_floating_point_v<E>) {
      out.push_back(static_cast<E>(item.get<double>()));
    } else {
      if (item.is_number_float()) return std::nullopt;
      auto v = ParseNumber<E>(item.dump());
      if (!v) return std::nullopt;
      out.push_back(*v);
    }
  }
  return out;
}

template <class T>
struct IsOptionalVector : std::false_type {};
template <class E>
struct IsOptionalVector<std::optional<std::vector<E>>> : std::true_type {
  using Element = E;
};

template <class T>
T Convert(const json& data) {
  if constexpr (std::is_same_v<T, bool>) {
    return data.is_boolean() ? data.get<bool>() : false;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (data.is_string()) return data.get<std::string>();
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return data.is_string() ? data.get<std::string>() : std::string();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return IsInt32(data) ? data.get<int32_t>() : ParseOrZero<int32_t>(data);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return IsInt64(data) ? data.get<int64_t>() : ParseOrZero<int64_t>(data);
  } else if constexpr (std::is_same_v<T, double>) {
    return data.is_number_float() ? data.get<double>() : ParseOrZero<double>(data);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, uint8_t>) {
    return ParseOrZero<T>(data);
  } else {
    static_assert(IsOptionalVector<T>::value, "unsupported type for PlayerCache");
    return ParseArray<typename IsOptionalVector<T>::Element>(data);
  }
}

json ToJson(const PlayerCache::Value& value) {
  return std::visit(
      [](const auto& v) -> json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>)
          return json(nullptr);
        else
          return json(v);
      },
      value);
}

}  // namespace

bool PlayerCache::HasKey(std::string_view key) {
  return IsProtected(key) ? engine::ProtectedStore::HasKey(key) : engine::PreferenceStore::HasKey(key);
}

std::string PlayerCache::Encode(const SaveBean& bean) {
  json doc = json::object();
  doc["Data"] = ToJson(bean.Data);
  // Texts that are not valid UTF-8 keep their valid parts instead of failing the write.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

void PlayerCache::StoreInDevice(std::string_view key, const Value& value) {
  const std::string text = Encode(SaveBean{value});
  if (IsProtected(key))
    engine::ProtectedStore::Set(key, text);
  else
    engine::PreferenceStore::SetString(key, text);
}

void PlayerCache::StoreInDevice(std::string_view key, const char* value) {
  StoreInDevice(key, value ? Value(std::string(value)) : Value(nullptr));
}
void PlayerCache::StoreInDevice(std::string_view key, const std::string& value) { StoreInDevice(key, Value(value)); }
void PlayerCache::StoreInDevice(std::string_view key, std::string_view value) {
  StoreInDevice(key, Value(std::string(value)));
}
void PlayerCache::StoreInDevice(std::string_view key, const std::optional<std::string>& value) {
  StoreInDevice(key, value ? Value(*value) : Value(nullptr));
}
void PlayerCache::StoreInDevice(std::string_view key, bool value) { StoreInDevice(key, Value(value)); }
void PlayerCache::StoreInDevice(std::string_view key, int32_t value) { StoreInDevice(key, Value(value)); }
void PlayerCache::StoreInDevice(std::string_view key, int64_t value) { StoreInDevice(key, Value(value)); }
void PlayerCache::StoreInDevice(std::string_view key, double value) { StoreInDevice(key, Value(value)); }
void PlayerCache::StoreInDevice(std::string_view key, float value) {
  StoreInDevice(key, Value(static_cast<double>(value)));
}
void PlayerCache::StoreInDevice(std::string_view key, std::nullptr_t) { StoreInDevice(key, Value(nullptr)); }

template <class T>
T PlayerCache::RestoreInDevice(std::string_view key) {
  auto stored = ReadStored(key);
  if (!stored) return T{};
  if (IsProtected(key)) {
    auto decoded = DecodeEnvelope(key, *stored);
    return decoded ? Convert<T>(decoded->data) : T{};
  }
  const json* data = DecodedOnce(key, std::move(*stored));
  return data ? Convert<T>(*data) : T{};
}

template bool PlayerCache::RestoreInDevice<bool>(std::string_view);
template int32_t PlayerCache::RestoreInDevice<int32_t>(std::string_view);
template int64_t PlayerCache::RestoreInDevice<int64_t>(std::string_view);
template uint8_t PlayerCache::RestoreInDevice<uint8_t>(std::string_view);
template float PlayerCache::RestoreInDevice<float>(std::string_view);
template double PlayerCache::RestoreInDevice<double>(std::string_view);
template std::string PlayerCache::RestoreInDevice<std::string>(std::string_view);
template std::optional<std::string> PlayerCache::RestoreInDevice<std::optional<std::string>>(
    std::string_view);
template std::optional<std::vector<double>>
    PlayerCache::RestoreInDevice<std::optional<std::vector<double>>>(std::string_view);
template std::optional<std::vector<int64_t>>
    PlayerCache::RestoreInDevice<std::optional<std::vector<int64_t>>>(std::string_view);
template std::optional<std::vector<int32_t>>
    PlayerCache::RestoreInDevice<std::optional<std::vector<int32_t>>>(std::string_view);
template std::optional<std::vector<float>>
    PlayerCache::RestoreInDevice<std::optional<std::vector<float>>>(std::string_view);
template std::optional<std::vector<uint8_t>>
    PlayerCache::RestoreInDevice<std::optional<std::vector<uint8_t>>>(std::string_view);

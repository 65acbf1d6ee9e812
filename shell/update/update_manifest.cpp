/*
 * Turns manifest text into a checked UpdateManifest and back. FromJson wraps Read so that running
 * out of memory becomes an error text like other failures. Read checks the top level and passes
 * the entries one by one to ReadItem; the first failed check ends the reading, and no partly
 * filled manifest is returned. The ordered JSON type keeps members in text order, which becomes
 * the order of Items.
 */
#include "shell/update/update_manifest.h"

#include <limits>
#include <new>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "shell/host/asset_bundle_cache.h"

namespace ScriptHost {

using Json = nlohmann::ordered_json;

namespace {

// Returns false so that a check can report and leave in one statement; error may be null when the
// caller wants no reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// An integer member within [lo, hi].
template <class T>
bool ReadInteger(const Json& object, const char* key, T lo, T hi, T* out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return false;
  // Non-negative numbers are compared as uint64_t before the cast: a CRC of 4294967296 is refused
  // here instead of wrapping to 0. Only hi is tested, so lo must not be above 0.
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(hi)) return false;
    *out = static_cast<T>(v);
    return true;
  }
  const auto v = it->get<int64_t>();
  // The sign is tested before the unsigned comparison, as a negative value converted to uint64_t
  // would look huge. A Size of -1 already fails against lo.
  if (v < static_cast<int64_t>(lo) || (v >= 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(hi))) return false;
  *out = static_cast<T>(v);
  return true;
}

bool ReadItem(const std::string& key, const Json& j, UpdateItem* item, std::string* error) {
  const std::string at = "item \"" + key + "\": ";
  if (!j.is_object()) return Fail(error, at + "not an object");
  auto name = j.find("Name");
  if (name == j.end() || !name->is_string()) return Fail(error, at + "no Name text");
  item->Name = name->get<std::string>();
  if (!engine::AssetBundleCache::IsSafeName(item->Name)) return Fail(error, at + "Name is not a plain package name");
  // With the name already checked, equality makes the key a plain package name too, and ToJson can
  // use Name as the key.
  if (item->Name != key) return Fail(error, at + "Name \"" + item->Name + "\" differs from its key");
  auto hash = j.find("Hash");
  // Parsed only as a check; the item keeps the text, and GetHash parses it again on demand.
  if (hash == j.end() || !hash->is_string() || !engine::Hash128::Parse(hash->get<std::string>()))
    return Fail(error, at + "Hash is not 32 hexadecimal digits");
  item->Hash = hash->get<std::string>();
  if (!ReadInteger<uint32_t>(j, "CRC", 0, std::numeric_limits<uint32_t>::max(), &item->CRC))
    return Fail(error, at + "CRC is not an unsigned 32-bit number");
  if (!ReadInteger<int64_t>(j, "Size", 0, std::numeric_limits<int64_t>::max(), &item->Size))
    return Fail(error, at + "Size is not a number of bytes");
  return true;
}

}  // namespace

engine::Hash128 UpdateItem::GetHash() const { return engine::Hash128::Parse(Hash).value_or(engine::Hash128()); }

const UpdateItem* UpdateManifest::Find(std::string_view name) const {
  for (const UpdateItem& item : Items)
    if (item.Name == name) return &item;
  return nullptr;
}

std::optional<UpdateManifest> UpdateManifest::FromJson(std::string_view text, std::string* error) {
  try {
    return Read(text, error);
  } catch (const std::bad_alloc&) {
    // The comma expression runs Fail for its message and returns nullopt; Fail's own false is
    // dropped.
    return Fail(error, "out of memory reading the manifest"), std::nullopt;
  }
}

std::optional<UpdateManifest> UpdateManifest::Read(std::string_view text, std::string* error) {
  Json j;
  std::string why;
  if (!engine::ParseJsonText(text, j, why)) return Fail(error, "not JSON: " + why), std::nullopt;
  if (!j.is_object()) return Fail(error, "not a JSON object"), std::nullopt;
  UpdateManifest m;
  if (!ReadInteger<int32_t>(j, "Version", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                            &m.Version))
    return Fail(error, "Version is not a 32-bit integer"), std::nullopt;
  auto items = j.find("Items");
  if (items == j.end() || !items->is_object()) return Fail(error, "Items is not an object"), std::nullopt;
  for (auto it = items->begin(); it != items->end(); ++it) {
    UpdateItem item;
    if (!ReadItem(it.key(), it.value(), &item, error)) return std::nullopt;
    m.Items.push_back(std::move(item));
  }
  return m;
}

std::string UpdateManifest::ToJson() const {
  Json j;
  j["Version"] = Version;
  // Set even when there are no items, so that the text holds an empty object; Read refuses a
  // manifest whose Items is absent or not an object.
  j["Items"] = Json::object();
  for (const UpdateItem& item : Items)
    j["Items"][item.Name] = {{"Name", item.Name}, {"Hash", item.Hash}, {"CRC", item.CRC}, {"Size", item.Size}};
  return j.dump();
}

}  // namespace ScriptHost

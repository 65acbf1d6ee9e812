// The layout of an asset package file, shared by the writer (the packer) and the reader.
//
// A package is a zip file. Its entry "index.json" names the package and lists its assets in a
// stable order:
//   {"format": 1, "name": "common_p",
//    "assets": [{"name": "common_p/role", "kind": "atlas"}, ...]}
// Every asset is one more entry whose entry name is the asset's full name (package segment
// included, "common_p/role"). Entry contents by kind:
//   template  an object template (JSON tree, see engine/core/object_template.h)
//   sprite    {"size": [w, h]}
//   atlas     {"sprites": [{"name": "p0", "size": [w, h]}, ...]}
//   audio     {"length": seconds}
//   text      the text, as stored
//   bytes     the raw bytes
//   tilemap   the JSON map asset of engine/world/tile_map_asset.h
//   manifest  {"AssetBundles": {"<package>": {"Dependencies": ["<package>", ...]}, ...}}
// Asset names are looked up as the engine does: ASCII letters in any case, and "\" for "/".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class AssetKind { Template, Sprite, Atlas, Audio, Text, Bytes, TileMap, Manifest };

struct AssetBundleFormat {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kIndexEntry = "index.json";
  // Limits a reader enforces before it allocates: no package file may claim more.
  static constexpr size_t kMaxEntries = 100000;
  static constexpr uint64_t kMaxEntryBytes = 256u << 20;
  static constexpr uint64_t kMaxPackageBytes = uint64_t{1} << 30;  // all entries together

  static constexpr std::array<std::string_view, 8> kKindNames = {
      "template", "sprite", "atlas", "audio", "text", "bytes", "tilemap", "manifest"};

  // The form under which a name is looked up; two assets of one package may not share it.
  static std::string LookupKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c == '\\') c = '/';
    }
    return key;
  }

  // The kind of an asset source file of assets/ by its extension (".prefab", ".sprite", ".atlas",
  // ".audio", ".txt" and ".json", ".bytes", ".tilemap"); none for other files.
  static std::optional<AssetKind> KindOfSourceExtension(std::string_view ext) {
    static constexpr std::pair<std::string_view, AssetKind> kinds[] = {
        {".prefab", AssetKind::Template}, {".sprite", AssetKind::Sprite}, {".atlas", AssetKind::Atlas},
        {".audio", AssetKind::Audio},     {".txt", AssetKind::Text},      {".json", AssetKind::Text},
        {".bytes", AssetKind::Bytes},     {".tilemap", AssetKind::TileMap}};
    for (const auto& [e, kind] : kinds)
      if (e == ext) return kind;
    return std::nullopt;
  }

  static std::string_view KindName(AssetKind kind) { return kKindNames[static_cast<size_t>(kind)]; }
  static std::optional<AssetKind> KindFromName(std::string_view name) {
    for (size_t i = 0; i < kKindNames.size(); ++i)
      if (kKindNames[i] == name) return static_cast<AssetKind>(i);
    return std::nullopt;
  }
};

}  // namespace engine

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
  // Limits, checked by the reader before it sets anything aside and by the writer, so that a
  // build that outgrows them fails at packing rather than at loading. Each is set from what
  // the packages of this client hold, with headroom; the figures in brackets are the largest
  // of the built-in packages when the limit was set.
  //
  // Entries of one package, the index included (78: common_p and skill_p).
  static constexpr size_t kMaxEntries = 4096;
  // One asset, expanded (124 KiB: the template prefab_p/role/rolePage).
  static constexpr uint64_t kMaxEntryBytes = uint64_t{2} << 20;
  // A package other than the scripts package: its file, and its entries expanded together
  // (prefab_p: a 55 KiB file, 582 KiB expanded).
  static constexpr uint64_t kMaxDataPackageBytes = uint64_t{8} << 20;
  // Expanded bytes for one compressed byte, and the few bytes more a small entry may grow by
  // (22.5: prefab_p/role/rolePage; the logic module 3.6, with the address sanitizer 7.1).
  // Deflate itself allows 1032.
  static constexpr uint64_t kMaxExpansionRatio = 64;
  static constexpr uint64_t kExpansionSlackBytes = 4096;
  // The logic module is the one large entry ("scripts" of the scripts package). Its size is a
  // matter of how the build compiles it, so its limits go with the build: a sanitizer build's
  // instrumented module is many times a plain one's. The module is checked against its
  // signature once it is read, but it must be expanded for that, so its limit bounds memory too.
#if defined(QUORIN_INSTRUMENTED_BUILD)
  // (address and undefined-behaviour sanitizers: a 70 MiB file, 643 MiB expanded)
  static constexpr uint64_t kMaxModuleBytes = uint64_t{768} << 20;
  static constexpr uint64_t kMaxPackageBytes = uint64_t{128} << 20;
#else
  // (RelWithDebInfo: a 2.3 MiB file, 8.1 MiB expanded; a hostile module at the limit takes the
  // client to about 75 MiB at its peak, bench_hostile_package)
  static constexpr uint64_t kMaxModuleBytes = uint64_t{48} << 20;
  static constexpr uint64_t kMaxPackageBytes = uint64_t{16} << 20;
#endif
  static constexpr std::string_view kScriptsPackage = "scripts_p";
  static constexpr std::string_view kModuleEntry = "scripts_p/scripts";

  static bool IsScriptsPackage(std::string_view package) { return package == kScriptsPackage; }
  // The most bytes the entry may expand to in that package.
  static uint64_t MaxEntryBytes(std::string_view package, std::string_view entry) {
    return IsScriptsPackage(package) && entry == kModuleEntry ? kMaxModuleBytes : kMaxEntryBytes;
  }
  // The most bytes the package's file, and its entries expanded together, may hold.
  static uint64_t MaxPackageBytes(std::string_view package, bool expanded) {
    if (!IsScriptsPackage(package)) return kMaxDataPackageBytes;
    return expanded ? kMaxModuleBytes + kMaxDataPackageBytes : kMaxPackageBytes;
  }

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

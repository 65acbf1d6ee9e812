/*
 * Checks how asset packages, which are zip files with an "index.json", are written, opened and
 * read. Well-formed packages come from the shared helpers Package and PackageBytes; damaged ones
 * are made by WithEntry, which writes a zip directly, or by helpers that patch bytes of a finished
 * package. Refusal runs such bytes through both stages, opening the package and then reading its
 * assets, and returns the reason for a failure. The limit tests take their sizes from
 * AssetBundleFormat, so they follow the constants. The last test runs over the built package
 * folder and needs those files on disk.
 */
#include <zip.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/engine_log.h"
#include "shell/host/asset_bundle_format.h"
#include "shell/host/hash128.h"
#include "tests/shell/shell_fixture.h"

using engine::AssetPackage;
using engine::AssetKind;
using namespace shelltest;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  // Binary mode matters because the hash, CRC and size of these bytes are compared with the
  // manifest, and newline translation would change them. A file that cannot be opened gives an
  // empty string and no error here.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AssetBundleFormat, EveryKindRoundTripsUnderItsFullName) {
  // The blob passes its length explicitly: its first byte is NUL, so building the string from the
  // bare literal would stop there and give an empty asset. Non-ASCII names and text are included
  // to show that they come back unchanged as UTF-8.
  auto bundle = Package("mix_p", {
      {"mix_p/ui/frame", AssetKind::Sprite, SpriteJson(40, 20)},
      {"mix_p/role", AssetKind::Atlas, AtlasJson({"p0", "玩家自身"})},
      {"mix_p/喝药", AssetKind::Audio, "{\"length\": 0.5}"},
      {"mix_p/notes", AssetKind::Text, "第一行\n"},
      {"mix_p/blob", AssetKind::Bytes, std::string("\0\1\2", 3)},
      {"mix_p/map/town", AssetKind::TileMap,
       R"({"cellSize": [1, 1], "origin": [0, 0], "ground": [[0, 0], [1, 0]], "block": [[1, 0]]})"},
      {"mix_p/panel", AssetKind::Template, R"({"name": "panel", "children": [{"name": "title"}]})"},
  });
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "mix_p");
  // Names come back in the order they were added, not sorted, so the order of this list is part of
  // the check.
  EXPECT_EQ(bundle->AssetNames(),
            (std::vector<std::string>{"mix_p/ui/frame", "mix_p/role", "mix_p/喝药", "mix_p/notes", "mix_p/blob",
                                      "mix_p/map/town", "mix_p/panel"}));

  auto sprite = bundle->LoadAsset<engine::SpriteAsset>("mix_p/ui/frame");
  ASSERT_TRUE(sprite);
  // Two names are in play: the asset's own name() is the last path segment, "frame", while the
  // sprite inside keeps the full path "mix_p/ui/frame". The audio clip below differs again, as its
  // inner name is the last segment.
  EXPECT_EQ(sprite->name(), "frame");
  EXPECT_EQ(sprite->sprite->name, "mix_p/ui/frame");
  EXPECT_EQ(sprite->sprite->size.x, 40);
  auto atlas = bundle->LoadAsset<engine::SpriteSheet>("mix_p/role");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteCount(), 2);
  ASSERT_TRUE(atlas->GetSprite("玩家自身"));
  // A sprite taken from an atlas carries the full path of that atlas, and an unknown sprite name
  // gives null.
  EXPECT_EQ(atlas->GetSprite("玩家自身")->atlas, "mix_p/role");
  EXPECT_FALSE(atlas->GetSprite("p9"));
  EXPECT_FLOAT_EQ(bundle->LoadAsset<engine::SoundClipAsset>("mix_p/喝药")->clip->length, 0.5f);
  EXPECT_EQ(bundle->LoadAsset<engine::SoundClipAsset>("mix_p/喝药")->clip->name, "喝药");
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("mix_p/notes")->text(), "第一行\n");
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("mix_p/blob")->bytes, std::string("\0\1\2", 3));
  EXPECT_EQ(bundle->LoadAsset<engine::TileMapDataAsset>("mix_p/map/town")->data.block.size(), 1u);
  auto panel = bundle->LoadAsset<engine::TemplateAsset>("mix_p/panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->objectTemplate->tree()["children"][0]["name"], "title");

  // Another kind or another name gives nothing; sub-assets are the atlas's sprites.
  EXPECT_FALSE(bundle->LoadAsset<engine::SoundClipAsset>("mix_p/notes"));
  EXPECT_FALSE(bundle->LoadAsset("mix_p/missing"));
  // The atlas holds "p0" and "玩家自身", which makes 2; the atlas itself is dropped by the kind
  // filter. Over the whole package the standalone "mix_p/ui/frame" joins them, which makes 3.
  EXPECT_EQ(bundle->LoadAssetWithSubAssets("mix_p/role", engine::IsAssetOfKind<engine::SpriteAsset>).size(), 2u);
  EXPECT_EQ(bundle->LoadAllAssets(engine::IsAssetOfKind<engine::SpriteAsset>).size(), 3u);

  // After Unload the bundle object can still be called, but it answers as an empty package:
  // lookups give null and the name list is empty.
  bundle->Unload(false);
  EXPECT_FALSE(bundle->LoadAsset("mix_p/notes"));
  EXPECT_TRUE(bundle->AssetNames().empty());
}

TEST(AssetBundleFormat, SameContentGivesTheSameBytes) {
  std::vector<AssetSource> assets{{"a_p/x", AssetKind::Text, "x"}, {"a_p/y", AssetKind::Sprite, SpriteJson(1, 1)}};
  // The package is built twice from the same sources, so output that depended on a random value or
  // on an unstable iteration order would show up as a difference. UpdateManifest.txt records a
  // hash and CRC of the file bytes, which is why byte equality counts and not just equal content.
  EXPECT_EQ(PackageBytes("a_p", assets), PackageBytes("a_p", assets));
}

TEST(AssetBundleFormat, WriterRefusesBadInput) {
  struct Case {
    const char* what;
    std::vector<AssetSource> assets;
  };
  // Names are compared after folding case and turning backslashes into slashes, so "a_p/X" and
  // "A_P\\x" both become "a_p/x" and clash. "index.json" is reserved because the package's own
  // index is stored under that entry name. The sprite case shows that JSON assets are parsed when
  // the package is built, not just copied in.
  const Case cases[] = {
      {"duplicate", {{"a_p/x", AssetKind::Text, "1"}, {"a_p/x", AssetKind::Text, "2"}}},
      {"duplicate in another case", {{"a_p/X", AssetKind::Text, "1"}, {"A_P\\x", AssetKind::Text, "2"}}},
      {"empty name", {{"", AssetKind::Text, "1"}}},
      {"index name", {{"index.json", AssetKind::Text, "1"}}},
      {"bad json", {{"a_p/s", AssetKind::Sprite, "{size: }"}}},
  };
  for (const Case& c : cases) {
    engine::AssetBundleWriter w("a_p");
    // Nothing is checked after Add; the refusal is expected from Build, which must return false
    // and also fill in a reason.
    for (const auto& a : c.assets) w.Add(a.name, a.kind, a.data);
    std::string out, error;
    EXPECT_FALSE(w.Build(&out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Why the package cannot be used: the reason it is refused at load, else the first error its
// assets log when each is read; empty when it loads and every asset reads. `stage` tells which.
std::string Refusal(const std::string& bytes, std::string* stage = nullptr) {
  std::string error;
  auto bundle = AssetPackage::LoadFromBytes(bytes, &error);
  // "read" means only that the package opened. It is set before the assets are tried, so a package
  // without any fault reports "read" together with an empty reason.
  if (stage) *stage = bundle ? "read" : "load";
  if (!bundle) return error;
  std::vector<std::string> logged;
  // The sink is added after loading, so it sees just the errors logged while assets are read. It
  // holds a reference to the local `logged`, so it has to be removed before this function returns,
  // or a later log line would write to a destroyed vector.
  const int sink = engine::EngineLog::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) logged.emplace_back(line);
  });
  // The returned asset is dropped because the failure is taken from the error log. Reading goes in
  // index order, so the front of `logged` belongs to the earliest listed asset that failed.
  for (const std::string& name : bundle->AssetNames()) bundle->LoadAsset(name);
  engine::EngineLog::RemoveSink(sink);
  return logged.empty() ? std::string() : logged.front();
}

// `size` random bytes: they do not compress at all.
std::string Noise(size_t size, uint32_t seed = 1) {
  // The output of mt19937 for a given seed is fixed by the C++ standard, so the bytes are the same
  // on every run and platform. Different seeds give entries with different content.
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// `size` bytes of numbered lines: they deflate a few times over, well within the ratio.
std::string Lines(size_t size) {
  std::string out;
  for (int i = 0; out.size() < size; ++i) out += "line " + std::to_string(i) + "\n";
  out.resize(size);
  return out;
}

// A zip with a hand-made "index.json" and the given entries (deflated, or stored), for packages
// the writer would never make.
std::string WithEntry(const std::string& indexText, const std::vector<AssetSource>& raw, bool store = false) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  // zip_close gives up the archive's reference to the source. The extra reference taken here keeps
  // the buffer alive so that the finished bytes can be read back, and zip_source_free drops it at
  // the end.
  zip_source_keep(target);
  // With a last argument of 0 libzip does not take ownership of the buffer, and it reads the data
  // only in zip_close. indexText and every string in `raw` therefore have to stay alive and
  // unchanged until then.
  zip_file_add(z, "index.json", zip_source_buffer(z, indexText.data(), indexText.size(), 0), 0);
  for (const auto& a : raw) {
    const zip_int64_t at = zip_file_add(z, a.name.c_str(), zip_source_buffer(z, a.data.data(), a.data.size(), 0), 0);
    // The compression method is set per entry through the index that zip_file_add returned, so
    // "index.json" keeps the default method even when `store` is true.
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  zip_close(z);
  zip_source_open(target);
  // The size of the result is found by seeking to the end and asking for the position; the second
  // seek goes back so that the read starts at byte 0.
  zip_source_seek(target, 0, SEEK_END);
  std::string out(static_cast<size_t>(zip_source_tell(target)), '\0');
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

TEST(AssetBundleFormat, DamagedOrMalformedPackagesOrAssetsAreRefused) {
  const std::string good = PackageBytes("a_p", {{"a_p/x", AssetKind::Text, std::string(4000, 'x')}});
  std::string flipped = good;
  // XOR with a nonzero value always changes the byte, so this case can never turn into the good
  // package by chance.
  flipped[flipped.size() / 3] ^= 0x5a;
  auto idx = [](const std::string& assets) { return R"({"format": 1, "name": "a_p", "assets": )" + assets + "}"; };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one thing and keeps the rest plausible. "listed twice" has two entries in the
  // zip for its two index items, so the counts agree and the repeated name is what is wrong,
  // whereas "more assets than entries" has distinct names but one entry. "cut short" loses the end
  // of the file, where a zip keeps its directory.
  const Case cases[] = {
      {"empty", ""},
      {"not a zip", "hello"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"flipped byte", flipped},
      {"index not json", WithEntry("{", {})},
      {"index without name", WithEntry(R"({"format": 1, "assets": []})", {})},
      {"wrong format", WithEntry(R"({"format": 9, "name": "a_p", "assets": []})", {})},
      {"listed entry missing", WithEntry(idx(R"([{"name": "a_p/x", "kind": "text"}])"), {})},
      {"unknown kind", WithEntry(idx(R"([{"name": "a_p/x", "kind": "mesh"}])"), {{"a_p/x", AssetKind::Text, "1"}})},
      {"bad sprite", WithEntry(idx(R"([{"name": "a_p/x", "kind": "sprite"}])"), {{"a_p/x", AssetKind::Text, "{\"size\": [-1, 2]}"}})},
      {"bad tile map", WithEntry(idx(R"([{"name": "a_p/x", "kind": "tilemap"}])"), {{"a_p/x", AssetKind::Text, "{\"cellSize\": [1, 1], \"origin\": [0, 0], \"ground\": [[0]]}"}})},
      {"listed twice", WithEntry(idx(R"([{"name": "a_p/x", "kind": "text"}, {"name": "a_p/x", "kind": "text"}])"), {{"a_p/x", AssetKind::Text, "1"}, {"a_p/y", AssetKind::Text, "1"}})},
      {"more assets than entries", WithEntry(idx(R"([{"name": "a_p/x", "kind": "text"}, {"name": "a_p/y", "kind": "text"}])"), {{"a_p/x", AssetKind::Text, "1"}})},
      // Members of the wrong JSON type are refused, never thrown at the loader's caller.
      {"format not a number", WithEntry(R"({"format": "1", "name": "a_p", "assets": []})", {})},
      {"template fields of the wrong type", WithEntry(idx(R"([{"name": "a_p/x", "kind": "template"}])"), {{"a_p/x", AssetKind::Text, R"({"name": "x", "tag": 5, "active": "yes", "components": [{"type": 5}], "children": [5]})"}})},
      {"tile map fields of the wrong type", WithEntry(idx(R"([{"name": "a_p/x", "kind": "tilemap"}])"), {{"a_p/x", AssetKind::Text, R"({"cellSize": "a", "origin": {}, "ground": 1, "block": "b"})"}})},
      {"manifest entry of the wrong type", WithEntry(idx(R"([{"name": "a_p/x", "kind": "manifest"}])"), {{"a_p/x", AssetKind::Text, R"({"AssetBundles": {"b_p": 5, "c_p": {"Dependencies": 5}}})"}})},
      {"audio length of the wrong type", WithEntry(idx(R"([{"name": "a_p/x", "kind": "audio"}])"), {{"a_p/x", AssetKind::Text, R"({"length": "1"})"}})},
  };
  // The undamaged package has to pass first; otherwise the cases below could fail for a reason
  // unrelated to their damage.
  ASSERT_EQ(Refusal(good), "");
  // Any reason at either stage is enough here. Exact messages and stages are checked in
  // HostilePackagesAreRefusedWithAReason.
  for (const Case& c : cases) EXPECT_FALSE(Refusal(c.bytes).empty()) << c.what;
}

// The package with the uncompressed size of every entry named `entry` set to `size`, in the
// local headers and in the central directory alike.
std::string WithDeclaredSize(std::string bytes, const std::string& entry, uint32_t size) {
  // Zip numbers are little-endian: the bytes 05 00 give 5. The casts to uint8_t stop a byte of
  // 0x80 or more from being sign-extended.
  auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
  auto put32 = [&](size_t at, uint32_t v) {
    // Lowest byte first: 4001 is 0x0FA1 and is written as A1 0F 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  int patched = 0;
  // 46 is the fixed length of a central directory header and 30 that of a local one, so this bound
  // keeps the header fields read below inside the string. A name that would run past the end is no
  // problem, because compare shortens the range and reports a difference.
  for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
    const std::string_view sig(bytes.data() + at, 4);
    // The stored name length is compared as well as the text. Without it, "a_p/x" would also match
    // an entry called "a_p/x2", whose name merely begins the same way.
    if (sig == std::string_view("PK\x03\x04", 4) && bytes.compare(at + 30, entry.size(), entry) == 0 &&
        u16(at + 26) == entry.size()) {
      put32(at + 22, size);
      ++patched;
    } else if (sig == std::string_view("PK\x01\x02", 4) && bytes.compare(at + 46, entry.size(), entry) == 0 &&
               u16(at + 28) == entry.size()) {
      put32(at + 24, size);
      ++patched;
    }
  }
  // One local header and one directory record make 2. Any other count means that the entry is
  // missing or that other bytes matched too, and the case would not test what it says.
  EXPECT_EQ(patched, 2) << entry;
  return bytes;
}

// Hostile packages are refused with a reason and cost no more memory than their bytes can hold:
// sizes that an entry declares but its compressed bytes cannot hold are refused before anything
// is set aside for them, sizes that lie are found when the entry is read; numbers beyond the
// JSON reader's range and trees nested too deep are refused, never thrown or overflowing the
// stack.
TEST(AssetBundleFormat, HostilePackagesAreRefusedWithAReason) {
  const std::string good = PackageBytes("a_p", {{"a_p/x", AssetKind::Text, std::string(4000, 'x')}});
  // Writing the true size, 4000, back must change nothing, which shows that the later refusals
  // come from the wrong sizes and not from the patching.
  ASSERT_EQ(Refusal(WithDeclaredSize(good, "a_p/x", 4000)), "");
  auto idx = [](const std::string& kind) {
    return R"({"format": 1, "name": "a_p", "assets": [{"name": "a_p/x", "kind": ")" + kind + R"("}]})";
  };
  std::string deep;
  // One round opens an object and an array with 27 bytes, and the closing loop adds 2 more. With
  // the 16-byte leaf the text is 50,000 * 29 + 16 = 1,450,016 bytes, which stays below the 2 MiB
  // entry limit, so the nesting is what gets refused when the entry is stored.
  for (int i = 0; i < 50000; ++i) deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 50000; ++i) deep += "]}";
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
    const char* stage = "load";  // where it is refused
  };
  // 3999 and 4001 are one off the real 4000, close enough to pass the check at load, so the
  // mismatch appears only on reading. A double ends near 1.8e308, so 1e400 fails in the JSON
  // reader with a line number. 1e39 fits a double but not a float, which ends near 3.4e38, so the
  // sprite's own check reports it. 18446744073709551615 is the largest unsigned 64-bit value and
  // does not fit a signed one.
  const Case cases[] = {
      {"a size far beyond the compressed bytes", WithDeclaredSize(good, "a_p/x", 200u << 20),
       "a_p: entry a_p/x declares more bytes than the package holds"},
      {"a size beyond the limits", WithDeclaredSize(good, "a_p/x", 0xFFFFFFFEu),
       "a_p: entry a_p/x declares more bytes than the package holds"},
      {"a size smaller than the content", WithDeclaredSize(good, "a_p/x", 3999), "a_p: damaged entry a_p/x", "read"},
      {"a size larger than the content", WithDeclaredSize(good, "a_p/x", 4001), "a_p: damaged entry a_p/x", "read"},
      {"a template layer beyond the number range",
       WithEntry(idx("template"), {{"a_p/x", AssetKind::Text, R"({"name": "x", "layer": 1e400})"}}),
       "a_p: x: line 1: number out of range", "read"},
      {"a template nested 50000 deep", WithEntry(idx("template"), {{"a_p/x", AssetKind::Text, deep}}, true),
       "a_p: x: line 1: nested deeper than 512 levels", "read"},
      // Deflated, the same tree is a small file that expands too far.
      {"a template nested 50000 deep, deflated", WithEntry(idx("template"), {{"a_p/x", AssetKind::Text, deep}}),
       "a_p: entry a_p/x declares more bytes than the package holds"},
      {"a tile map number beyond the range",
       WithEntry(idx("tilemap"), {{"a_p/x", AssetKind::Text, R"({"origin": [0, 1e400], "ground": []})"}}),
       "a_p: a_p/x: line 1: number out of range", "read"},
      {"a tile map cell beyond 64 bits",
       WithEntry(idx("tilemap"), {{"a_p/x", AssetKind::Text, R"({"ground": [[18446744073709551615, 0]]})"}}),
       "a_p: a_p/x: ground[0]: expected [x, y] or [x, y, tile]", "read"},
      {"a sprite size beyond a float", WithEntry(idx("sprite"), {{"a_p/x", AssetKind::Text, R"({"size": [1e39, 1]})"}}),
       "a_p: a_p/x: bad sprite size", "read"},
      {"an audio length beyond the range", WithEntry(idx("audio"), {{"a_p/x", AssetKind::Text, R"({"length": 1e400})"}}),
       "a_p: a_p/x: line 1: number out of range", "read"},
      {"an index number beyond the range", WithEntry(R"({"format": 1e400, "name": "a_p", "assets": []})", {}),
       "bad package index: line 1: number out of range"},
  };
  // This keeps the deflated case meaningful: 1,450,016 bytes from fewer than 8,000 is an expansion
  // of more than 181 times.
  EXPECT_LT(WithEntry(idx("template"), {{"a_p/x", AssetKind::Text, deep}}).size(), 8000u) << "a small file";
  for (const Case& c : cases) {
    std::string stage;
    // The whole message is compared, so rewording an error in the loader means changing it here as
    // well.
    EXPECT_EQ(Refusal(c.bytes, &stage), c.error) << c.what;
    EXPECT_EQ(stage, c.stage) << c.what;
  }
}

// The package with the entry count of its end record set to `count`.
std::string WithEntryCount(std::string bytes, uint16_t count) {
  // The end record stands last in the file, so the search runs from the back; the same four bytes
  // inside earlier data would otherwise be taken for it.
  const size_t end = bytes.rfind(std::string_view("PK\x05\x06", 4));
  EXPECT_NE(end, std::string::npos);
  // The record holds the count twice, for this disk and for the whole archive. Both are set so
  // that they agree and only the number itself is wrong. 60000 is 0xEA60, stored as 60 EA.
  for (size_t at : {end + 8, end + 10}) {
    bytes[at] = static_cast<char>(count & 0xff);
    bytes[at + 1] = static_cast<char>(count >> 8);
  }
  return bytes;
}

// The package with a zip64 locator where one stands, just before the end record.
std::string WithZip64Locator(std::string bytes) {
  const size_t end = bytes.rfind(std::string_view("PK\x05\x06", 4));
  EXPECT_GE(end, 20u);
  // A zip64 locator is 20 bytes long and directly precedes the end record. Four bytes replace
  // four, so the file keeps its length and the end record does not move.
  bytes.replace(end - 20, 4, std::string_view("PK\x06\x07", 4));
  return bytes;
}

// The limits of asset_bundle_format.h, each met by a package scaled down from a hostile one:
// what a package declares beyond them is refused at load, before anything is expanded.
TEST(AssetBundleFormat, PackagesBeyondTheLimitsAreRefusedAtLoad) {
  using F = engine::AssetBundleFormat;
  auto idx = [](const std::string& package, const std::vector<std::string>& names) {
    // The list is created as an explicit array so that a call without names gives "[]" and not
    // null; the case with too many entries relies on that.
    nlohmann::json index = {{"format", 1}, {"name", package}, {"assets", nlohmann::json::array()}};
    for (const auto& n : names) index["assets"].push_back({{"name", n}, {"kind", "text"}});
    return index.dump();
  };
  // Four entries of what deflate packs tightest: the zip bomb, a thousandth of its size.
  std::vector<AssetSource> bomb;
  // Each entry is 1 MiB, below the limit for a single entry, so the refusal has to come from the
  // expansion ratio. The first entry checked, "etc_p/0", is the one named in the error.
  for (int i = 0; i < 4; ++i) bomb.push_back({"etc_p/" + std::to_string(i), AssetKind::Text, std::string(1 << 20, 'x')});
  std::vector<std::string> bombNames;
  for (const auto& b : bomb) bombNames.push_back(b.name);
  // 4,100 empty entries.
  std::vector<AssetSource> many;
  for (int i = 0; i < 4100; ++i) many.push_back({"a_p/" + std::to_string(i), AssetKind::Text, ""});
  // Five entries of 2 MiB that deflate a few times over: 10 MiB from a file of a few MB.
  std::vector<AssetSource> wide;
  std::vector<std::string> wideNames;
  for (int i = 0; i < 5; ++i) {
    // Every entry is exactly at the limit, so each is acceptable alone and only their sum, 5 * 2
    // MiB, is too much.
    wide.push_back({"a_p/" + std::to_string(i), AssetKind::Text, Lines(F::kMaxEntryBytes)});
    wideNames.push_back(wide.back().name);
  }
  // One byte over the ordinary entry limit, and random so that the ratio check is not what refuses
  // it. The same data is used twice: it is refused inside etc_p and accepted in scripts_p, so the
  // exception depends on the package as well as on the entry name.
  const std::string module = Noise(F::kMaxEntryBytes + 1);
  const std::string modulePackage = PackageBytes("scripts_p", {{"scripts_p/scripts", AssetKind::Bytes, module}});
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  // The messages also show the order of the checks. The file of repeated "P" is not a zip, yet the
  // error is about its size, so the overall size is checked before the archive is opened. The
  // limit for data packages needs the package name from the index, and its message therefore
  // starts with "a_p: ".
  const Case cases[] = {
      {"the zip bomb", WithEntry(idx("etc_p", bombNames), bomb), "etc_p: entry etc_p/0 declares more bytes than the package holds"},
      {"an entry beyond the limit", WithEntry(idx("a_p", {"a_p/x"}), {{"a_p/x", AssetKind::Text, Noise(F::kMaxEntryBytes + 1)}}),
       "a_p: entry a_p/x too large"},
      {"the module's name in another package",
       WithEntry(idx("etc_p", {"scripts_p/scripts"}), {{"scripts_p/scripts", AssetKind::Text, module}}),
       "etc_p: entry scripts_p/scripts too large"},
      {"entries beyond the limit together", WithEntry(idx("a_p", wideNames), wide),
       "a_p: entries too large together: more than " + std::to_string(F::kMaxDataPackageBytes) + " bytes"},
      {"a data package's file beyond its limit",
       WithEntry(idx("a_p", {"a_p/0", "a_p/1", "a_p/2", "a_p/3", "a_p/4"}),
                 {{"a_p/0", AssetKind::Text, Noise(F::kMaxEntryBytes, 0)}, {"a_p/1", AssetKind::Text, Noise(F::kMaxEntryBytes, 1)},
                  {"a_p/2", AssetKind::Text, Noise(F::kMaxEntryBytes, 2)}, {"a_p/3", AssetKind::Text, Noise(F::kMaxEntryBytes, 3)},
                  {"a_p/4", AssetKind::Text, Noise(F::kMaxEntryBytes, 4)}}),
       "a_p: package too large: "},
      {"a file beyond any package", std::string(F::kMaxPackageBytes + 1, 'P'), "package too large: "},
      {"too many entries", WithEntry(idx("a_p", {}), many), "package holds more than 4096 entries"},
      {"an end record claiming too many", WithEntryCount(PackageBytes("a_p", {{"a_p/x", AssetKind::Text, "x"}}), 60000),
       "package holds more than 4096 entries"},
      {"a zip64 record", WithZip64Locator(PackageBytes("a_p", {{"a_p/x", AssetKind::Text, "x"}})),
       "not a package: zip64 archives are not read"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AssetPackage::LoadFromBytes(c.bytes, &error)) << c.what;
    // Only the beginning is compared, because some messages go on with details that the cases
    // leave out.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error;
  }
  // The scripts package's module is the one entry that may be larger.
  auto scripts = AssetPackage::LoadFromBytes(modulePackage);
  ASSERT_TRUE(scripts);
  ASSERT_TRUE(scripts->LoadAsset<engine::TextAsset>("scripts_p/scripts"));
  EXPECT_EQ(scripts->LoadAsset<engine::TextAsset>("scripts_p/scripts")->bytes, module);
}

// An entry that declares a small size but holds a bomb is cut at its size when it is read: the
// package loads, that asset fails once with a logged error, and the others stay usable.
TEST(AssetBundleFormat, AssetsAreReadWhenFirstAskedForAndAFailureStaysWithItsAsset) {
  // The harness has to exist before the package is loaded, or errors logged during loading would
  // not be counted.
  harness::Harness h;
  // 8 MiB of one letter deflates to roughly 8 KB, so a declared 64 KiB is only about 8 times the
  // compressed size and passes the check at load. The false size is noticed when the entry is
  // read.
  const std::string bytes = WithDeclaredSize(
      WithEntry(R"({"format": 1, "name": "a_p", "assets": [{"name": "a_p/bomb", "kind": "text"},
                   {"name": "a_p/sprite", "kind": "sprite"}, {"name": "a_p/bad", "kind": "sprite"}]})",
                {{"a_p/bomb", AssetKind::Text, std::string(8 << 20, 'x')},
                 {"a_p/sprite", AssetKind::Sprite, SpriteJson(4, 2)},
                 {"a_p/bad", AssetKind::Sprite, "{\"size\": [-1, 2]}"}}),
      "a_p/bomb", 64 << 10);
  std::string error;
  auto bundle = AssetPackage::LoadFromBytes(bytes, &error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(h.ErrorCount(), 0) << "nothing is read at load";
  auto sprite = bundle->LoadAsset<engine::SpriteAsset>("a_p/sprite");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(bundle->LoadAsset("a_p/sprite"), sprite) << "read once, then kept";
  // The second round would log both errors again if a failed asset were tried anew, so the
  // two-line log below shows that failures are remembered too.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(bundle->LoadAsset("a_p/bomb"));
    EXPECT_FALSE(bundle->LoadAsset("a_p/bad"));
  }
  EXPECT_EQ(h.LogTexts(engine::LogLevel::Error),
            (std::vector<std::string>{"a_p: damaged entry a_p/bomb", "a_p: a_p/bad: bad sprite size"}))
      << "each failure once";
  // Failed assets are left out of LoadAllAssets without a null in their place, while AssetNames
  // still lists them.
  EXPECT_EQ(bundle->LoadAllAssets(), std::vector<engine::AssetPtr>{sprite});
  EXPECT_EQ(bundle->AssetNames().size(), 3u);
}

// The writer makes only packages the reader takes: it refuses what is beyond the limits and
// stores what would expand beyond the ratio.
TEST(AssetBundleFormat, WriterKeepsToTheReadersLimits) {
  using F = engine::AssetBundleFormat;
  // Exactly the largest size allowed, and as repetitive as possible: the first half of the test
  // shows that the limit itself is accepted, the second that one byte more is not.
  const std::string repetitive(F::kMaxEntryBytes, 'x');
  auto bundle = Package("a_p", {{"a_p/x", AssetKind::Text, repetitive}});
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(bundle->LoadAsset<engine::TextAsset>("a_p/x"));
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("a_p/x")->bytes, repetitive);
  // scripts_p is tried as well because its larger allowance belongs to the entry
  // "scripts_p/scripts" alone; "scripts_p/x" gets the ordinary limit.
  for (const std::string& package : {std::string("a_p"), std::string("scripts_p")}) {
    engine::AssetBundleWriter w(package);
    w.Add(package + "/x", AssetKind::Text, std::string(F::kMaxEntryBytes + 1, 'x'));
    std::string out, error;
    EXPECT_FALSE(w.Build(&out, &error)) << package;
    EXPECT_EQ(error, package + ": " + package + "/x is " + std::to_string(F::kMaxEntryBytes + 1) + " bytes, more than the " +
                         std::to_string(F::kMaxEntryBytes) + " a package entry may hold");
  }
}

TEST(AssetBundleFormat, ManifestListsDependenciesDeepestFirst) {
  auto bundle = Package("AssetBundles", {{"AssetBundleManifest", AssetKind::Manifest, R"({"AssetBundles": {
      "a_p": {"Dependencies": ["b_p", "c_p"]}, "b_p": {"Dependencies": ["c_p", "d_p"]},
      "c_p": {"Dependencies": []}, "d_p": {"Dependencies": ["a_p"]}}})"}});
  auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  // From a_p the walk enters b_p first. It adds c_p, then d_p, whose own dependency a_p is the
  // starting point and is skipped, and then b_p itself. The c_p listed directly under a_p is
  // already there. The cycle a_p, b_p, d_p, a_p must therefore end, and the start is not part of
  // its own result.
  EXPECT_EQ(manifest->GetAllDependencies("a_p"), (std::vector<std::string>{"c_p", "d_p", "b_p"}));
  EXPECT_EQ(manifest->GetAllDependencies("c_p"), std::vector<std::string>{});
  EXPECT_EQ(manifest->GetAllAssetBundles().size(), 4u);
}

// The build's packages: the manifest describes every file exactly, each one loads and every
// asset in it reads, within the limits of this build.
TEST(BuiltinPackages, ManifestMatchesEveryPackageFile) {
  // ordered_json keeps the items in file order. The plain json type sorts its keys, which would
  // make the order checks at the end meaningless.
  auto manifest = nlohmann::ordered_json::parse(ReadFile(BuiltinAssets() / "UpdateManifest.txt"));
  EXPECT_GE(manifest["Version"].get<int>(), 1);
  std::vector<std::string> order;
  for (const auto& [name, item] : manifest["Items"].items()) {
    order.push_back(name);
    const std::string bytes = ReadFile(BuiltinAssets() / "AssetBundles" / name);
    EXPECT_EQ(item["Name"], name);
    EXPECT_EQ(item["Hash"], engine::Hash128::Of(bytes).ToString()) << name;
    EXPECT_EQ(item["CRC"].get<uint32_t>(), engine::Crc32Of(bytes)) << name;
    EXPECT_EQ(item["Size"].get<int64_t>(), static_cast<int64_t>(bytes.size())) << name;
    std::string error;
    auto bundle = AssetPackage::LoadFromBytes(bytes, &error);
    ASSERT_TRUE(bundle) << name << ": " << error;
    EXPECT_EQ(bundle->name(), name);
    for (const auto& asset : bundle->AssetNames()) {
      // rfind with position 0 can match only at the start, so this tests for a prefix. HUResources
      // picks the package by the first path segment, so an asset without its package's name in
      // front could not be found by path.
      EXPECT_EQ(asset.rfind(name + "/", 0), 0u) << asset;
      EXPECT_TRUE(bundle->LoadAsset(asset)) << asset << " reads";
    }
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "prefab_p") << "load order of packages.json";
  auto deps = AssetPackage::LoadFile(BuiltinAssets() / "AssetBundles" / "AssetBundles");
  ASSERT_TRUE(deps);
  auto m = deps->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(m);
  // Both manifests must list the same packages in the same order, so a package added to one of
  // them alone fails here.
  EXPECT_EQ(m->GetAllAssetBundles(), order);
  EXPECT_EQ(m->GetAllDependencies("prefab_p"), (std::vector<std::string>{"common_p", "etc_p"}));
}

}  // namespace

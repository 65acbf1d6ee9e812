// The package reader and the readers of the assets in it: the index, object templates, sprites,
// atlases, audio clips, tile maps and the package manifest. A package either loads, and then
// every asset it lists is there under its name, and when it is read it is of its kind, its
// templates build (or fail with an error that leaves nothing behind) and its tile maps and
// manifest can be used, or it fails with a logged error; or the package is refused with a
// reason.
//
// Input: a mode byte, then either (bit 0 clear) the bytes of a package file, or (bit 0 set)
// the parts of a package that the target zips itself, so that mutations reach the asset
// readers past the zip's checks: the index text, then pairs of entry name and content, all
// separated by 0xFF bytes (bit 1: stored instead of deflated).
#include <zip.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_components.h"
#include "engine/world/tile_map_asset.h"
#include "engine/world/world_components.h"
#include "shell/host/asset_package.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/package/real_packages.h"

namespace {

using engine::AssetKind;

// A zip of the given entries, made without any of the writer's checks.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, bool store) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  zip_t* z = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerr) : nullptr;
  zip_error_fini(&zerr);
  if (!z) {
    if (target) zip_source_free(target);
    return {};
  }
  zip_source_keep(target);
  for (const auto& [name, data] : entries) {
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
      continue;
    }
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string out;
  if (zip_close(z) == 0 && zip_source_open(target) == 0) {
    zip_source_seek(target, 0, SEEK_END);
    out.resize(static_cast<size_t>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, out.data(), out.size());
    zip_source_close(target);
  } else {
    zip_discard(z);
  }
  zip_source_free(target);
  return out;
}

// Errors logged so far.
int& LoggedErrors() {
  static int errors = 0;
  return errors;
}

// Uses every asset of a package that loaded.
void Use(const engine::AssetPackage& bundle) {
  const std::vector<std::string> names = bundle.AssetNames();
  size_t read = 0;
  for (const std::string& name : names) {
    Fuzz::Check(bundle.Contains(name), "a listed asset is not contained: " + name);
    const int errors = LoggedErrors();
    engine::AssetPtr asset = bundle.LoadAsset(name);
    if (!asset) {
      Fuzz::Check(LoggedErrors() > errors, "an asset failed without a logged error: " + name);
      continue;
    }
    ++read;
    if (auto t = std::dynamic_pointer_cast<engine::TemplateAsset>(asset)) {
      Fuzz::Check(t->objectTemplate != nullptr, "a template asset without its template");
      std::string error;
      const int before = engine::Engine::Get().objectCount();
      engine::SceneObject* root = t->objectTemplate->Instantiate(nullptr, &error);
      if (root) engine::DestroyAtOnce(root);
      else Fuzz::Check(!error.empty(), "a template failed without a reason");
      Fuzz::Check(engine::Engine::Get().objectCount() == before, "a template left objects behind");
    } else if (auto m = std::dynamic_pointer_cast<engine::TileMapDataAsset>(asset)) {
      if (m->data.ground.size() + m->data.block.size() <= 4096) {
        engine::SceneObject* grid = engine::TileMapAsset::Build(m->data, "grid");
        engine::DestroyAtOnce(grid);
      }
    } else if (auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(asset)) {
      for (const std::string& package : manifest->GetAllAssetBundles()) {
        auto all = manifest->GetAllDependencies(package);
        Fuzz::Check(std::find(all.begin(), all.end(), package) == all.end() ||
                        !manifest->GetDirectDependencies(package).empty(),
                    "a package without dependencies depends on itself");
      }
    } else if (auto atlas = std::dynamic_pointer_cast<engine::SpriteSheet>(asset)) {
      Fuzz::Check(static_cast<size_t>(atlas->spriteCount()) == atlas->GetSprites().size(), "atlas sprite count");
    }
  }
  Fuzz::Check(bundle.LoadAllAssets().size() >= read, "fewer assets than were read");
}

void Load(const std::string& bytes) {
  std::string error;
  auto bundle = engine::AssetPackage::LoadFromBytes(bytes, &error);
  if (!bundle) {
    Fuzz::Check(!error.empty(), "a package refused without a reason");
    return;
  }
  Use(*bundle);
}

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t mode = data[0];
  const std::string_view rest = Fuzz::Text(data + 1, size - 1);
  if (!(mode & 1)) {
    Load(std::string(rest));
    return;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t sep = rest.find('\xFF', start);
    parts.emplace_back(rest.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  std::vector<std::pair<std::string, std::string>> entries{{"index.json", parts[0]}};
  for (size_t i = 1; i + 1 < parts.size() && entries.size() < 64; i += 2) entries.emplace_back(parts[i], parts[i + 1]);
  Load(Zip(entries, mode & 2));
}

void Init() {
  static engine::Engine engine;
  engine::EngineLog::AddSink([](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) ++LoggedErrors();
  });
  engine::UiComponents::Register();
  engine::WorldComponents::Register();
}

// Each real package as the writer makes it, and each of its assets in parts.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  for (const auto& [package, bytes] : FuzzAssets::RealPackageFiles()) seeds.push_back(Fuzz::Bytes(std::string(1, '\0') + bytes));
  for (const auto& [package, sources] : FuzzAssets::RealPackages()) {
    for (const FuzzAssets::Source& s : sources) {
      nlohmann::ordered_json index = {{"format", 1}, {"name", package}};
      index["assets"] = {{{"name", s.name}, {"kind", engine::AssetBundleFormat::KindName(s.kind)}}};
      const char mode = static_cast<char>(1 | (s.data.size() % 2) << 1);
      seeds.push_back(Fuzz::Bytes(std::string(1, mode) + index.dump() + '\xFF' + s.name + '\xFF' + s.data));
    }
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"1e400",         "-1e400",    "1e39",      "18446744073709551615", "-9223372036854775809", "2147483648",
          "[",             "]",         "{",         "}",                    "\"name\": \"n\", ",   "\"children\": [",
          "{\"name\": \"n\", \"children\": [", "\"components\": [", "{\"type\": \"Image\"}", "{\"type\": \"Text\"}",
          "{\"type\": \"RectNode\"}", "\"layer\": ", "\"sprites\": [", "\"size\": [", "\"ground\": [",
          "\"length\": ",  "\"Dependencies\": [", "\"kind\": \"template\"", "\"kind\": \"tilemap\"",
          "\"kind\": \"manifest\"", "\\u0000", "\"", ",", ":", "null", "-0", "\xFF", "PK\x03\x04", "PK\x01\x02"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"package", 1, Init, One, Seeds, Tokens};
  return target;
}

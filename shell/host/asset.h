// The kinds of asset an asset package holds. An asset's name is its short name, the last
// segment of its path inside the package ("role" for "common_p/role"), as the engine names
// loaded objects; a package finds its assets by full path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/ui/sprite.h"
#include "engine/world/sound_player.h"
#include "engine/world/tile_map_asset.h"

namespace engine {

class Asset : public Object {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

using AssetPtr = std::shared_ptr<Asset>;

// Tests whether an asset is of a wanted kind; `Asset` itself stands for any kind.
template <class T>
bool IsAssetOfKind(const Asset* asset) {
  return dynamic_cast<const T*>(asset) != nullptr;
}
using AssetKindTest = bool (*)(const Asset*);

// An object template; callers instantiate it with engine::Instantiate.
class TemplateAsset : public Asset {
 public:
  TemplateAsset(std::string name, std::shared_ptr<ObjectTemplate> tmpl)
      : Asset(std::move(name)), objectTemplate(std::move(tmpl)) {}
  std::shared_ptr<ObjectTemplate> objectTemplate;
};

// A single sprite or one sprite of an atlas. The engine sprite is named by the full asset path
// for a single sprite and by the entry name for an atlas sprite.
class SpriteAsset : public Asset {
 public:
  SpriteAsset(std::string name, SpritePtr s) : Asset(std::move(name)), sprite(std::move(s)) {}
  SpritePtr sprite;
};

class SpriteSheet : public Asset {
 public:
  SpriteSheet(std::string name, std::vector<std::shared_ptr<SpriteAsset>> sprites)
      : Asset(std::move(name)), sprites_(std::move(sprites)) {}
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  // The first sprite of that entry name, or null.
  SpritePtr GetSprite(std::string_view name) const;
  // Every sprite in the atlas's own order.
  std::vector<SpritePtr> GetSprites() const;
  const std::vector<std::shared_ptr<SpriteAsset>>& spriteAssets() const { return sprites_; }

 private:
  std::vector<std::shared_ptr<SpriteAsset>> sprites_;
};

// A sound clip; the engine clip is named by the asset's short name.
class SoundClipAsset : public Asset {
 public:
  SoundClipAsset(std::string name, SoundClipPtr c) : Asset(std::move(name)), clip(std::move(c)) {}
  SoundClipPtr clip;
};

// Text or raw bytes.
class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::string data) : Asset(std::move(name)), bytes(std::move(data)) {}
  const std::string& text() const { return bytes; }
  std::string bytes;
};

// A tile map read from the JSON map asset (engine/world/tile_map_asset.h).
class TileMapDataAsset : public Asset {
 public:
  TileMapDataAsset(std::string name, TileMapData map) : Asset(std::move(name)), data(std::move(map)) {}
  TileMapData data;
};

// The package manifest: which packages each package depends on.
class AssetBundleManifest : public Asset {
 public:
  AssetBundleManifest(std::string name, std::vector<std::pair<std::string, std::vector<std::string>>> deps)
      : Asset(std::move(name)), deps_(std::move(deps)) {}
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(std::string_view package) const;
  // Direct and indirect dependencies, each once, every package after the ones it depends on;
  // a dependency cycle does not loop.
  std::vector<std::string> GetAllDependencies(std::string_view package) const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> deps_;
};

}  // namespace engine

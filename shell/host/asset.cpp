/*
 * Scans the ordered lists of a sprite sheet and a package manifest, the first match winning, and
 * builds the full dependency order from a depth-first walk over the direct lookups.
 */
#include "shell/host/asset.h"

#include <algorithm>
#include <functional>

namespace engine {

SpritePtr SpriteSheet::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s->sprite->name == name) return s->sprite;
  return nullptr;
}

std::vector<SpritePtr> SpriteSheet::GetSprites() const {
  std::vector<SpritePtr> out;
  out.reserve(sprites_.size());
  for (const auto& s : sprites_) out.push_back(s->sprite);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const auto& [name, deps] : deps_) out.push_back(name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view package) const {
  for (const auto& [name, deps] : deps_)
    if (name == package) return deps;
  return {};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view package) const {
  std::vector<std::string> out;
  std::vector<std::string> visiting{std::string(package)};
  std::function<void(std::string_view)> visit = [&](std::string_view name) {
    for (const std::string& dep : GetDirectDependencies(name)) {
      if (std::find(out.begin(), out.end(), dep) != out.end()) continue;
      // visiting holds the path from the asked package down to this one, so a dependency found on
      // it closes a cycle. With a needing b and b needing a, asking for a gives just b.
      if (std::find(visiting.begin(), visiting.end(), dep) != visiting.end()) continue;
      visiting.push_back(dep);
      visit(dep);
      visiting.pop_back();
      // Added after its own dependencies: if a needs b and c, and b needs c, the result is c, b.
      out.push_back(dep);
    }
  };
  visit(package);
  return out;
}

}  // namespace engine

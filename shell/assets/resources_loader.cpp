/*
 * Serves sprites, sounds and object templates by path, reading through the Load template, which
 * asks the package registry only when its own cache has no entry. Sorted atlas sprites live in a
 * second cache. Sorting wraps each element in a pooled SrcBean carrying the number from its name,
 * orders the wrappers, then gives them back. InstallResolvers connects the engine's and the
 * foundation's name lookups to the same cache.
 */
#include "shell/assets/resources_loader.h"

#include <limits>

#include "config/config_manager.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"
#include "foundation/shell_doors.h"
#include "tables/items/item.h"

namespace ScriptHost {

using engine::EngineLog;

// Free beans, reused oldest first. A bean is owned either by this queue or by lent(), never by
// both.
std::deque<std::unique_ptr<SrcBean>>& SrcBean::pool() {
  static std::deque<std::unique_ptr<SrcBean>> free;
  return free;
}

// Owns the beans that callers hold as raw pointers. When the vector grows only the unique_ptrs
// move, so those pointers stay valid until Return.
std::vector<std::unique_ptr<SrcBean>>& SrcBean::lent() {
  static std::vector<std::unique_ptr<SrcBean>> out;
  return out;
}

SrcBean* SrcBean::ReadOne(std::shared_ptr<const void> obj, int32_t nameNum) {
  std::unique_ptr<SrcBean> bean;
  if (!pool().empty()) {
    bean = std::move(pool().front());
    pool().pop_front();
  } else {
    bean = std::make_unique<SrcBean>();
  }
  bean->obj = std::move(obj);
  bean->nameNum = nameNum;
  lent().push_back(std::move(bean));
  return lent().back().get();
}

// A pointer that is not currently lent is ignored, so returning a bean twice in a row does nothing
// the second time.
void SrcBean::Return(SrcBean* bean) {
  auto& out = lent();
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].get() != bean) continue;
    // Drops the reference now; otherwise an idle bean in the pool would keep its asset alive.
    bean->obj.reset();
    bean->nameNum = 0;
    pool().push_back(std::move(out[i]));
    // Fills the emptied slot with the last entry instead of shifting the rest, since the order of
    // lent beans does not matter.
    out[i] = std::move(out.back());
    out.pop_back();
    return;
  }
}

size_t SrcBean::PoolSize() { return pool().size(); }

// Load and LoadAll share these keys, and an entry holds either one asset or one typed array.
// Whichever is stored first for a path decides what later calls of both can get.
std::map<std::string, ResourcesLoader::Cached>& ResourcesLoader::prefabsCache() {
  static std::map<std::string, Cached> cache;
  return cache;
}

// Kept apart from prefabsCache so that one path can have its sheet there and its sorted sprites
// here.
std::map<std::string, std::shared_ptr<const std::vector<engine::SpritePtr>>>& ResourcesLoader::atlasMap() {
  static std::map<std::string, std::shared_ptr<const std::vector<engine::SpritePtr>>> map;
  return map;
}

// Digits are joined across gaps: "frame_12" gives 12, and "a1_b2" also gives 12.
int32_t ResourcesLoader::FindNameNumber(std::string_view name) {
  int64_t value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never exceeds the 32-bit maximum before the next
    // multiplication and the 64-bit sum cannot overflow.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

void ResourcesLoader::BubbleSort(std::vector<SrcBean*>& beans) {
  for (size_t pass = 0; pass < beans.size(); ++pass) {
    bool swapped = false;
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < beans.size(); ++i) {
      // The strict test leaves equal numbers in their original order. For 3, 1, 2 the first pass
      // gives 1, 2, 3 and the second swaps nothing, which ends the sort.
      if (beans[i + 1]->CompareTo(*beans[i]) < 0) {
        std::swap(beans[i], beans[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

std::shared_ptr<const std::vector<engine::SpritePtr>> ResourcesLoader::LoadAtlas(
    const std::string& path, const std::function<void(std::shared_ptr<const std::vector<engine::SpritePtr>>)>& callback,
    bool /*store*/) {
  std::shared_ptr<const std::vector<engine::SpritePtr>> sprites;
  if (auto it = atlasMap().find(path); it != atlasMap().end()) {
    sprites = it->second;
  } else {
    // Not stored, as only the sorted list is kept; a sheet already cached by LoadAtlasSprite is
    // still used. A failure is not remembered either, so the next call tries again, and the
    // callback does not run.
    auto atlas = Load<engine::SpriteSheet>(path, {}, false);
    if (!atlas) {
      EngineLog::LogError("图集资源不存在" + path);
      return nullptr;
    }
    sprites = std::make_shared<const std::vector<engine::SpritePtr>>(SortByNameNum(atlas->GetSprites()));
    // Stored before the callback runs, so a callback asking for the same atlas gets this list.
    atlasMap()[path] = sprites;
  }
  if (callback) callback(sprites);
  return sprites;
}

engine::SpritePtr ResourcesLoader::LoadAtlasSprite(const std::string& path, std::string_view spriteName) {
  // Caches the whole sheet, so further sprites of the same atlas need only the lookup by name.
  auto atlas = Load<engine::SpriteSheet>(path, {}, true);
  if (!atlas) {
    EngineLog::LogWarning(path + " not found in resource");
    return nullptr;
  }
  return atlas->GetSprite(spriteName);
}

engine::SpritePtr ResourcesLoader::GetRoleFrameImage(std::string_view spriteName) {
  return LoadAtlasSprite(std::string(kRoleAtlas), spriteName);
}

engine::SpritePtr ResourcesLoader::LoadItemImg(int32_t itemId) {
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId);
  if (!row) return nullptr;
  return LoadAtlasSprite(std::string(kItemAtlas), row->Looks);
}

engine::SoundClipPtr ResourcesLoader::GetSound(const std::string& shortPath,
                                               const std::function<void(engine::SoundClipPtr)>& callback) {
  std::function<void(Ptr<engine::SoundClipAsset>)> call;
  // Capturing by reference is sound because Load runs the callback before it returns and does not
  // keep it. Without a callback, call stays empty and Load skips it.
  if (callback) call = [&callback](Ptr<engine::SoundClipAsset> a) { callback(a ? a->clip : nullptr); };
  auto asset = Load<engine::SoundClipAsset>(std::string(kSoundRoot) + shortPath, call, true);
  return asset ? asset->clip : nullptr;
}

std::shared_ptr<engine::ObjectTemplate> ResourcesLoader::LoadPrefab(const std::string& shortPath) {
  auto prefab = Load<engine::TemplateAsset>(std::string(kPrefabRoot) + shortPath, {}, true);
  if (!prefab) {
    EngineLog::LogError("prefab not found in ：" + shortPath);
    return nullptr;
  }
  return prefab->objectTemplate;
}

std::shared_ptr<engine::ObjectTemplate> ResourcesLoader::LoadPrefab(
    const std::string& shortPath, const std::function<void(std::shared_ptr<engine::ObjectTemplate>)>& callback,
    bool store) {
  // With store false the cache is still read, but a newly loaded template is not added to it.
  auto prefab = Load<engine::TemplateAsset>(std::string(kPrefabRoot) + shortPath, {}, store);
  if (!prefab) {
    EngineLog::LogWarning("Not Found Prefab " + shortPath);
    if (callback) callback(nullptr);
    return nullptr;
  }
  if (callback) callback(prefab->objectTemplate);
  return prefab->objectTemplate;
}

void ResourcesLoader::InstallShellDoors() {
  // Red dots, lock marks and the click sound of the foundation come from this cache.
  ShellDoors::loadSprite.Set([](std::string_view path) -> engine::SpritePtr {
    // Misses are not cached, so each request for an unknown path asks the registry again and logs
    // again before falling back to the bare sprite.
    if (auto asset = Load<engine::SpriteAsset>(std::string(path))) return asset->sprite;
    return engine::Sprite::Make(std::string(path));
  });
  ShellDoors::loadClip.Set([](std::string_view path) -> engine::SoundClipPtr {
    if (auto asset = Load<engine::SoundClipAsset>(std::string(path))) return asset->clip;
    return engine::SoundClip::Make(std::string(path), 0);
  });
  // Set by the parts of the shell that own them, once they exist:
  //   ShellDoors::showMask, ShellDoors::endMask - the tips manager's input-blocking mask;
  //   ShellDoors::onPress                       - the long-press button.
  // Until then the foundation shows no mask and refuses long presses with a logged error.
}

void ResourcesLoader::InstallResolvers() {
  InstallShellDoors();
  // The resolvers capture nothing and reach the cache through static functions, so they can be
  // called at any later time.
  engine::UiComponents::SetSpriteResolver([](std::string_view name) -> engine::SpritePtr {
    if (auto asset = Load<engine::SpriteAsset>(std::string(name))) return asset->sprite;
    return engine::Sprite::Make(std::string(name));
  });
  engine::WorldComponents::SetClipResolver([](std::string_view name) -> engine::SoundClipPtr {
    if (auto asset = Load<engine::SoundClipAsset>(std::string(name))) return asset->clip;
    return engine::SoundClip::Make(std::string(name), 0);
  });
}

std::shared_ptr<engine::ObjectTemplate> ResourcesLoader::getItemSlotPrefab() {
  // LoadPrefab adds the prefab root, so the full path is "prefab_p/item/itemSlot"; the template is
  // cached after the first successful call.
  return LoadPrefab(std::string(kItemSlot));
}

}  // namespace ScriptHost

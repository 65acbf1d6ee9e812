// The game logic's way to reach assets by package path ("common_p/skillIcon/empty"): a
// process-wide cache by path over the package registry, short paths for the common folders,
// and sprite sets ordered by the number in each sprite's name (frames 1 to 12 come out in
// frame order, not text order). Entries are never evicted: a cached path keeps answering with
// the same asset even after its package was replaced. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "shell/assets/hu_resources.h"
#include "engine/core/engine_log.h"

namespace ScriptHost {

// Wrapper of one element being ordered by its name number, taken from and given back to a
// pool so that repeated orderings allocate no wrappers.
class SrcBean {
 public:
  std::shared_ptr<const void> obj;
  int32_t nameNum = 0;

  // 1 when this number is greater, -1 when smaller, 0 when equal.
  int CompareTo(const SrcBean& other) const { return nameNum > other.nameNum ? 1 : nameNum < other.nameNum ? -1 : 0; }

  static SrcBean* ReadOne(std::shared_ptr<const void> obj, int32_t nameNum);
  // Clears the bean and queues it for reuse.
  static void Return(SrcBean* bean);
  static size_t PoolSize();

 private:
  static std::deque<std::unique_ptr<SrcBean>>& pool();
  static std::vector<std::unique_ptr<SrcBean>>& lent();
};

class ResourcesLoader {
 public:
  template <class T>
  using Ptr = std::shared_ptr<T>;
  template <class T>
  using Array = std::shared_ptr<const std::vector<Ptr<T>>>;

  static constexpr std::string_view kPrefabRoot = "prefab_p/";
  static constexpr std::string_view kSoundRoot = "sound_p/";
  static constexpr std::string_view kItemAtlas = "item_p/item";
  static constexpr std::string_view kRoleAtlas = "common_p/role";
  static constexpr std::string_view kItemSlot = "item/itemSlot";

  // One asset by full path. A cached entry of another kind gives null (and the callback still
  // runs with null); a path the registry cannot find logs "can not find resources ->" + path,
  // gives null and runs no callback.
  template <class T>
  static Ptr<T> Load(const std::string& path, const std::function<void(Ptr<T>)>& callback = {}, bool store = true) {
    Ptr<T> result;
    if (auto it = prefabsCache().find(path); it != prefabsCache().end()) {
      if (auto* one = std::get_if<engine::AssetPtr>(&it->second)) result = std::dynamic_pointer_cast<T>(*one);
    } else {
      Ptr<T> loaded = HUResources::Load<T>(path);
      if (!loaded) {
        engine::EngineLog::LogWarning("can not find resources ->" + path);
        return nullptr;
      }
      if (store) prefabsCache()[path] = engine::AssetPtr(loaded);
      result = std::move(loaded);
    }
    if (callback) callback(result);
    return result;
  }

  // Every asset of kind T under the path (the registry's typed load-all), in name-number order
  // when sort is set. Null (with the warning) when the registry finds nothing or an empty set;
  // a cached entry that is not an array of T gives null.
  template <class T>
  static Array<T> LoadAll(const std::string& path, bool sort = false, bool store = true) {
    if (auto it = prefabsCache().find(path); it != prefabsCache().end()) {
      auto* many = std::get_if<CachedArray>(&it->second);
      if (!many || many->type != std::type_index(typeid(T))) return nullptr;
      return std::static_pointer_cast<const std::vector<Ptr<T>>>(many->items);
    }
    auto found = HUResources::LoadAll<T>(path);
    if (!found || found->empty()) {
      engine::EngineLog::LogWarning("can not find resources ->" + path);
      return nullptr;
    }
    auto array = std::make_shared<std::vector<Ptr<T>>>(sort ? SortByNameNum(*found) : std::move(*found));
    if (store) prefabsCache()[path] = CachedArray{std::type_index(typeid(T)), array};
    return array;
  }
  template <class T>
  static bool LoadAll(const std::string& path, const std::function<void(Array<T>)>& callback, bool sort = false,
                      bool store = true) {
    Array<T> array = LoadAll<T>(path, sort, store);
    if (!array) return false;
    if (callback) callback(array);
    return true;
  }

  // All sprites of an atlas in name-number order, kept by path; the callback runs on every
  // call that finds the atlas. store is not consulted.
  static std::shared_ptr<const std::vector<engine::SpritePtr>> LoadAtlas(
      const std::string& path,
      const std::function<void(std::shared_ptr<const std::vector<engine::SpritePtr>>)>& callback = {},
      bool store = true);
  static engine::SpritePtr LoadAtlasSprite(const std::string& path, std::string_view spriteName);
  static engine::SpritePtr GetRoleFrameImage(std::string_view spriteName);
  // The sprite named by the item row's Looks in the item atlas; null without a row.
  static engine::SpritePtr LoadItemImg(int32_t itemId);
  // The clip "sound_p/" + short path; the callback gets it when found.
  static engine::SoundClipPtr GetSound(const std::string& shortPath,
                                       const std::function<void(engine::SoundClipPtr)>& callback = {});
  // The object template "prefab_p/" + short path; null with an error when missing.
  static std::shared_ptr<engine::ObjectTemplate> LoadPrefab(const std::string& shortPath);
  // The same with a callback (given the template, or null when missing, with a warning).
  static std::shared_ptr<engine::ObjectTemplate> LoadPrefab(
      const std::string& shortPath, const std::function<void(std::shared_ptr<engine::ObjectTemplate>)>& callback,
      bool store);
  static std::shared_ptr<engine::ObjectTemplate> getItemSlotPrefab();

  // Sets the cache up for the running shell: the "sprite" and "clip" names of object templates
  // resolve through this cache, as full package paths (a name it cannot find keeps a bare sprite
  // or clip of that name), and so do the foundation's sprites and clips (InstallShellDoors).
  static void InstallResolvers();
  // Points the foundation's asset doors (ShellDoors::loadSprite, ShellDoors::loadClip) at this
  // cache. The mask and long-press doors are left to their owners.
  static void InstallShellDoors();

  // The decimal digits of a name, in order, read as one number (0 without digits; a number
  // beyond the 32-bit range counts as the largest one).
  static int32_t FindNameNumber(std::string_view name);

  // Orders by name number (stable bubble sort over pooled wrappers); null entries count 0.
  template <class P>
  static std::vector<P> SortByNameNum(const std::vector<P>& items) {
    std::vector<SrcBean*> beans;
    beans.reserve(items.size());
    for (const P& item : items)
      beans.push_back(SrcBean::ReadOne(item, item ? FindNameNumber(NameOf(*item)) : 0));
    BubbleSort(beans);
    std::vector<P> out;
    out.reserve(items.size());
    for (SrcBean* b : beans) {
      using Element = typename P::element_type;
      out.push_back(std::const_pointer_cast<Element>(std::static_pointer_cast<const Element>(b->obj)));
      SrcBean::Return(b);
    }
    return out;
  }

 private:
  struct CachedArray {
    std::type_index type;
    std::shared_ptr<const void> items;
  };
  using Cached = std::variant<engine::AssetPtr, CachedArray>;
  static std::map<std::string, Cached>& prefabsCache();
  static std::map<std::string, std::shared_ptr<const std::vector<engine::SpritePtr>>>& atlasMap();

  static const std::string& NameOf(const engine::Asset& a) { return a.name(); }
  static const std::string& NameOf(const engine::Sprite& s) { return s.name; }
  static void BubbleSort(std::vector<SrcBean*>& beans);
};

}  // namespace ScriptHost

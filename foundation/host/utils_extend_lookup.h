// Child walks, list-row reuse and safe lookups of UtilsExtend. Main thread only.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace UtilsExtend {

// The node's component T, added to its object when it has none.
template <class T>
T* TryFindComponent(engine::Transform* obj) {
  if (auto* c = obj->sceneObject()->GetComponent<T>()) return c;
  return obj->sceneObject()->AddComponent<T>();
}

// The first root object of the active scene with that name, or null.
engine::SceneObject* GetRootObjInScene(std::string_view name);

// Calls func on the direct children in order until it returns false.
void AllChild(engine::Transform* parent, const std::function<bool(engine::Transform*)>& func);
// Destroys (at the end of the frame) or deactivates every direct child; the child count
// afterwards, which still counts children being destroyed.
int CloseAllChild(engine::Transform* partent, bool destory);
// Depth first: each child after its own descendants; a false answer ends the siblings that
// follow at its level only. The child count is read again after every child.
void FindAllChild(engine::Transform* father, const std::function<bool(engine::Transform*)>& action);
void FindAllChild(engine::SceneObject* father, const std::function<bool(engine::Transform*)>& action);
// Walks the descendants of every root object of the active scene (the roots themselves are not
// visited); stops after a root whose walk ended on a false answer, or gave none.
void GetAllChildInScene(const std::function<bool(engine::Transform*)>& call);

// Row reuse under a list node: at index 0 every child is deactivated first; child `index` is
// reused and activated when there is one, otherwise a copy of the template is placed under
// content (keeping its local placement and its own active state); dosomething gets the row.
// Returns index + 1 for the next call. A new row without a template throws
// std::invalid_argument.
int ReloadViewListWithOldChild(engine::Transform* content, int index, engine::Transform* prefab,
                               const std::function<void(engine::Transform*)>& dosomething);
// The same with content's first child as the template; throws std::out_of_range when content
// has no child.
int ReloadViewListWithOldChild(engine::Transform* content, int index,
                               const std::function<void(engine::Transform*)>& dosomething);

// The value under key, or the empty value of the value type (0, null) when absent.
template <class Map, class Key>
const typename Map::mapped_type& GetValue(const Map& map, const Key& key) {
  static const typename Map::mapped_type empty{};
  auto it = map.find(key);
  return it == map.end() ? empty : it->second;
}

// The number of elements, counted by enumeration.
template <class Seq>
int Count(const Seq& col) {
  return static_cast<int>(std::distance(std::begin(col), std::end(col)));
}

// Every element converted to the target type in order: pointers and shared pointers by dynamic
// cast (an empty element stays empty, one of another type throws std::bad_cast), other values
// by conversion.
template <class Target, class Seq>
std::vector<Target> ToTypeList(const Seq& list) {
  std::vector<Target> out;
  out.reserve(static_cast<size_t>(Count(list)));
  for (const auto& e : list) {
    using E = std::remove_cvref_t<decltype(e)>;
    if constexpr (std::is_pointer_v<Target> && std::is_pointer_v<E>) {
      auto* t = dynamic_cast<Target>(e);
      if (e && !t) throw std::bad_cast();
      out.push_back(t);
    } else if constexpr (requires { std::dynamic_pointer_cast<typename Target::element_type>(e); }) {
      auto t = std::dynamic_pointer_cast<typename Target::element_type>(e);
      if (e && !t) throw std::bad_cast();
      out.push_back(std::move(t));
    } else {
      out.push_back(static_cast<Target>(e));
    }
  }
  return out;
}

}  // namespace UtilsExtend

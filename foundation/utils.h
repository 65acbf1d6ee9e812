// Utils of the logic module: the time constants again, path lookups that name a broken path in
// the log, enumeration names, long-press binding and button removal, and the JSON doors.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_json.h"

// The member names of an enumeration for StringConvertToEnum: specialise with a static
// `members` array of (name, value) pairs.
template <class T>
struct EnumNames;

namespace Utils {

// The time constants, the same as UtilsExtend's.
using UtilsExtend::OneDayMills;
using UtilsExtend::OneDaySec;
using UtilsExtend::OneHourMills;
using UtilsExtend::OneHourSec;
using UtilsExtend::OneMinMills;
using UtilsExtend::OneMinSec;

namespace detail {
void LogMissingChild(const engine::Transform* transform, std::string_view path);
template <class T>
T* ComponentOf(engine::Transform* child) {
  if constexpr (std::is_base_of_v<engine::Transform, T>) return dynamic_cast<T*>(child);
  else return child->sceneObject()->GetComponent<T>();
}
}  // namespace detail

// The component T of the child at path (relative, "a/b/c"); a missing child is logged with
// the path and the parent's name and gives null.
template <class T>
T* Find(engine::Transform* transform, std::string_view path) {
  engine::Transform* child = transform->Find(path);
  if (!child) {
    detail::LogMissingChild(transform, path);
    return nullptr;
  }
  return detail::ComponentOf<T>(child);
}

// The same from a scene object; a missing child throws std::out_of_range naming the path.
template <class T>
T* Find(engine::SceneObject* obj, std::string_view path) {
  engine::Transform* child = obj->transform()->Find(path);
  if (!child) throw std::out_of_range(std::string(path) + " of parent " + obj->name + " not found");
  return detail::ComponentOf<T>(child);
}

// The child node at path, or null.
engine::Transform* Find(engine::SceneObject* obj, std::string_view path);

// The root object "Canvas" of the active scene, or null.
engine::SceneObject* GetCanvas();

// The member of T with that name (exact case); a decimal number is read as the value. Other
// text throws std::invalid_argument.
template <class T>
T StringConvertToEnum(std::string_view name) {
  for (const auto& [member, value] : EnumNames<T>::members)
    if (member == name) return value;
  std::underlying_type_t<T> number{};
  std::string_view digits = name;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (!digits.empty() && ec == std::errc() && ptr == digits.data() + digits.size()) return static_cast<T>(number);
  throw std::invalid_argument("no member named " + std::string(name));
}

// Long-press repetition through the long-press button component of the interface framework:
// call runs when the press starts and then whenever more than gap ms have passed. Returns the
// component (null, with a logged error, while no framework has set the door).
engine::Component* OnPress(engine::Transform* obj, std::function<void()> call, int gap);
// Removes the node's button component, if it has one.
void ButtonUnset(engine::Transform* obj);

template <class T>
std::string EncodeObject(const T& obj) {
  return UtilsExtend::EncodeObject(obj);
}
template <class T>
T DecodeJson(std::string_view json) {
  return UtilsExtend::DecodeJson<T>(json);
}

}  // namespace Utils

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/serializer/i_serializable.h"
#include "protocol/serializer/nullable_string.h"
#include "protocol/serializer/ordered_map.h"

namespace Serializer {

// The C++ types that stand for the type words of a record field:
//   bool, uint8_t (byte), int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double,
//   NullableString (string), an enum class with a 32-bit underlying type, std::shared_ptr<R> of a
//   record R (nullable nested record), std::vector<T> (list and array), OrderedMap<K, V> (map).
// std::string is accepted as a map key (keys are never null).

template <class T>
struct IsRecordPtr : std::false_type {};
template <class R>
struct IsRecordPtr<std::shared_ptr<R>> : std::is_base_of<ISerializable, R> {};

template <class T>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<OrderedMap<K, V>> : std::true_type {};

template <class T>
inline constexpr bool kIsNumber = std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
                                  std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
                                  std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> ||
                                  std::is_same_v<T, uint64_t> || std::is_same_v<T, float> ||
                                  std::is_same_v<T, double>;

template <class T>
inline constexpr bool kIsText = std::is_same_v<T, NullableString> || std::is_same_v<T, std::string>;

// Fewest bytes one raw value of T takes on the wire: lets the reader refuse a count that the
// bytes left cannot hold before it allocates anything.
template <class T>
constexpr uint64_t MinWireSize() {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t>) return 1;
  else if constexpr (std::is_enum_v<T>) return 4;
  else if constexpr (kIsNumber<T>) return sizeof(T);
  else if constexpr (IsMap<T>::value) return 1;
  else return 1;  // text, record, list: at least one varint byte
}

// A field holding its default is left out of the body.
template <class T>
bool IsAbsent(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return !v;
  else if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(v) == 0;
  else if constexpr (kIsNumber<T>) return v == 0;
  else if constexpr (std::is_same_v<T, NullableString>) return !v.IsNull() && v.empty();  // null is sent
  else if constexpr (std::is_same_v<T, std::string>) return v.empty();
  else if constexpr (IsRecordPtr<T>::value) return v == nullptr;
  else if constexpr (IsList<T>::value || IsMap<T>::value) return v.empty();
  else static_assert(sizeof(T) == 0, "type is not a protocol field type");
}

}  // namespace Serializer

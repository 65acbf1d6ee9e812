#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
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

// Bytes of a field that is stored as one fixed-width number (bool, byte, numbers, enums); 0 for
// texts, records, lists and maps, whose size depends on the value.
template <class T>
constexpr uint64_t FixedWireWidth() {
  if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T> || kIsNumber<T>) return MinWireSize<T>();
  else return 0;
}

// Fixed-width numbers of a body in the host's order and back: a byte swap only where the two
// orders differ (the bodies are little-endian, as are the hosts the client runs on).
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian hosts are not supported");
template <class U>
constexpr U ByteSwap(U v) {
  static_assert(std::is_unsigned_v<U>);
  if constexpr (sizeof(U) == 1) return v;
  else if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
  else if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
  else return __builtin_bswap64(v);
}
template <class U>
constexpr U ToLittleEndian(U v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  else return ByteSwap(v);
}
template <class U>
constexpr U ToBigEndian(U v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  else return ByteSwap(v);
}

// Bytes of a varint of `v`: seven bits per byte, at most eight.
constexpr int VarintSize(uint64_t v) {
  if (v < (uint64_t{1} << 7)) return 1;
  const int bits = 64 - std::countl_zero(v);
  const int n = (bits + 6) / 7;
  return n < 8 ? n : 8;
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

// Whether a field holds what the reader gives it when it is absent (T{}): zero, false, a null
// text or record, an empty collection.
template <class T>
bool HoldsAbsentValue(const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::bit_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>(v) == 0;  // not -0
  } else if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T> || kIsNumber<T>) {
    return v == T{};
  } else if constexpr (std::is_same_v<T, NullableString>) {
    return v.IsNull();
  } else if constexpr (IsRecordPtr<T>::value) {
    return v == nullptr;
  } else {
    return v.empty();  // std::string, lists, maps
  }
}

// Sum of two sizes, unknown if either is.
constexpr uint64_t AddWireSize(uint64_t a, uint64_t b) {
  return a == ISerializable::kUnknownSize || b == ISerializable::kUnknownSize ? ISerializable::kUnknownSize
                                                                              : a + b;
}

// Bytes of one raw value of T (no presence bit), as BinaryWriter::WriteRaw writes it.
template <class T>
uint64_t RawWireSize(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t>) {
    return 1;
  } else if constexpr (std::is_enum_v<T>) {
    return 4;
  } else if constexpr (kIsNumber<T>) {
    return sizeof(T);
  } else if constexpr (kIsText<T>) {
    return static_cast<uint64_t>(VarintSize(v.size())) + v.size();
  } else if constexpr (IsRecordPtr<T>::value) {
    return v ? v->WireSize() : 1;
  } else if constexpr (IsList<T>::value) {
    using E = typename T::value_type;
    const uint64_t head = static_cast<uint64_t>(VarintSize(v.size()));
    if constexpr (std::is_same_v<E, bool> || std::is_enum_v<E> || kIsNumber<E>) {
      return head + v.size() * MinWireSize<E>();
    } else {
      uint64_t size = head;
      for (const E& e : v) size = AddWireSize(size, RawWireSize(e));
      return size;
    }
  } else if constexpr (IsMap<T>::value) {
    uint64_t size = static_cast<uint64_t>(VarintSize(v.size()));
    for (const auto& [k, e] : v) size = AddWireSize(size, AddWireSize(RawWireSize(k), RawWireSize(e)));
    return size;
  } else {
    static_assert(sizeof(T) == 0, "type is not a protocol field type");
  }
}

// Bytes of a whole record with these fields: its header and the present fields.
template <class T>
[[gnu::always_inline]] inline void AddFieldWireSize(const T& f, uint64_t bit, uint64_t& mask, uint64_t& size,
                                                    bool& unknown) {
  if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T> || kIsNumber<T>) {
    const bool present = !IsAbsent(f);  // branch-free: a fixed width
    mask |= present ? bit : 0;
    size += present ? MinWireSize<T>() : 0;
  } else {
    if (IsAbsent(f)) return;
    mask |= bit;
    const uint64_t part = RawWireSize(f);
    if (part == ISerializable::kUnknownSize) unknown = true;
    else size += part;
  }
}
template <class Tuple, size_t... I>
[[gnu::always_inline]] inline uint64_t RecordWireSizeOf(const Tuple& fields, std::index_sequence<I...>) {
  uint64_t mask = 0, size = 0;
  bool unknown = false;
  (AddFieldWireSize(std::get<I>(fields), uint64_t{1} << I, mask, size, unknown), ...);
  if (unknown) return ISerializable::kUnknownSize;
  return static_cast<uint64_t>(VarintSize((mask << 1) | 1)) + size;
}
template <class Tuple>
[[gnu::always_inline]] inline uint64_t RecordWireSize(const Tuple& fields) {
  return RecordWireSizeOf(fields, std::make_index_sequence<std::tuple_size_v<Tuple>>());
}

}  // namespace Serializer

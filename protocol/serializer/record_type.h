#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "protocol/serializer/record.h"

namespace Serializer {

// What is known of a record class at run time: its name and field count, how to make one, how
// to compare two deeply, and how to give every field a present value. The message registry keys
// its classes by these, and the generic round-trip and fuzz checks walk them.
struct RecordType {
  const char* name;  // "LogicSer::Position"
  size_t fieldCount;
  std::shared_ptr<ISerializable> (*create)();
  // Deep equality of two records of this class.
  bool (*equal)(const ISerializable& a, const ISerializable& b);
  // Gives every field of `record` (of this class) a value that is sent: numbers and enums
  // non-zero, texts non-empty, nested records made and filled, two elements per collection.
  // `seed` varies the values.
  void (*fill)(ISerializable& record, uint64_t seed);
};

template <class T>
bool DeepEqual(const T& a, const T& b);

template <class Tuple>
bool FieldsEqual(const Tuple& a, const Tuple& b) {
  return std::apply(
      [&](const auto&... fa) {
        return std::apply([&](const auto&... fb) { return (DeepEqual(fa, fb) && ...); }, b);
      },
      a);
}

template <class T>
bool DeepEqual(const T& a, const T& b) {
  if constexpr (IsRecordPtr<T>::value) {
    if (!a || !b) return !a && !b;
    return FieldsEqual(a->Fields(), b->Fields());
  } else if constexpr (IsList<T>::value) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!DeepEqual(a[i], b[i])) return false;
    return true;
  } else if constexpr (IsMap<T>::value) {
    if (a.size() != b.size()) return false;
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
      if (!(ia->first == ib->first) || !DeepEqual(ia->second, ib->second)) return false;
    return true;
  } else if constexpr (std::is_base_of_v<ISerializable, T>) {
    return FieldsEqual(a.Fields(), b.Fields());
  } else {
    return a == b;
  }
}

template <class T>
void FillSample(T& v, uint64_t& seed, int depth);

template <class R>
void FillRecord(R& record, uint64_t& seed, int depth) {
  std::apply([&](auto&... f) { (FillSample(f, seed, depth), ...); }, record.Fields());
}

template <class T>
void FillSample(T& v, uint64_t& seed, int depth) {
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  uint64_t r = seed >> 17;
  if constexpr (std::is_same_v<T, bool>) {
    v = true;
  } else if constexpr (std::is_enum_v<T>) {
    v = static_cast<T>(static_cast<int32_t>(r % 1000) + 1);
  } else if constexpr (std::is_floating_point_v<T>) {
    v = static_cast<T>(r % 1000) + 0.5f;
  } else if constexpr (kIsNumber<T>) {
    v = static_cast<T>(r | 1);  // odd, so never 0; signed kinds also get negative values
  } else if constexpr (kIsText<T>) {
    static const char* const kTexts[] = {"Ann", "李", "a b", "сервер", "x"};
    v = T(std::string(kTexts[r % 5]) + std::to_string(r % 997));
  } else if constexpr (IsRecordPtr<T>::value) {
    v = std::make_shared<typename T::element_type>();
    // Deep enough for every record of the protocols, shallow enough to end on a record that
    // (directly or not) holds itself.
    if (depth < 6) FillRecord(*v, seed, depth + 1);
  } else if constexpr (IsList<T>::value) {
    v.clear();
    v.resize(2);
    for (auto& e : v) FillSample(e, seed, depth);
  } else if constexpr (IsMap<T>::value) {
    v.clear();
    for (int i = 0; i < 4 && v.size() < 2; ++i) {
      typename T::key_type key{};
      typename T::mapped_type value{};
      FillSample(key, seed, depth);
      FillSample(value, seed, depth);
      v.Set(key, std::move(value));
    }
  } else {
    static_assert(sizeof(T) == 0, "type is not a protocol field type");
  }
}

template <class R>
const RecordType& TypeOf() {
  static const RecordType type{
      R::RecordName(),
      FieldCount<R>(),
      []() -> std::shared_ptr<ISerializable> { return std::make_shared<R>(); },
      [](const ISerializable& a, const ISerializable& b) {
        return DeepEqual(static_cast<const R&>(a), static_cast<const R&>(b));
      },
      [](ISerializable& record, uint64_t seed) { FillRecord(static_cast<R&>(record), seed, 0); },
  };
  return type;
}

namespace Proto {

// Unmarshal of a class known only at run time (for instance from the message registry): null for
// the body 00, else a new record of `type`. Throws DecodeError as Unmarshal<T> does.
inline std::shared_ptr<ISerializable> Unmarshal(const RecordType& type, std::span<const uint8_t> data) {
  BinaryReader reader(data, ByteOrder::LittleEndian);
  return reader.readStructWith(type.create);
}

}  // namespace Proto

}  // namespace Serializer

#pragma once

// The one form of every protocol record: a plain struct deriving from Serializer::ISerializable,
// public fields in wire order, and one QUORIN_RECORD line naming the fields in that order. The
// field list drives Serialize, Deserialize and Detect; no record writes serialization code.
//
//   namespace LogicSer {
//   struct Position : Serializer::ISerializable {
//     int32_t X = 0;
//     int32_t Y = 0;
//     QUORIN_RECORD(X, Y)
//   };
//   }
//
// and, once, in a .cpp of the record's folder (it defines the three operations there, so that
// including a header of many records stays cheap):
//
//   QUORIN_RECORD_IMPL(LogicSer::Position)
//
// A record without fields writes QUORIN_RECORD(). A record has at most 55 fields (the mask is a
// 56-bit varint less its low bit).

#include <cstddef>
#include <tuple>

#include "protocol/serializer/binary_reader.h"
#include "protocol/serializer/binary_writer.h"

namespace Serializer {

template <class Tuple>
void DetectFields(BinaryWriter& writer, const Tuple& fields) {
  std::apply([&](const auto&... f) { (writer.Detect(IsAbsent(f)), ...); }, fields);
}
template <class Tuple>
void SerializeFields(BinaryWriter& writer, const Tuple& fields) {
  std::apply([&](const auto&... f) { (writer.Write(f), ...); }, fields);
}
template <class Tuple>
void DeserializeFields(BinaryReader& reader, Tuple&& fields) {
  std::apply([&](auto&... f) { (reader.Read(f), ...); }, fields);
}

template <class R>
constexpr size_t FieldCount() {
  return std::tuple_size_v<decltype(std::declval<R&>().Fields())>;
}

}  // namespace Serializer

#define QUORIN_RECORD(...)                                               \
 public:                                                                 \
  void Serialize(::Serializer::BinaryWriter& writer) const override;   \
  void Deserialize(::Serializer::BinaryReader& reader) override;       \
  void Detect(::Serializer::BinaryWriter& writer) const override;      \
  /* Full name, e.g. "LogicSer::Position". */                          \
  static const char* RecordName();                                       \
  auto Fields() { return std::tie(__VA_ARGS__); }                        \
  auto Fields() const { return std::tie(__VA_ARGS__); }

#define QUORIN_RECORD_IMPL(Class)                                                                  \
  static_assert(::Serializer::FieldCount<Class>() <= 55, #Class " has more than 55 fields");       \
  void Class::Serialize(::Serializer::BinaryWriter& writer) const {                                \
    ::Serializer::SerializeFields(writer, Fields());                                               \
  }                                                                                                \
  void Class::Deserialize(::Serializer::BinaryReader& reader) {                                    \
    ::Serializer::DeserializeFields(reader, Fields());                                             \
  }                                                                                                \
  void Class::Detect(::Serializer::BinaryWriter& writer) const {                                   \
    ::Serializer::DetectFields(writer, Fields());                                                  \
  }                                                                                                \
  const char* Class::RecordName() { return #Class; }

#pragma once

// The one form of every protocol record: a plain struct deriving from Serializer::ISerializable,
// public fields in wire order, and one QUORIN_RECORD line naming the fields in that order. The
// field list drives Serialize, Deserialize, Detect and WireSize; no record writes serialization code.
//
//   namespace LogicSer {
//   struct Position : Serializer::ISerializable {
//     int32_t X = 0;
//     int32_t Y = 0;
//     QUORIN_RECORD(X, Y)
//   };
//   }
//
// and, once, in a .cpp of the record's folder (it defines the operations there, so that
// including a header of many records stays cheap):
//
//   QUORIN_RECORD_IMPL(LogicSer::Position)
//
// A record without fields writes QUORIN_RECORD(). A record has at most 55 fields (the mask is a
// 56-bit varint less its low bit).

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "protocol/serializer/binary_reader.h"
#include "protocol/serializer/binary_writer.h"

namespace Serializer {

// The field walks are unrolled into each record's own functions (no lambda, which g++ may keep
// out of line, and inlined there, so that each field is read at its place in the record rather
// than through a tuple of references): the walk state then stays in registers from field to
// field.
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE uint64_t PresenceMask(const Tuple& fields, uint64_t order, std::index_sequence<I...>) {
  return ((IsAbsent(std::get<I>(fields)) ? uint64_t{0} : order << I) | ... | uint64_t{0});
}
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE void WriteEach(BinaryWriter::FieldWalk& walk, const Tuple& fields,
                                        std::index_sequence<I...>) {
  (walk.Write(std::get<I>(fields)), ...);
}
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE void ReadEach(BinaryReader::FieldWalk& walk, const Tuple& fields,
                                       std::index_sequence<I...>) {
  (walk.Read(std::get<I>(fields)), ...);
}
template <class Tuple>
using FieldIndexes = std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<Tuple>>>;

// As one Detect call per field, in field order.
template <class Tuple>
QUORIN_SERIALIZER_INLINE void DetectFields(BinaryWriter& writer, const Tuple& fields) {
  constexpr size_t n = std::tuple_size_v<Tuple>;
  const uint64_t order = writer.GetOrder();
  writer.SetFlag(writer.GetFlag() | PresenceMask(fields, order, FieldIndexes<Tuple>()));
  if constexpr (n > 0) writer.SetOrder(n >= 64 ? 0 : order << n);
}
template <class Tuple>
QUORIN_SERIALIZER_INLINE void SerializeFields(BinaryWriter& writer, const Tuple& fields) {
  BinaryWriter::FieldWalk walk(writer);
  WriteEach(walk, fields, FieldIndexes<Tuple>());
}
// Detect, the header and Serialize in one walk (ISerializable::SerializeRecord).
template <class Tuple>
QUORIN_SERIALIZER_INLINE void SerializeRecordFields(BinaryWriter& writer, const Tuple& fields) {
  constexpr size_t n = std::tuple_size_v<Tuple>;
  const uint64_t mask = PresenceMask(fields, 1, FieldIndexes<Tuple>());
  writer.writeLength((mask << 1) | 1);
  writer.SetFlag(mask);
  writer.SetOrder(uint64_t{1} << n);
  BinaryWriter::FieldWalk walk(writer);
  WriteEach(walk, fields, FieldIndexes<Tuple>());
}
template <class Tuple>
QUORIN_SERIALIZER_INLINE void DeserializeFields(BinaryReader& reader, Tuple&& fields) {
  BinaryReader::FieldWalk walk(reader);
  ReadEach(walk, fields, FieldIndexes<Tuple>());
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
  uint64_t WireSize() const override;                                    \
  void SerializeRecord(::Serializer::BinaryWriter& writer) const override; \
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
  uint64_t Class::WireSize() const { return ::Serializer::RecordWireSize(Fields()); }              \
  void Class::SerializeRecord(::Serializer::BinaryWriter& writer) const {                          \
    ::Serializer::SerializeRecordFields(writer, Fields());                                         \
  }                                                                                                \
  const char* Class::RecordName() { return #Class; }

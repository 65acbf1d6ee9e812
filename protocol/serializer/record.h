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

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "protocol/serializer/binary_reader.h"
#include "protocol/serializer/binary_writer.h"

namespace Serializer {

// What the walks know of a record's fields before it runs: the fixed width of each field (0 for
// texts, records and collections), the room the fixed-width fields from each field on take, and
// the runs of fixed-width fields between the others.
template <class Tuple>
struct FieldLayout {
  static constexpr size_t kCount = std::tuple_size_v<Tuple>;

  template <size_t... I>
  static constexpr std::array<uint64_t, kCount + 1> Widths(std::index_sequence<I...>) {
    return {FixedWireWidth<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>()..., 0};
  }
  static constexpr std::array<uint64_t, kCount + 1> kWidth = Widths(std::make_index_sequence<kCount>());

  // Bytes of the fixed-width fields from field i to the last.
  static constexpr uint64_t FixedFrom(size_t i) {
    uint64_t n = 0;
    for (size_t k = i; k < kCount; ++k) n += kWidth[k];
    return n;
  }
  // On the first fixed-width field of a run, the bytes of the run; 0 on every other field.
  static constexpr uint64_t RunAt(size_t i) {
    if (kWidth[i] == 0 || (i > 0 && kWidth[i - 1] > 0)) return 0;
    uint64_t n = 0;
    for (size_t k = i; k < kCount && kWidth[k] > 0; ++k) n += kWidth[k];
    return n;
  }
  static constexpr bool EndsRun(size_t i) { return kWidth[i] > 0 && kWidth[i + 1] == 0; }
  static constexpr uint64_t LongestRun() {
    uint64_t longest = 0;
    for (size_t k = 0; k < kCount; ++k) longest = RunAt(k) > longest ? RunAt(k) : longest;
    return longest;
  }
};

// The field walks are unrolled into each record's own functions (no lambda, which g++ may keep
// out of line, and inlined there, so that each field is read at its place in the record rather
// than through a tuple of references): the walk state then stays in registers from field to
// field.
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE uint64_t PresenceMask(const Tuple& fields, uint64_t order, std::index_sequence<I...>) {
  return ((IsAbsent(std::get<I>(fields)) ? uint64_t{0} : order << I) | ... | uint64_t{0});
}
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE void WriteEach(BinaryWriter::RecordWalk& walk, const Tuple& fields,
                                        std::index_sequence<I...>) {
  using L = FieldLayout<Tuple>;
  (walk.template Write<I, L::FixedFrom(I + 1)>(std::get<I>(fields)), ...);
}
template <class Tuple, size_t... I>
QUORIN_SERIALIZER_INLINE void ReadEach(BinaryReader::RecordWalk<FieldLayout<Tuple>::LongestRun()>& walk,
                                       const Tuple& fields, std::index_sequence<I...>) {
  using L = FieldLayout<Tuple>;
  (walk.template Read<I, L::RunAt(I), L::EndsRun(I)>(std::get<I>(fields)), ...);
}
template <class Tuple>
using FieldIndexes = std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<Tuple>>>;

// The field steps of the other paths (a body in the other byte order, a record read again, the
// three-step writing): one call a field, to the shared steps of the writer and the reader, which
// take the presence bits from their own state.
template <class T>
[[gnu::noinline]] void WriteFieldInSteps(BinaryWriter& writer, const T& field) {
  writer.Write(field);
}
template <class T>
[[gnu::noinline]] void ReadFieldInSteps(BinaryReader& reader, T& field) {
  reader.Read(field);
}

// As one Detect call per field, in field order.
template <class Tuple>
QUORIN_SERIALIZER_INLINE void DetectFields(BinaryWriter& writer, const Tuple& fields) {
  constexpr size_t n = std::tuple_size_v<Tuple>;
  const uint64_t order = writer.GetOrder();
  writer.SetFlag(writer.GetFlag() | PresenceMask(fields, order, FieldIndexes<Tuple>()));
  if constexpr (n > 0) writer.SetOrder(n >= 64 ? 0 : order << n);
}
// The present fields, by the writer's presence mask.
template <class Tuple>
void SerializeFields(BinaryWriter& writer, const Tuple& fields) {
  std::apply([&](const auto&... f) { (WriteFieldInSteps(writer, f), ...); }, fields);
}
// Records whose fields are all 32-bit whole numbers or enums (Attribute, Position, ...).
template <class T>
inline constexpr bool kIsWord = (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_enum_v<T>) &&
                                sizeof(T) == 4;
template <class Tuple, size_t... I>
constexpr bool AllWords(std::index_sequence<I...>) {
  return sizeof...(I) > 0 && (kIsWord<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>> && ...);
}
template <class Tuple>
inline constexpr bool kAllWords = AllWords<Tuple>(std::make_index_sequence<std::tuple_size_v<Tuple>>());

// Where, in a record of class R whose fields are all words, the first field lies, when the fields
// follow one another in memory in field order (as the members of a plain record do); -1
// otherwise. Such a record is written from its bytes as one array of words.
template <class R>
QUORIN_SERIALIZER_INLINE std::ptrdiff_t PackedWordsAt() {
  static const std::ptrdiff_t at = [] {
    const R made{};
    const auto fields = made.Fields();
    const auto* record = reinterpret_cast<const unsigned char*>(&made);
    const auto* first = reinterpret_cast<const unsigned char*>(&std::get<0>(fields));
    bool packed = true;
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((packed = packed && reinterpret_cast<const unsigned char*>(&std::get<I>(fields)) == first + 4 * I), ...);
    }(FieldIndexes<decltype(fields)>());
    return packed ? first - record : std::ptrdiff_t{-1};
  }();
  return at;
}

// Detect, the header and Serialize in one walk (ISerializable::SerializeRecord).
template <class R, class Tuple>
QUORIN_SERIALIZER_INLINE void SerializeRecordFields(BinaryWriter& writer, const R& record, const Tuple& fields) {
  constexpr size_t n = std::tuple_size_v<Tuple>;
  if constexpr (kAllWords<Tuple>) {
    const std::ptrdiff_t at = PackedWordsAt<R>();
    if (at >= 0 && writer.InHostOrder()) [[likely]] {
      writer.WriteWords<n>(reinterpret_cast<const unsigned char*>(&record) + at);
      return;
    }
  }
  const uint64_t mask = PresenceMask(fields, 1, FieldIndexes<Tuple>());
  if (!writer.InHostOrder()) [[unlikely]] {
    writer.writeLength((mask << 1) | 1);
    writer.SetFlag(mask);
    writer.SetOrder(n >= 64 ? 0 : uint64_t{1} << n);
    SerializeFields(writer, fields);
    return;
  }
  BinaryWriter::RecordWalk walk(writer, mask, FieldLayout<Tuple>::FixedFrom(0));
  WriteEach(walk, fields, FieldIndexes<Tuple>());
}
// Every field by the reader's presence mask, an absent one set to its absent value.
template <class Tuple>
void DeserializeFields(BinaryReader& reader, const Tuple& fields) {
  std::apply([&](auto&... f) { (ReadFieldInSteps(reader, f), ...); }, fields);
}
// The present fields of a record just made whose fields hold their absent values.
template <class Tuple>
QUORIN_SERIALIZER_INLINE void DeserializeFreshFields(BinaryReader& reader, const Tuple& fields) {
  constexpr uint64_t kPad = FieldLayout<Tuple>::LongestRun();
  uint8_t pad[kPad > 0 ? kPad : 1];
  BinaryReader::RecordWalk<kPad> walk(reader, pad);
  ReadEach(walk, fields, FieldIndexes<Tuple>());
}

// Whether a record of class R, as it is made, holds the absent value in every field (true of
// every protocol record: their defaults are zero, null and empty), so that the reader may
// leave the absent fields of a new record alone.
template <class R>
QUORIN_SERIALIZER_INLINE bool MadeAbsent() {
  static const bool absent = [] {
    const R made{};
    return std::apply([](const auto&... f) { return (HoldsAbsentValue(f) && ... && true); }, made.Fields());
  }();
  return absent;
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
  void DeserializeFresh(::Serializer::BinaryReader& reader) override;  \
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
  void Class::DeserializeFresh(::Serializer::BinaryReader& reader) {                               \
    if (reader.InHostOrder() && ::Serializer::MadeAbsent<Class>()) [[likely]]                      \
      ::Serializer::DeserializeFreshFields(reader, Fields());                                      \
    else                                                                                           \
      ::Serializer::DeserializeFields(reader, Fields());                                           \
  }                                                                                                \
  void Class::Detect(::Serializer::BinaryWriter& writer) const {                                   \
    ::Serializer::DetectFields(writer, Fields());                                                  \
  }                                                                                                \
  uint64_t Class::WireSize() const { return ::Serializer::RecordWireSize(Fields()); }              \
  void Class::SerializeRecord(::Serializer::BinaryWriter& writer) const {                          \
    ::Serializer::SerializeRecordFields(writer, *this, Fields());                                  \
  }                                                                                                \
  const char* Class::RecordName() { return #Class; }

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "protocol/serializer/field_traits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Serializer {

// Output stream of one body. Holds a growable buffer (256 bytes at first, doubled when full) and
// the presence state of the record being written: mFlag, the mask being consumed (bit 0 = the next
// field), and mOrder, the bit the next Detect call sets. Writes only append. One thread at a time.
//
// Fixed-width numbers are stored with one memcpy each, byte-swapped only when the body's byte
// order differs from the host's. Proto::Marshal writes into a writer the calling thread keeps and
// hands out a copy of exactly the body's bytes.
class BinaryWriter {
 public:
  explicit BinaryWriter(ByteOrder byteOrder = ByteOrder::LittleEndian) : mByteOrder(byteOrder) { Reset(256); }
  // A writer whose first buffer holds `capacity` bytes (at least 1).
  BinaryWriter(ByteOrder byteOrder, size_t capacity) : mByteOrder(byteOrder) { Reset(capacity); }
  BinaryWriter(const BinaryWriter& other) { *this = other; }
  BinaryWriter& operator=(const BinaryWriter& other) {
    if (this != &other) {
      mBuffer = other.mBuffer;
      mData = mBuffer.data();
      mCapacity = mBuffer.size();
      mPosition = other.mPosition;
      mByteOrder = other.mByteOrder;
      mFlag = other.mFlag;
      mOrder = other.mOrder;
    }
    return *this;
  }

  // A new buffer of `size` bytes (at least 1) and position 0; the presence state is kept.
  void Reset(size_t size) {
    mBuffer.assign(size ? size : 1, 0);
    mData = mBuffer.data();
    mCapacity = mBuffer.size();
    mPosition = 0;
  }
  // Position 0 and a cleared presence state; the buffer (and its capacity) is kept.
  void ToStart() {
    mPosition = 0;
    Reset();
  }
  // Clears the presence state; buffer and position are kept.
  void Reset() {
    mFlag = 0;
    mOrder = 1;
  }

  QUORIN_SERIALIZER_INLINE void PutUint8(uint8_t value) {
    Reserve(1);
    mData[mPosition++] = value;
  }
  void PutUint16(uint16_t value) { PutFixed(value); }
  void PutUint32(uint32_t value) { PutFixed(value); }
  void PutUint64(uint64_t value) { PutFixed(value); }

  // Exactly the bytes written so far; the writer may go on writing.
  std::vector<uint8_t> ToBytes() const {
    return std::vector<uint8_t>(mData, mData + mPosition);
  }
  // Exactly the bytes written so far, taken out of the writer without a copy; the writer is
  // left with an empty buffer of one byte.
  std::vector<uint8_t> TakeBytes() {
    mBuffer.resize(mPosition);  // never grows: only gives up the unused tail
    std::vector<uint8_t> out = std::move(mBuffer);
    Reset(1);
    return out;
  }
  uint64_t Position() const { return mPosition; }
  size_t Capacity() const { return mCapacity; }

  // Presence state.
  QUORIN_SERIALIZER_INLINE void Detect(bool ignore) {
    if (!ignore) mFlag |= mOrder;
    mOrder <<= 1;
  }
  uint64_t GetFlag() const { return mFlag; }
  void SetFlag(uint64_t flag) { mFlag = flag; }
  uint64_t GetOrder() const { return mOrder; }
  void SetOrder(uint64_t order) { mOrder = order; }

  static int32_t SingleToInt32Bits(float value) { return std::bit_cast<int32_t>(value); }

  // Presence writer of any field type: takes one presence bit and writes the value when it is 1.
  template <class T>
  QUORIN_SERIALIZER_INLINE void Write(const T& value) {
    if (isSerialize()) WriteRaw(value);
  }

  // Raw writer of any field type: the value's bytes with no presence bit.
  template <class T>
  QUORIN_SERIALIZER_INLINE void WriteRaw(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      PutUint8(value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      PutUint8(value);
    } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t>) {
      PutUint16(static_cast<uint16_t>(value));
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
      PutUint32(static_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>) {
      PutUint64(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
      PutUint32(std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
      PutUint64(std::bit_cast<uint64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(sizeof(T) == 4, "protocol enums have 32-bit values");
      PutUint32(static_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, NullableString> || std::is_same_v<T, std::string>) {
      PutText(value.data(), value.size());
    } else if constexpr (IsRecordPtr<T>::value) {
      writeStruct(value.get());
    } else if constexpr (IsList<T>::value) {
      writeLength(value.size());
      using E = typename T::value_type;
      if constexpr (std::is_same_v<E, uint8_t>) {
        PutBytes(value.data(), value.size());
      } else if constexpr (!std::is_same_v<E, bool> && FixedWireWidth<E>() == sizeof(E)) {
        // Fixed-width numbers: in the host's order, the elements' bytes as they stand.
        if (InHostOrder()) PutBytes(reinterpret_cast<const uint8_t*>(value.data()), value.size() * sizeof(E));
        else for (const E& e : value) WriteRaw(e);
      } else {
        for (const E& e : value) WriteRaw(e);
      }
    } else if constexpr (IsMap<T>::value) {
      writeLength(value.size());
      for (const auto& [k, v] : value) {
        static_assert(!IsRecordPtr<std::remove_cvref_t<decltype(k)>>::value, "records cannot be map keys");
        WriteRaw(k);
        WriteRaw(v);
      }
    } else {
      static_assert(sizeof(T) == 0, "type is not a protocol field type");
    }
  }

  // A whole record: 00 for null, else the header (mask << 1 | 1) and the present fields. The
  // enclosing record's presence state is saved around it.
  void writeStruct(const ISerializable* record) {
    if (record == nullptr) {
      writeLength(0);
      return;
    }
    uint64_t savedFlag = mFlag, savedOrder = mOrder;
    Reset();
    record->SerializeRecord(*this);  // Detect, the header, Serialize
    mFlag = savedFlag;
    mOrder = savedOrder;
  }

  // Named members of the writer families, for callers that spell the kind.
  void WriteBool(bool v) { Write(v); }
  void WriteByte(uint8_t v) { Write(v); }
  void WriteInt16(int16_t v) { Write(v); }
  void WriteUInt16(uint16_t v) { Write(v); }
  void WriteInt32(int32_t v) { Write(v); }
  void WriteUInt32(uint32_t v) { Write(v); }
  void WriteInt64(int64_t v) { Write(v); }
  void WriteUInt64(uint64_t v) { Write(v); }
  void WriteFloat32(float v) { Write(v); }
  void WriteFloat64(double v) { Write(v); }
  void WriteString(const NullableString& v) { Write(v); }
  template <class E>
  void WriteEnum(E v) { Write(v); }
  template <class R>
  void WriteStruct(const std::shared_ptr<R>& v) { Write(v); }

  // Raw calls for callers that manage the presence state themselves.
  bool LuaIsSerialize() { return isSerialize(); }
  void LuaWriteLength(uint32_t length) { writeLength(length); }
  void LuaWriteFlag(uint64_t flag) { writeLength(flag); }

  // Varint: seven bits per byte, low group first, bit 7 set on every byte but the last, at most
  // eight bytes (a value of 2^56 or more loses its top bits; the reader stops after eight too).
  QUORIN_SERIALIZER_INLINE void writeLength(uint64_t length) {
    if (length < 0x80) {  // most lengths, counts and headers: one byte
      PutUint8(static_cast<uint8_t>(length));
      return;
    }
    if (mCapacity - mPosition >= 8) {
      mPosition += PutVarint(mData + mPosition, length);
      return;
    }
    const int count = VarintSize(length);
    Reserve(static_cast<uint64_t>(count));
    uint8_t* p = mData + mPosition;
    for (int i = 0; i < count; ++i) {
      uint8_t b = length & 0x7F;
      length >>= 7;
      bool more = i + 1 < count || length != 0;  // an 8th byte keeps bit 7 when bits are lost
      p[i] = b | (more ? 0x80 : 0);
    }
    mPosition += static_cast<uint64_t>(count);
  }

  // Whether the body's byte order is the host's: the fixed-width numbers are then stored as
  // they stand in memory.
  bool InHostOrder() const { return (mByteOrder == ByteOrder::BigEndian) == (std::endian::native == std::endian::big); }

  // A whole record of n fields that are all 32-bit words lying one after another from `words`
  // (host order): the presence mask four fields at a time, the header, and the present words
  // one after another, found from the mask's set bits.
  template <size_t n>
  QUORIN_SERIALIZER_INLINE void WriteWords(const unsigned char* words) {
    static_assert(n > 0 && n <= 55);
    uint64_t mask = 0;
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= n; k += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * k));
      const int isZero = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, zero)));
      mask |= static_cast<uint64_t>(~isZero & 0xF) << k;
    }
#endif
    for (; k < n; ++k) {
      uint32_t word;
      std::memcpy(&word, words + 4 * k, 4);
      mask |= static_cast<uint64_t>(word != 0) << k;
    }
    Reserve(8 + 4 * n);
    uint8_t* at = mData + mPosition;
    at += PutVarint(at, (mask << 1) | 1);
    for (uint64_t left = mask; left != 0; left &= left - 1) {
      std::memcpy(at, words + 4 * static_cast<size_t>(std::countr_zero(left)), 4);
      at += 4;
    }
    mPosition = static_cast<uint64_t>(at - mData);
  }

  // One record's walk over its fields in a writer of the host's byte order
  // (SerializeRecordFields): the header and the present fields, with the presence mask known
  // beforehand. Room for the header and for every fixed-width field of the record is made once,
  // at the start (and again, for the fixed-width fields left, after each text, record or
  // collection, which go through the writer itself), so that a fixed-width field is a bit test
  // and one store; the write position stays in a register between them.
  class RecordWalk {
   public:
    QUORIN_SERIALIZER_INLINE RecordWalk(BinaryWriter& writer, uint64_t mask, uint64_t fixedBytes)
        : mWriter(writer), mMask(mask) {
      writer.Reserve(fixedBytes + 8);
      mAt = writer.mData + writer.mPosition;
      mAt += PutVarint(mAt, (mask << 1) | 1);
    }
    QUORIN_SERIALIZER_INLINE ~RecordWalk() { mWriter.mPosition = static_cast<uint64_t>(mAt - mWriter.mData); }
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    // Field I, when its presence bit is set; kFixedAfter is the room the fixed-width fields after
    // it take.
    template <size_t I, uint64_t kFixedAfter, class T>
    QUORIN_SERIALIZER_INLINE void Write(const T& value) {
      if (!(mMask & (uint64_t{1} << I))) return;
      if constexpr (std::is_same_v<T, bool>) {
        *mAt++ = 1;  // present: true
      } else if constexpr (FixedWireWidth<T>() > 0) {
        static_assert(sizeof(T) == FixedWireWidth<T>(), "a fixed-width field is stored as it stands");
        std::memcpy(mAt, &value, sizeof(T));
        mAt += sizeof(T);
      } else {
        mWriter.mPosition = static_cast<uint64_t>(mAt - mWriter.mData);
        mWriter.WriteRaw(value);
        if constexpr (kFixedAfter > 0) mWriter.Reserve(kFixedAfter);
        mAt = mWriter.mData + mWriter.mPosition;
      }
    }

   private:
    BinaryWriter& mWriter;
    const uint64_t mMask;
    uint8_t* mAt;
  };

 private:
  QUORIN_SERIALIZER_INLINE bool isSerialize() {
    bool bit = mFlag & 1;
    mFlag >>= 1;
    return bit;
  }
  QUORIN_SERIALIZER_INLINE void Reserve(uint64_t n) {
    if (n <= mCapacity - mPosition) return;
    Grow(n);
  }
  // Stores the varint of `length` at p, which has room for eight bytes, and returns its size.
  QUORIN_SERIALIZER_INLINE static int PutVarint(uint8_t* p, uint64_t length) {
    if (length < 0x80) {
      *p = static_cast<uint8_t>(length);
      return 1;
    }
    if (length < (uint64_t{1} << 49)) {
      // Seven groups of seven bits, one to a byte of a 64-bit word, stored at once (the bytes
      // past the varint are overwritten later). Bit 7 goes on every byte below the highest one
      // that is not zero.
      const uint64_t groups = (length & 0x7F) | ((length & (uint64_t{0x7F} << 7)) << 1) |
                              ((length & (uint64_t{0x7F} << 14)) << 2) | ((length & (uint64_t{0x7F} << 21)) << 3) |
                              ((length & (uint64_t{0x7F} << 28)) << 4) | ((length & (uint64_t{0x7F} << 35)) << 5) |
                              ((length & (uint64_t{0x7F} << 42)) << 6);
      const uint64_t nonZero = (groups + 0x7F7F7F7F7F7F7F7FULL) & 0x8080808080808080ULL;  // bit 7 of each byte
      const int top = (63 - std::countl_zero(nonZero)) >> 3;                              // the highest byte
      const uint64_t word = groups | (0x8080808080808080ULL & ((uint64_t{1} << (8 * top)) - 1));
      const uint64_t stored = ToLittleEndian(word);
      std::memcpy(p, &stored, 8);
      return top + 1;
    }
    for (int i = 0; i < 8; ++i) {
      uint8_t b = length & 0x7F;
      length >>= 7;
      p[i] = b | (i < 7 || length != 0 ? 0x80 : 0);  // an 8th byte keeps bit 7 when bits are lost
    }
    return 8;
  }
  // Doubles the buffer until n more bytes fit. Out of line: a sized body never gets here.
  [[gnu::noinline]] void Grow(uint64_t n) {
    size_t size = mCapacity;
    while (mPosition + n > size) size *= 2;
    mBuffer.resize(size);
    mData = mBuffer.data();
    mCapacity = mBuffer.size();
  }
  template <class U>
  QUORIN_SERIALIZER_INLINE void PutFixed(U value) {
    static_assert(std::is_unsigned_v<U>);
    if (mByteOrder == ByteOrder::BigEndian) value = ToBigEndian(value);
    else value = ToLittleEndian(value);
    Reserve(sizeof(U));
    std::memcpy(mData + mPosition, &value, sizeof(U));
    mPosition += sizeof(U);
  }
  void PutBytes(const uint8_t* p, size_t n) {
    if (n == 0) return;
    Reserve(n);
    std::memcpy(mData + mPosition, p, n);
    mPosition += n;
  }
  void PutText(const char* p, size_t n) {
    writeLength(n);
    PutBytes(reinterpret_cast<const uint8_t*>(p), n);
  }

  std::vector<uint8_t> mBuffer;
  // mBuffer's bytes and size, kept apart so that stores through them need no reload.
  uint8_t* mData = nullptr;
  size_t mCapacity = 0;
  uint64_t mPosition = 0;
  ByteOrder mByteOrder;
  uint64_t mFlag = 0;
  uint64_t mOrder = 1;
};

}  // namespace Serializer

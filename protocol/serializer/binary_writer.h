#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "protocol/serializer/field_traits.h"

namespace Serializer {

// Output stream of one body. Holds a growable buffer (256 bytes at first, doubled when full) and
// the presence state of the record being written: mFlag, the mask being consumed (bit 0 = the next
// field), and mOrder, the bit the next Detect call sets. Writes only append. One thread at a time.
//
// Fixed-width numbers are stored with one memcpy each, byte-swapped only when the body's byte
// order differs from the host's. Proto::Marshal sizes the body first (ISerializable::WireSize)
// and writes it into a buffer of exactly that size, which it then hands out without a copy.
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
  void Rewind() {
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
    const int count = VarintSize(length);
    if (count < 8 && mCapacity - mPosition >= 8) {
      // Below 2^49: the groups of seven bits spread over one 64-bit word, bit 7 set on all but the
      // last byte, stored at once (the bytes past the varint are overwritten later).
      uint64_t word = 0;
      for (int i = 0; i < 7; ++i) word |= ((length >> (7 * i)) & 0x7F) << (8 * i);
      word |= 0x8080808080808080ULL & ((uint64_t{1} << (8 * (count - 1))) - 1);
      word = ToLittleEndian(word);
      std::memcpy(mData + mPosition, &word, 8);
      mPosition += static_cast<uint64_t>(count);
      return;
    }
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

  // One record's walk over its fields (SerializeFields): the position, the buffer and the mask
  // live in this local object, so that they stay in registers between the stores of fixed-width
  // fields; a byte store through the buffer could otherwise alias the writer's own members and
  // force a reload after every field. Everything else goes through the writer itself.
  class FieldWalk {
   public:
    QUORIN_SERIALIZER_INLINE explicit FieldWalk(BinaryWriter& writer)
        : mWriter(writer), mData(writer.mData), mCapacity(writer.mCapacity), mPosition(writer.mPosition),
          mFlag(writer.mFlag),
          mSwap((writer.mByteOrder == ByteOrder::BigEndian) != (std::endian::native == std::endian::big)) {}
    QUORIN_SERIALIZER_INLINE ~FieldWalk() {
      mWriter.mPosition = mPosition;
      mWriter.mFlag = mFlag;
    }
    FieldWalk(const FieldWalk&) = delete;
    FieldWalk& operator=(const FieldWalk&) = delete;

    // The presence writer: one presence bit, then the value when it is 1.
    template <class T>
    QUORIN_SERIALIZER_INLINE void Write(const T& value) {
      const bool present = mFlag & 1;
      mFlag >>= 1;
      if (!present) return;
      if constexpr (std::is_same_v<T, bool>) {
        Put<uint8_t>(value ? 1 : 0);
      } else if constexpr (std::is_same_v<T, uint8_t>) {
        Put<uint8_t>(value);
      } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4, "protocol enums have 32-bit values");
        Put<uint32_t>(static_cast<uint32_t>(value));
      } else if constexpr (std::is_floating_point_v<T>) {
        Put(std::bit_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>(value));
      } else if constexpr (kIsNumber<T>) {
        Put(static_cast<std::make_unsigned_t<T>>(value));
      } else {
        Sync();
        mWriter.WriteRaw(value);
        Reload();
      }
    }

   private:
    template <class U>
    QUORIN_SERIALIZER_INLINE void Put(U value) {
      if (mSwap) value = ByteSwap(value);
      if (sizeof(U) > mCapacity - mPosition) [[unlikely]] {
        Sync();
        mWriter.Grow(sizeof(U));
        Reload();
      }
      std::memcpy(mData + mPosition, &value, sizeof(U));
      mPosition += sizeof(U);
    }
    QUORIN_SERIALIZER_INLINE void Sync() {
      mWriter.mPosition = mPosition;
      mWriter.mFlag = mFlag;
    }
    QUORIN_SERIALIZER_INLINE void Reload() {
      mData = mWriter.mData;
      mCapacity = mWriter.mCapacity;
      mPosition = mWriter.mPosition;
      mFlag = mWriter.mFlag;
    }

    BinaryWriter& mWriter;
    uint8_t* mData;
    size_t mCapacity;
    uint64_t mPosition;
    uint64_t mFlag;
    const bool mSwap;  // the body's byte order is not the host's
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

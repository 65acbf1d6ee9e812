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
class BinaryWriter {
 public:
  explicit BinaryWriter(ByteOrder byteOrder = ByteOrder::LittleEndian) : mByteOrder(byteOrder) { Reset(256); }

  // A new buffer of `size` bytes (at least 1) and position 0; the presence state is kept.
  void Reset(uint32_t size) {
    mBuffer.assign(size ? size : 1, 0);
    mPosition = 0;
  }
  // Clears the presence state; buffer and position are kept.
  void Reset() {
    mFlag = 0;
    mOrder = 1;
  }

  void PutUint8(uint8_t value) {
    Reserve(1);
    mBuffer[mPosition++] = value;
  }
  void PutUint16(uint16_t value) { PutFixed(value, 2); }
  void PutUint32(uint32_t value) { PutFixed(value, 4); }
  void PutUint64(uint64_t value) { PutFixed(value, 8); }

  // Exactly the bytes written so far; the writer may go on writing.
  std::vector<uint8_t> ToBytes() const {
    return std::vector<uint8_t>(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(mPosition));
  }
  uint64_t Position() const { return mPosition; }
  size_t Capacity() const { return mBuffer.size(); }

  // Presence state.
  void Detect(bool ignore) {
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
  void Write(const T& value) {
    if (isSerialize()) WriteRaw(value);
  }

  // Raw writer of any field type: the value's bytes with no presence bit.
  template <class T>
  void WriteRaw(const T& value) {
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
    record->Detect(*this);
    writeLength((mFlag << 1) | 1);
    record->Serialize(*this);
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
  void writeLength(uint64_t length) {
    int count = 1;
    for (uint64_t rest = length >> 7; rest != 0 && count < 8; rest >>= 7) ++count;
    Reserve(static_cast<uint64_t>(count));
    uint8_t* p = mBuffer.data() + mPosition;
    for (int i = 0; i < count; ++i) {
      uint8_t b = length & 0x7F;
      length >>= 7;
      bool more = i + 1 < count || length != 0;  // an 8th byte keeps bit 7 when bits are lost
      p[i] = b | (more ? 0x80 : 0);
    }
    mPosition += static_cast<uint64_t>(count);
  }

 private:
  bool isSerialize() {
    bool bit = mFlag & 1;
    mFlag >>= 1;
    return bit;
  }
  void Reserve(uint64_t n) {
    if (mPosition + n <= mBuffer.size()) return;
    size_t size = mBuffer.size();
    while (mPosition + n > size) size *= 2;
    mBuffer.resize(size);
  }
  void PutFixed(uint64_t value, int bytes) {
    Reserve(static_cast<uint64_t>(bytes));
    uint8_t* p = mBuffer.data() + mPosition;  // a local pointer: byte stores would otherwise reload it
    if (mByteOrder == ByteOrder::BigEndian) {
      for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    } else {
      for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    mPosition += static_cast<uint64_t>(bytes);
  }
  void PutBytes(const uint8_t* p, size_t n) {
    if (n == 0) return;
    Reserve(n);
    std::memcpy(mBuffer.data() + mPosition, p, n);
    mPosition += n;
  }
  void PutText(const char* p, size_t n) {
    writeLength(n);
    PutBytes(reinterpret_cast<const uint8_t*>(p), n);
  }

  std::vector<uint8_t> mBuffer;
  uint64_t mPosition = 0;
  ByteOrder mByteOrder;
  uint64_t mFlag = 0;
  uint64_t mOrder = 1;
};

}  // namespace Serializer

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/serializer/field_traits.h"
#include "protocol/serializer/record_arena.h"
#include "protocol/serializer/utf8.h"

namespace Serializer {

// Reads one body from its first byte to the end of the top-level record. Every read is checked
// against the bytes left, and every count or length is checked against the bytes left before
// anything is allocated for it; a failure throws DecodeError and leaves the reader unusable for
// the rest of the body. Bytes after the top-level record are never looked at. The reader holds
// the caller's bytes without copying them; they must outlive it. One thread at a time.
// Fixed-width numbers are loaded with one memcpy each, byte-swapped only when the body's byte
// order differs from the host's.
class BinaryReader {
 public:
  // Records nest no deeper than this; a body that claims more is malformed.
  static constexpr int kMaxDepth = 64;

  explicit BinaryReader(std::span<const uint8_t> buffer, ByteOrder byteOrder = ByteOrder::LittleEndian)
      : mBuffer(buffer), mByteOrder(byteOrder) {}
  // The reader does not own its bytes: a temporary would be gone before the first read.
  BinaryReader(std::vector<uint8_t>&&, ByteOrder = ByteOrder::LittleEndian) = delete;

  // Presence step: bit 0 of the mask, which then shifts right by one.
  QUORIN_SERIALIZER_INLINE bool isSerialize() {
    bool bit = mFlag & 1;
    mFlag >>= 1;
    return bit;
  }
  uint64_t GetFlag() const { return mFlag; }
  void SetFlag(uint64_t flag) { mFlag = flag; }
  // A second reader over the same bytes at the same place; the two then advance independently.
  BinaryReader Backup() const { return *this; }
  uint64_t Position() const { return mPosition; }
  uint64_t Remaining() const { return mBuffer.size() - mPosition; }

  static float Int32BitsToSingle(int32_t value) { return std::bit_cast<float>(value); }

  QUORIN_SERIALIZER_INLINE uint8_t GetUint8() {
    Need(1, "a byte");
    return mBuffer[mPosition++];
  }
  uint16_t GetUint16() { return GetFixed<uint16_t>(); }
  uint32_t GetUint32() { return GetFixed<uint32_t>(); }
  uint64_t GetUint64() { return GetFixed<uint64_t>(); }
  // Copies the next `length` bytes to the start of `buffer`; nothing moves when they are not all
  // there or do not fit.
  void GetArray(std::span<uint8_t> buffer, uint64_t length) {
    if (length > buffer.size()) Fail("destination too small for the bytes asked");
    Need(length, "raw bytes");
    if (length) std::memcpy(buffer.data(), mBuffer.data() + mPosition, length);
    mPosition += length;
  }

  // Varint of 1 to 8 bytes; the top bit of an 8th byte is ignored, so the value stays below 2^56.
  QUORIN_SERIALIZER_INLINE uint64_t readLength() {
    if (mPosition < mBuffer.size() && !(mBuffer[mPosition] & 0x80)) return mBuffer[mPosition++];  // one byte
    if (mBuffer.size() - mPosition >= 8) return ReadLongVarint();
    uint64_t result = 0;
    for (int i = 0; i < 8; ++i) {
      uint8_t b = GetUint8();
      result |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    return result;
  }

  // Presence reader of any field type: the value when its bit is 1, otherwise the absent value
  // (0, false, null text, null record, empty collection), whatever `out` held before.
  template <class T>
  QUORIN_SERIALIZER_INLINE void Read(T& out) {
    if (isSerialize()) ReadRaw(out);
    else out = T{};
  }

  // Raw reader of any field type.
  template <class T>
  QUORIN_SERIALIZER_INLINE void ReadRaw(T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      out = GetUint8() != 0;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      out = GetUint8();
    } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t>) {
      out = static_cast<T>(GetUint16());
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
      out = static_cast<T>(GetUint32());
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>) {
      out = static_cast<T>(GetUint64());
    } else if constexpr (std::is_same_v<T, float>) {
      out = std::bit_cast<float>(GetUint32());
    } else if constexpr (std::is_same_v<T, double>) {
      out = std::bit_cast<double>(GetUint64());
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(sizeof(T) == 4, "protocol enums have 32-bit values");
      out = static_cast<T>(static_cast<int32_t>(GetUint32()));  // any value passes through
    } else if constexpr (std::is_same_v<T, NullableString> || std::is_same_v<T, std::string>) {
      out = T(readString());
    } else if constexpr (IsRecordPtr<T>::value) {
      out = readStruct<typename T::element_type>();
    } else if constexpr (IsList<T>::value) {
      using E = typename T::value_type;
      uint64_t n = readCount(MinWireSize<E>(), "list");
      out.clear();
      if constexpr (std::is_same_v<E, uint8_t>) {
        out.assign(mBuffer.data() + mPosition, mBuffer.data() + mPosition + n);
        mPosition += n;
      } else if constexpr (!std::is_same_v<E, bool> && (std::is_enum_v<E> || kIsNumber<E>)) {
        // Fixed-width elements, each loaded in place from the body (no zero-fill first), swapped
        // where the orders differ.
        static_assert(sizeof(E) == MinWireSize<E>());
        const uint8_t* first = mBuffer.data() + mPosition;
        out.assign(ElementLoader<E>{first}, ElementLoader<E>{first + n * sizeof(E)});
        mPosition += n * sizeof(E);
        if (SwapsOnThisHost()) {
          for (E& e : out) e = SwappedElement(e);
        }
      } else {
        out.reserve(n);
        for (uint64_t i = 0; i < n; ++i) ReadRaw(out.emplace_back());
      }
    } else if constexpr (IsMap<T>::value) {
      using K = typename T::key_type;
      using V = typename T::mapped_type;
      static_assert(!IsRecordPtr<K>::value, "records cannot be map keys");
      uint64_t n = readCount(MinWireSize<K>() + MinWireSize<V>(), "map");
      out.clear();
      for (uint64_t i = 0; i < n; ++i) {
        K key{};
        V value{};
        ReadRaw(key);
        ReadRaw(value);
        out.Set(key, std::move(value));  // a repeated key keeps its place and takes the new value
      }
    } else {
      static_assert(sizeof(T) == 0, "type is not a protocol field type");
    }
  }

  // A whole record: header 0 gives null; any other header a new R whose fields are read with the
  // header's mask (header >> 1). The enclosing record's mask is saved around it.
  // Records come from the reader's arena (record_arena.h): one heap allocation per 8 KiB of
  // records instead of one per record.
  template <class R>
  std::shared_ptr<R> readStruct() {
    // The class is known here: the record's own reading is called directly, not through its
    // table of virtual functions.
    return readStructWith([this] { return std::allocate_shared<R>(ArenaAllocator<R>(&mArena)); },
                          [](R& record, BinaryReader& reader) { record.R::DeserializeFresh(reader); });
  }
  // The same with the record made by `make` (for callers that know the class only at run time).
  template <class Make>
  auto readStructWith(Make&& make) -> decltype(make()) {
    return readStructWith(std::forward<Make>(make), [](ISerializable& record, BinaryReader& reader) {
      record.DeserializeFresh(reader);
    });
  }

  // Present text: byte count, then UTF-8 (malformed sequences become U+FFFD); count 0 = empty.
  std::string readString() {
    uint64_t n = readLength();
    Need(n, "text bytes");
    std::string text = DecodeUtf8(mBuffer.data() + mPosition, n);
    mPosition += n;
    return text;
  }

  // Named members of the reader families, for callers that spell the kind.
  bool ReadBool() { return ReadAs<bool>(); }
  uint8_t ReadByte() { return ReadAs<uint8_t>(); }
  int16_t ReadInt16() { return ReadAs<int16_t>(); }
  uint16_t ReadUInt16() { return ReadAs<uint16_t>(); }
  int32_t ReadInt32() { return ReadAs<int32_t>(); }
  uint32_t ReadUInt32() { return ReadAs<uint32_t>(); }
  int64_t ReadInt64() { return ReadAs<int64_t>(); }
  uint64_t ReadUInt64() { return ReadAs<uint64_t>(); }
  float ReadFloat32() { return ReadAs<float>(); }
  double ReadFloat64() { return ReadAs<double>(); }
  NullableString ReadString() { return ReadAs<NullableString>(); }
  template <class E>
  E ReadEnum() { return ReadAs<E>(); }
  template <class R>
  std::shared_ptr<R> ReadStruct() { return ReadAs<std::shared_ptr<R>>(); }
  template <class T>
  T ReadAs() {
    T v{};
    Read(v);
    return v;
  }

  // Raw duplicates for callers that manage the presence state themselves.
  bool LuaIsSerialize() { return isSerialize(); }
  uint32_t LuaReadLength() { return static_cast<uint32_t>(readLength()); }
  uint64_t LuaReadFlag() { return readLength(); }

  // Whether the body's byte order is the host's: the fixed-width numbers are then loaded as they
  // stand.
  bool InHostOrder() const { return !SwapsOnThisHost(); }

  // One record's walk over its fields for a record just made, in a body of the host's byte order
  // (DeserializeFreshFields). The fields hold their absent values already, so an absent field
  // costs a bit test; a present fixed-width field is one load and one store. The bytes a run of
  // fixed-width fields (the fields between two texts, records or collections) may take are
  // checked once, at the start of the run, against the bytes left: where fewer are left (only
  // near the end of a body) the run reads from a copy of what is left, and fails at its end when
  // it took more than that. Texts, records and collections go through the reader itself, with
  // their own checks. kPad is the longest run of the record.
  template <uint64_t kPad>
  class RecordWalk {
   public:
    // `pad` holds kPad bytes (at least one), apart from the walk, whose state then stays in
    // registers: no store of a field can reach it.
    QUORIN_SERIALIZER_INLINE RecordWalk(BinaryReader& reader, uint8_t* pad)
        : mReader(reader), mData(reader.mBuffer.data()), mSize(reader.mBuffer.size()),
          mPosition(reader.mPosition), mMask(reader.mFlag), mPad(pad) {}
    QUORIN_SERIALIZER_INLINE ~RecordWalk() { mReader.mPosition = mPosition; }
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    // Field I, when its presence bit is set. kRun is, on the first field of a run, the bytes the
    // run may take (0 elsewhere); kEndsRun marks its last field.
    template <size_t I, uint64_t kRun, bool kEndsRun, class T>
    QUORIN_SERIALIZER_INLINE void Read(T& out) {
      if constexpr (kRun > 0) BeginRun(kRun);
      if constexpr (FixedWireWidth<T>() > 0) {
        if (mMask & (uint64_t{1} << I)) {
          if constexpr (std::is_same_v<T, bool>) {
            out = *mAt != 0;
          } else {
            static_assert(sizeof(T) == FixedWireWidth<T>(), "a fixed-width field is loaded as it stands");
            T value;
            std::memcpy(&value, mAt, sizeof(T));  // enums: any value passes through
            out = value;
          }
          mAt += FixedWireWidth<T>();
        }
      } else if (mMask & (uint64_t{1} << I)) {
        mReader.mPosition = mPosition;
        mReader.ReadRaw(out);
        mPosition = mReader.mPosition;
      }
      if constexpr (kEndsRun) EndRun();
    }

   private:
    QUORIN_SERIALIZER_INLINE void BeginRun(uint64_t bytes) {
      mLeft = mSize - mPosition;
      mRun = mData + mPosition;
      if (mLeft < bytes) [[unlikely]] mRun = CopyLeft(mPad, mRun, mLeft);
      mAt = mRun;
    }
    QUORIN_SERIALIZER_INLINE void EndRun() {
      const uint64_t used = static_cast<uint64_t>(mAt - mRun);
      if (used > mLeft) [[unlikely]] {
        mReader.mPosition = mSize;
        mReader.FailEnds("a number");
      }
      mPosition += used;
    }
    // The bytes left, copied to the start of a zeroed pad of kPad bytes.
    [[gnu::noinline]] static const uint8_t* CopyLeft(uint8_t* pad, const uint8_t* left, uint64_t n) {
      std::memset(pad, 0, kPad);
      if (n) std::memcpy(pad, left, n);
      return pad;
    }

    BinaryReader& mReader;
    const uint8_t* mData;
    size_t mSize;
    uint64_t mPosition;
    const uint64_t mMask;
    const uint8_t* mRun = nullptr;  // where the current run's bytes are read from
    const uint8_t* mAt = nullptr;
    uint64_t mLeft = 0;             // the body's bytes left at the start of the run
    uint8_t* const mPad;
  };

 private:
  template <class Make, class Read>
  QUORIN_SERIALIZER_INLINE auto readStructWith(Make&& make, Read&& read) -> decltype(make()) {
    uint64_t header = readLength();
    if (header == 0) return nullptr;
    if (mDepth >= kMaxDepth) Fail("records nested too deeply");
    auto record = make();
    uint64_t saved = mFlag;
    mFlag = header >> 1;
    ++mDepth;
    read(*record, *this);
    --mDepth;
    mFlag = saved;
    return record;
  }

  // The failures are out of line, so that the checks on the way stay a compare and a branch.
  [[noreturn, gnu::cold, gnu::noinline]] void Fail(const char* what) const { throw DecodeError(what, mPosition); }
  [[noreturn, gnu::cold, gnu::noinline]] void FailEnds(const char* what) const {
    Fail(("body ends inside " + std::string(what)).c_str());
  }
  [[noreturn, gnu::cold, gnu::noinline]] void FailCount(const char* what, uint64_t n) const {
    Fail((std::string(what) + " count " + std::to_string(n) + " exceeds the bytes left").c_str());
  }
  QUORIN_SERIALIZER_INLINE void Need(uint64_t n, const char* what) const {
    if (n > Remaining()) [[unlikely]] FailEnds(what);
  }
  // A varint of two bytes or more with eight bytes left: the eight bytes loaded at once, the end
  // found from their top bits, the groups of seven bits gathered without a loop.
  uint64_t ReadLongVarint() {
    uint64_t word;
    std::memcpy(&word, mBuffer.data() + mPosition, 8);
    word = ToLittleEndian(word);
    const uint64_t ends = ~word & 0x8080808080808080ULL;  // bytes without bit 7
    const int bytes = ends == 0 ? 8 : (std::countr_zero(ends) >> 3) + 1;
    if (bytes < 8) word &= (uint64_t{1} << (8 * bytes)) - 1;
    mPosition += static_cast<uint64_t>(bytes);
    return (word & 0x7F) | ((word >> 1) & (uint64_t{0x7F} << 7)) | ((word >> 2) & (uint64_t{0x7F} << 14)) |
           ((word >> 3) & (uint64_t{0x7F} << 21)) | ((word >> 4) & (uint64_t{0x7F} << 28)) |
           ((word >> 5) & (uint64_t{0x7F} << 35)) | ((word >> 6) & (uint64_t{0x7F} << 42)) |
           ((word >> 7) & (uint64_t{0x7F} << 49));
  }
  // An element count, refused when the bytes left cannot hold that many elements.
  uint64_t readCount(uint64_t minElementSize, const char* what) {
    uint64_t n = readLength();
    if (n > Remaining() / minElementSize) [[unlikely]] FailCount(what, n);
    return n;
  }
  // Reads the E at each position of a span of body bytes (a forward iterator, so that a vector
  // assigned from two of them is sized once).
  template <class E>
  struct ElementLoader {
    using iterator_category = std::forward_iterator_tag;
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using pointer = const E*;
    using reference = E;
    const uint8_t* at;
    E operator*() const {
      E e;
      std::memcpy(&e, at, sizeof(E));
      return e;
    }
    ElementLoader& operator++() {
      at += sizeof(E);
      return *this;
    }
    ElementLoader operator++(int) {
      ElementLoader old = *this;
      at += sizeof(E);
      return old;
    }
    friend difference_type operator-(const ElementLoader& a, const ElementLoader& b) {
      return (a.at - b.at) / static_cast<difference_type>(sizeof(E));
    }
    friend bool operator==(const ElementLoader& a, const ElementLoader& b) { return a.at == b.at; }
  };
  bool SwapsOnThisHost() const {
    return (mByteOrder == ByteOrder::BigEndian) != (std::endian::native == std::endian::big);
  }
  template <class E>
  static E SwappedElement(E e) {
    using U = std::conditional_t<sizeof(E) == 2, uint16_t, std::conditional_t<sizeof(E) == 4, uint32_t, uint64_t>>;
    return std::bit_cast<E>(ByteSwap(std::bit_cast<U>(e)));
  }
  template <class U>
  QUORIN_SERIALIZER_INLINE U GetFixed() {
    Need(sizeof(U), "a number");
    U v;
    std::memcpy(&v, mBuffer.data() + mPosition, sizeof(U));
    mPosition += sizeof(U);
    return mByteOrder == ByteOrder::BigEndian ? ToBigEndian(v) : ToLittleEndian(v);
  }

  std::span<const uint8_t> mBuffer;
  uint64_t mPosition = 0;
  ByteOrder mByteOrder;
  uint64_t mFlag = 0;
  int mDepth = 0;
  RecordArena mArena;  // a Backup starts an arena of its own
};

}  // namespace Serializer

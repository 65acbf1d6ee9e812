#include "protocol/serializer/binary_reader.h"
#include "protocol/serializer/binary_writer.h"
#include "protocol/serializer/i_serializable.h"
#include "protocol/serializer/record_arena.h"
#include "protocol/serializer/utf8.h"

#include <cstdlib>
#include <cstring>

namespace Serializer {

uint64_t ISerializable::WireSize() const { return kUnknownSize; }

void ISerializable::DeserializeFresh(BinaryReader& reader) { Deserialize(reader); }

void ISerializable::SerializeRecord(BinaryWriter& writer) const {
  Detect(writer);
  writer.writeLength((writer.GetFlag() << 1) | 1);
  Serialize(writer);
}

namespace {

// Each thread keeps a few freed chunks for its next bodies, so that a steady stream of bodies
// costs no heap calls for its records at all.
struct ChunkCache {
  static constexpr int kKept = 16;  // 128 KiB a thread at most
  void* chunks[kKept];
  int count = 0;
  ~ChunkCache() {
    while (count > 0) std::free(chunks[--count]);
  }
};
thread_local ChunkCache chunkCache;

}  // namespace

namespace Proto {

namespace {

// The calling thread's body buffer. A buffer grown past kKeptCapacity by one very large body is
// given back afterwards rather than kept.
struct BodyScratch {
  static constexpr size_t kKeptCapacity = 1 << 20;
  BinaryWriter writer{ByteOrder::LittleEndian, 4096};
  bool busy = false;
};
thread_local BodyScratch bodyScratch;

}  // namespace

std::vector<uint8_t> MarshalBody(const ISerializable& record) {
  BodyScratch& scratch = bodyScratch;
  if (scratch.busy) {  // a record that marshals another while it is written: a writer of its own
    const uint64_t size = record.WireSize();
    BinaryWriter writer(ByteOrder::LittleEndian, size == ISerializable::kUnknownSize ? 256 : size);
    writer.writeStruct(&record);
    return writer.TakeBytes();
  }
  scratch.busy = true;
  struct Done {
    BodyScratch& scratch;
    ~Done() {
      scratch.busy = false;
      if (scratch.writer.Capacity() > BodyScratch::kKeptCapacity) scratch.writer.Reset(4096);
    }
  } done{scratch};
  BinaryWriter& writer = scratch.writer;
  writer.ToStart();
  writer.writeStruct(&record);
  return writer.ToBytes();
}

}  // namespace Proto

void RecordArena::NewChunk() {
  if (mChunk) LeaveChunk();
  ChunkCache& cache = chunkCache;
  void* memory = cache.count > 0 ? cache.chunks[--cache.count] : std::aligned_alloc(kChunkSize, kChunkSize);
  if (memory == nullptr) throw std::bad_alloc();
  mChunk = new (memory) Chunk{kBias};
  mUsed = sizeof(Chunk);
  mHandedOut = 0;
}

void RecordArena::LeaveChunk() {
  Chunk* chunk = mChunk;
  mChunk = nullptr;
  const uint64_t bias = kBias - mHandedOut;
  if (chunk->refs.fetch_sub(bias, std::memory_order_acq_rel) == bias) FreeChunk(chunk);
}

void RecordArena::FreeChunk(Chunk* chunk) noexcept {
  chunk->~Chunk();
  ChunkCache& cache = chunkCache;
  if (cache.count < ChunkCache::kKept) cache.chunks[cache.count++] = chunk;
  else std::free(chunk);
}

DecodeError::DecodeError(const std::string& what, uint64_t position)
    : std::runtime_error(what + " (at body byte " + std::to_string(position) + ")"), mPosition(position) {}

DecodeError::~DecodeError() = default;

namespace {

// Length of the well-formed sequence starting at p (at most n bytes available), or 0 together
// with the length of the maximal invalid subpart in *bad.
size_t WellFormedLength(const uint8_t* p, size_t n, size_t* bad) {
  uint8_t b0 = p[0];
  if (b0 < 0x80) return 1;
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    *bad = 1;
    return 0;
  }
  for (size_t i = 1; i < need; ++i) {
    if (i >= n) {
      *bad = i;
      return 0;
    }
    uint8_t b = p[i];
    uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (b < l || b > h) {
      *bad = i;
      return 0;
    }
  }
  return need;
}

}  // namespace

std::string DecodeUtf8(const uint8_t* bytes, size_t length) {
  size_t i = 0;
  // Fast path: most texts are plain ASCII (eight bytes at a time) or well-formed.
  while (i + 8 <= length) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < length) {
    size_t bad = 0;
    size_t ok = WellFormedLength(bytes + i, length - i, &bad);
    if (ok == 0) break;
    i += ok;
  }
  std::string out(reinterpret_cast<const char*>(bytes), i);
  if (i == length) return out;
  static const char kReplacement[] = "\xEF\xBF\xBD";
  while (i < length) {
    size_t bad = 0;
    size_t ok = WellFormedLength(bytes + i, length - i, &bad);
    if (ok) {
      out.append(reinterpret_cast<const char*>(bytes + i), ok);
      i += ok;
    } else {
      out.append(kReplacement, 3);
      i += bad;
    }
  }
  return out;
}

}  // namespace Serializer

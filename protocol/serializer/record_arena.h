#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "protocol/serializer/serializer_api.h"

namespace Serializer {

// Memory for the records that one reader makes. A body of many nested records (a bag of 200
// items, each with its attributes) would otherwise cost one heap allocation per record and one
// free per record when the body is let go. The arena hands out pieces of 8 KiB chunks instead,
// record and reference count together (std::allocate_shared), and a chunk goes back to the heap
// when the last record in it is destroyed, on whatever thread that happens. A record kept longer
// than the rest of its body keeps at most its own chunk alive.
//
// One arena serves one reader on one thread; a copy of an arena starts with no chunk of its own.
class QUORIN_SERIALIZER_API RecordArena {
 public:
  static constexpr size_t kChunkSize = 8192;

  RecordArena() = default;
  RecordArena(const RecordArena&) noexcept {}
  RecordArena& operator=(const RecordArena&) noexcept { return *this; }
  ~RecordArena() {
    if (mChunk) LeaveChunk();
  }

  // `size` bytes aligned to `align` (at most alignof(std::max_align_t)); pieces too large for a
  // chunk come from the heap on their own.
  void* Allocate(size_t size, size_t align) {
    if (size > kLargest) return ::operator new(size);
    size_t start = (mUsed + align - 1) & ~(align - 1);
    if (mChunk == nullptr || start + size > kChunkSize) {
      NewChunk();
      start = (mUsed + align - 1) & ~(align - 1);
    }
    mUsed = start + size;
    ++mHandedOut;
    return reinterpret_cast<char*>(mChunk) + start;
  }
  // Gives back a piece of `size` bytes that Allocate handed out. Safe from any thread.
  static void Deallocate(void* p, size_t size) noexcept {
    if (size > kLargest) {
      ::operator delete(p);
      return;
    }
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kChunkSize} - 1));
    if (chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeChunk(chunk);
  }

 private:
  // The head of every chunk. While the arena still hands out pieces of a chunk, its count holds
  // a large bias instead of the arena's own count of pieces, so that pieces freed meanwhile never
  // bring it to zero; leaving the chunk trades the bias for that count.
  struct alignas(std::max_align_t) Chunk {
    std::atomic<uint64_t> refs;
  };
  static constexpr uint64_t kBias = uint64_t{1} << 40;
  static constexpr size_t kLargest = kChunkSize - sizeof(Chunk);

  void NewChunk();    // leaves the current chunk, if any, and starts a fresh one
  void LeaveChunk();  // hands the current chunk over to its pieces
  static void FreeChunk(Chunk* chunk) noexcept;

  Chunk* mChunk = nullptr;
  size_t mUsed = 0;           // bytes of mChunk in use, its head included
  uint64_t mHandedOut = 0;    // pieces of mChunk handed out
};

// The allocator that std::allocate_shared takes, over one arena. Copies share the arena; pieces
// go back to their chunk without it, so a record may outlive the reader that made it.
template <class T>
struct ArenaAllocator {
  using value_type = T;

  explicit ArenaAllocator(RecordArena* a) noexcept : arena(a) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena(other.arena) {}

  T* allocate(size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "records are not over-aligned");
    return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { RecordArena::Deallocate(p, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const ArenaAllocator& a, const ArenaAllocator<U>& b) noexcept {
    return a.arena == b.arena;
  }

  RecordArena* arena;
};

}  // namespace Serializer

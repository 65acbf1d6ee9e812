// One received message on its way from the receive thread to the main thread, and the
// process-wide pool of free records that every connection shares.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/host/concurrent_queue.h"

class ReceiveData {
 public:
  using Ptr = std::unique_ptr<ReceiveData>;

  // The deciphered body; empty for a frame without body.
  std::vector<uint8_t> data;
  int32_t MsgId = 0;
  // The body could not be deciphered (logged when it arrived); data is empty.
  bool bodyLost = false;

  // A free record from the pool, or a new one; its fields hold whatever the last user left, and
  // the taker replaces them. Safe to call from any thread.
  static Ptr GetOne();
  // Puts a record back, its body emptied; the pool has no upper bound. The body buffer keeps its
  // capacity (up to kKeptCapacity bytes) for the next frame that takes the record. Safe to call
  // from any thread.
  static constexpr size_t kKeptCapacity = 128 * 1024;
  static void Return(Ptr record);
  // Moves up to n free records from the pool to the end of `out` under one lock (a receive
  // thread takes its records a batch at a time); returns how many. Safe from any thread.
  static size_t TakeSome(std::vector<Ptr>& out, size_t n);
  // Free records in the pool right now.
  static size_t PoolCount();

 private:
  static ConcurrentQueue<Ptr>& queue();
};

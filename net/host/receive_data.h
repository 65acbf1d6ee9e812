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
  // Puts a record back; the pool has no upper bound. Safe to call from any thread.
  static void Return(Ptr record);
  // Free records in the pool right now.
  static size_t PoolCount();

 private:
  static ConcurrentQueue<Ptr>& queue();
};

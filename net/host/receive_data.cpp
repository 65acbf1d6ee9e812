#include "net/host/receive_data.h"

ConcurrentQueue<ReceiveData::Ptr>& ReceiveData::queue() {
  static ConcurrentQueue<Ptr> pool;
  return pool;
}

ReceiveData::Ptr ReceiveData::GetOne() {
  if (auto record = queue().TryDequeue()) return std::move(*record);
  return std::make_unique<ReceiveData>();
}

void ReceiveData::Return(Ptr record) {
  if (!record) return;
  // A free record holds no body; a large buffer goes back to the heap rather than sit idle.
  // (`data = {}` would keep the capacity: it assigns an empty list.)
  if (record->data.capacity() > kKeptCapacity) std::vector<uint8_t>().swap(record->data);
  else record->data.clear();
  record->bodyLost = false;
  queue().Enqueue(std::move(record));
}

size_t ReceiveData::PoolCount() { return queue().Count(); }

size_t ReceiveData::TakeSome(std::vector<Ptr>& out, size_t n) { return queue().TryDequeueSome(out, n); }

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
  record->data = {};  // a free record holds no body
  record->bodyLost = false;
  queue().Enqueue(std::move(record));
}

size_t ReceiveData::PoolCount() { return queue().Count(); }

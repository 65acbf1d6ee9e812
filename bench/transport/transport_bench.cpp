// Receive path of one connection on loopback: the scripted peer writes a batch of enciphered
// frames in one go; the connection's I/O thread receives, splits and deciphers them into its
// queue, which the benchmark drains. Beside it, DES-CBC alone over the same bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "net/host/tcp_net.h"
#include "net/host/utils_extend_net.h"
#include "tests/support/peer/scripted_peer.h"

namespace {

constexpr int kFramesPerBatch = 256;

std::span<const uint8_t> Text(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

peer::Bytes Body(int64_t size) {
  peer::Bytes body(static_cast<size_t>(size));
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31 + 7);
  return body;
}

// Yields until ready() holds; false after five seconds without it.
template <class Ready>
bool WaitUntil(Ready&& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

void BM_ReceiveSplitDecipher(benchmark::State& state) {
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});
  engine::Engine eng;
  TcpNet::heartBeatInterval = 3600000;
  peer::ScriptedPeer server;
  engine::GameObject* owner = engine::GameObject::Create("bench");
  auto net = TcpNet::NewInstance("127.0.0.1", server.port(), owner->transform(), nullptr);
  // Both sides up: the peer writes only on a connection it has accepted.
  if (!WaitUntil([&] { return net->Connected(); }) || !server.WaitForConnections(1)) {
    state.SkipWithError("no connection to the peer");
    engine::EngineLog::RemoveSink(quiet);
    return;
  }

  const peer::Bytes frame = server.Frame(2004, Body(state.range(0)));
  peer::Bytes batch;
  for (int i = 0; i < kFramesPerBatch; ++i) batch.insert(batch.end(), frame.begin(), frame.end());

  for (auto _ : state) {
    if (!server.SendRaw(batch)) {
      state.SkipWithError("the peer could not write the batch");
      break;
    }
    int taken = 0;
    const bool all = WaitUntil([&] {
      while (auto record = net->receiveQueue.TryDequeue()) {
        benchmark::DoNotOptimize((*record)->data.data());
        TcpNet::ReceiveData::Return(std::move(*record));
        ++taken;
      }
      return taken >= kFramesPerBatch;
    });
    if (!all) {
      state.SkipWithError("frames of the batch never arrived");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFramesPerBatch),
                         benchmark::Counter::kIsRate);
  net->CloseAll();
  engine::EngineLog::RemoveSink(quiet);
}
BENCHMARK(BM_ReceiveSplitDecipher)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();

void BM_DesCbcDecipherOnly(benchmark::State& state) {
  const std::string key = "12345678";
  const std::string iv = "87654321";
  const peer::Bytes sealed = *UtilsExtend::EncryptFromBytes(Body(state.range(0)), Text(key), Text(iv));
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerBatch; ++i) {
      auto plain = UtilsExtend::DecryptFromBytes(sealed, Text(key), Text(iv));
      benchmark::DoNotOptimize(plain);
    }
  }
  const int64_t frameBytes = 8 + static_cast<int64_t>(sealed.size());
  state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
  state.SetBytesProcessed(state.iterations() * kFramesPerBatch * frameBytes);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFramesPerBatch),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DesCbcDecipherOnly)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace

// Receive path of one connection on loopback: the scripted peer writes batches of enciphered
// frames, a few batches ahead of the benchmark, so that the connection's I/O thread always has bytes
// to receive, split and decipher into its queue, which the benchmark drains. Beside it, the
// floor: nettle's DES-CBC alone over the same bodies, with the key expanded once, into a buffer
// made once. The run ends with the receive path as a ratio to that floor for each body size.
#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "net/host/tcp_net.h"
#include "net/host/utils_extend_net.h"
#include "tests/support/peer/scripted_peer.h"
#include "bench/ratio_main.h"

namespace {

// Frames of one batch: 256 of a small body, fewer of a large one (about 4 MiB a batch).
int FramesPerBatch(int64_t bodySize) {
  return static_cast<int>(std::clamp<int64_t>((int64_t{4} << 20) / (bodySize + 16), 8, 256));
}

std::span<const uint8_t> Text(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

peer::Bytes Body(int64_t size) {
  peer::Bytes body(static_cast<size_t>(size));
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31 + 7);
  return body;
}

// Polls until ready() holds, sleeping briefly in between so that the poll does not take a core
// from the connection's I/O thread (the peer is batches ahead, so the queue never runs dry); false after five seconds without it.
template <class Ready>
bool WaitForCondition(Ready&& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return true;
}

void BM_ReceiveSplitDecipher(benchmark::State& state) {
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});
  engine::Engine eng;
  TcpNet::heartBeatInterval = 3600000;
  peer::ScriptedPeer server;
  engine::SceneObject* owner = engine::SceneObject::Create("bench");
  auto net = TcpNet::NewInstance("127.0.0.1", server.port(), owner->transform(), nullptr);
  // Both sides up: the peer writes only on a connection it has accepted.
  if (!WaitForCondition([&] { return net->Connected(); }) || !server.WaitForConnections(1)) {
    state.SkipWithError("no connection to the peer");
    engine::EngineLog::RemoveSink(quiet);
    return;
  }

  const int kFramesPerBatch = FramesPerBatch(state.range(0));
  const peer::Bytes frame = server.Frame(2004, Body(state.range(0)));
  peer::Bytes batch;
  for (int i = 0; i < kFramesPerBatch; ++i) batch.insert(batch.end(), frame.begin(), frame.end());

  // Takes the frames of one batch off the queue; false when they never came.
  auto drain = [&] {
    int taken = 0;
    return WaitForCondition([&] {
      while (auto record = net->receiveQueue.TryDequeue()) {
        benchmark::DoNotOptimize((*record)->data.data());
        TcpNet::ReceiveData::Return(std::move(*record));
        ++taken;
      }
      return taken >= kFramesPerBatch;
    });
  };
  // A few batches ahead, so that the I/O thread never waits for the benchmark's next write.
  constexpr int kAhead = 4;
  bool ok = true;
  for (int i = 0; i < kAhead && ok; ++i) ok = server.SendRaw(batch);
  for (auto _ : state) {
    if (!ok || !server.SendRaw(batch)) {
      state.SkipWithError("the peer could not write the batch");
      break;
    }
    if (!drain()) {
      state.SkipWithError("frames of the batch never arrived");
      ok = false;
      break;
    }
  }
  for (int i = 0; i < kAhead && ok; ++i) ok = drain();  // the batches sent ahead
  state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFramesPerBatch),
                         benchmark::Counter::kIsRate);
  net->CloseAll();
  engine::EngineLog::RemoveSink(quiet);
}
BENCHMARK(BM_ReceiveSplitDecipher)->Arg(64)->Arg(1024)->Arg(65536)->UseRealTime();

// The receive path on the benchmark's own thread, without the scheduling of three threads on a
// busy machine: each batch is copied into the connection's receive buffer (as the socket read
// would), split, deciphered and queued by ReadBuffer, and drained as the dispatch would.
void BM_ReceivePath(benchmark::State& state) {
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});
  engine::Engine eng;
  TcpNet::heartBeatInterval = 3600000;
  peer::ScriptedPeer server;
  engine::SceneObject* owner = engine::SceneObject::Create("bench");
  // Connected and idle: the peer sends nothing, so the I/O thread never touches the buffer.
  auto net = TcpNet::NewInstance("127.0.0.1", server.port(), owner->transform(), nullptr);
  if (!WaitForCondition([&] { return net->Connected(); }) || !server.WaitForConnections(1)) {
    state.SkipWithError("no connection to the peer");
    engine::EngineLog::RemoveSink(quiet);
    return;
  }
  const int kFramesPerBatch = FramesPerBatch(state.range(0));
  const peer::Bytes frame = server.Frame(2004, Body(state.range(0)));
  for (auto _ : state) {
    // Whole batches of frames that fit the buffer at once.
    int left = kFramesPerBatch;
    while (left > 0) {
      const int now = std::min<int>(left, static_cast<int>(net->buffer.size() / frame.size()));
      for (int i = 0; i < now; ++i) std::memcpy(net->buffer.data() + i * frame.size(), frame.data(), frame.size());
      if (net->ReadBuffer(now * frame.size()) != size_t{0}) {
        state.SkipWithError("frames were left over");
        break;
      }
      while (auto record = net->receiveQueue.TryDequeue()) {
        benchmark::DoNotOptimize((*record)->data.data());
        TcpNet::ReceiveData::Return(std::move(*record));
      }
      left -= now;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
  state.SetBytesProcessed(state.iterations() * kFramesPerBatch * static_cast<int64_t>(frame.size()));
  net->CloseAll();
  engine::EngineLog::RemoveSink(quiet);
}
BENCHMARK(BM_ReceivePath)->Arg(64)->Arg(1024)->Arg(65536);

// The floor: DES-CBC of the same bodies, the key expanded once, into one buffer made once.
void BM_DesCbcRaw(benchmark::State& state) {
  const std::string key = "12345678";
  const std::string iv = "87654321";
  const int kFramesPerBatch = FramesPerBatch(state.range(0));
  const peer::Bytes sealed = *UtilsExtend::EncryptFromBytes(Body(state.range(0)), Text(key), Text(iv));
  des_ctx ctx;
  des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data()));
  std::vector<uint8_t> plain(sealed.size());
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerBatch; ++i) {
      uint8_t chain[DES_BLOCK_SIZE];
      std::memcpy(chain, iv.data(), DES_BLOCK_SIZE);
      cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, chain,
                  sealed.size(), plain.data(), sealed.data());
      benchmark::DoNotOptimize(plain.data());
      benchmark::ClobberMemory();
    }
  }
  const int64_t frameBytes = 8 + static_cast<int64_t>(sealed.size());
  state.SetItemsProcessed(state.iterations() * kFramesPerBatch);
  state.SetBytesProcessed(state.iterations() * kFramesPerBatch * frameBytes);
}
BENCHMARK(BM_DesCbcRaw)->Arg(64)->Arg(1024)->Arg(65536);

// The cipher as the transport used it before: a fresh key schedule and a new buffer per body.
void BM_DecryptFromBytes(benchmark::State& state) {
  const std::string key = "12345678";
  const std::string iv = "87654321";
  const int kFramesPerBatch = FramesPerBatch(state.range(0));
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
}
BENCHMARK(BM_DecryptFromBytes)->Arg(64)->Arg(1024)->Arg(65536);

}  // namespace

QUORIN_BENCH_RATIOS(
    {"receive path / raw DES-CBC, 64 B bodies", "BM_ReceivePath/64", "BM_DesCbcRaw/64"},
    {"receive path / raw DES-CBC, 1 KiB bodies", "BM_ReceivePath/1024", "BM_DesCbcRaw/1024"},
    {"receive path / raw DES-CBC, 64 KiB bodies", "BM_ReceivePath/65536", "BM_DesCbcRaw/65536"},
    {"loopback receive / raw DES-CBC, 64 B bodies", "BM_ReceiveSplitDecipher/64/real_time", "BM_DesCbcRaw/64"},
    {"loopback receive / raw DES-CBC, 1 KiB bodies", "BM_ReceiveSplitDecipher/1024/real_time", "BM_DesCbcRaw/1024"},
    {"loopback receive / raw DES-CBC, 64 KiB bodies", "BM_ReceiveSplitDecipher/65536/real_time", "BM_DesCbcRaw/65536"},
    {"DecryptFromBytes / raw DES-CBC, 64 B bodies", "BM_DecryptFromBytes/64", "BM_DesCbcRaw/64"})

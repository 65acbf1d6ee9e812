// Marshal and unmarshal of a whole role record with a full bag (200 items with attributes), in
// bytes per second, beside a plain copy of the same bytes. The run ends with the round trip as
// a ratio to that copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "protocol/serializer/proto.h"
#include "protocol/serializer/record_type.h"
#include "protocol/shared/account_info.h"
#include "bench/ratio_main.h"

namespace {

std::shared_ptr<LogicSer::AccountInfo> FullRole() {
  auto role = std::make_shared<LogicSer::AccountInfo>();
  Serializer::TypeOf<LogicSer::AccountInfo>().fill(*role, 42);
  role->Package->Items.clear();
  for (int i = 0; i < 200; ++i) {
    auto item = std::make_shared<LogicSer::Item>();
    Serializer::TypeOf<LogicSer::Item>().fill(*item, 1000 + static_cast<uint64_t>(i));
    role->Package->Items.push_back(item);
  }
  return role;
}

const std::shared_ptr<LogicSer::AccountInfo>& Role() {
  static const auto role = FullRole();
  return role;
}

void BM_MarshalAccountInfo(benchmark::State& state) {
  const auto& role = Role();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MarshalAccountInfo);

void BM_UnmarshalAccountInfo(benchmark::State& state) {
  const std::vector<uint8_t> body = Serializer::Proto::Marshal(Role());
  for (auto _ : state) {
    auto role = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
    benchmark::DoNotOptimize(role.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_UnmarshalAccountInfo);

// What a received role costs and what a sent one costs, together: the body written, then read.
void BM_RoundTripAccountInfo(benchmark::State& state) {
  const auto& role = Role();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
    auto back = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
    bytes = body.size();
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RoundTripAccountInfo);

// The round trip and the copy measured in turn, a few microseconds apart, so that a busy machine
// slows both alike; the counter is the round trip's speed over the copy's (the figure of merit).
void BM_RoundTripOverCopyInTurn(benchmark::State& state) {
  const auto& role = Role();
  const std::vector<uint8_t> reference = Serializer::Proto::Marshal(role);
  std::chrono::nanoseconds tripTime{0}, copyTime{0};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
    auto back = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
    benchmark::DoNotOptimize(back.get());
    back.reset();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i) {
      std::vector<uint8_t> copy(reference.size());
      std::memcpy(copy.data(), reference.data(), reference.size());
      benchmark::DoNotOptimize(copy.data());
    }
    auto t2 = std::chrono::steady_clock::now();
    tripTime += t1 - t0;
    copyTime += (t2 - t1) / 8;
  }
  state.counters["trip_over_copy"] =
      tripTime.count() > 0 ? static_cast<double>(copyTime.count()) / static_cast<double>(tripTime.count()) : 0.0;
}
BENCHMARK(BM_RoundTripOverCopyInTurn);

// The floor: copying the body's bytes into a new buffer.
void BM_CopyBodyBytes(benchmark::State& state) {
  const std::vector<uint8_t> body = Serializer::Proto::Marshal(Role());
  for (auto _ : state) {
    std::vector<uint8_t> copy(body.size());
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CopyBodyBytes);

}  // namespace

QUORIN_BENCH_RATIOS({"round trip / copy, measured in turn", "BM_RoundTripOverCopyInTurn", "trip_over_copy",
                     bench::Ratio::kCounter},
                    {"round trip / copy", "BM_RoundTripAccountInfo", "BM_CopyBodyBytes"},
                    {"marshal / copy", "BM_MarshalAccountInfo", "BM_CopyBodyBytes"},
                    {"unmarshal / copy", "BM_UnmarshalAccountInfo", "BM_CopyBodyBytes"})

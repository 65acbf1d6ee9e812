// Marshal and unmarshal of a whole role record with a full bag (200 items), in bytes per second,
// beside a plain copy of the same bytes into a buffer that already exists. Two bags:
//   large: every field of every item present with large random values (about 190 bytes an
//          item): the most bytes the records can make;
//   small: items as a bag holds them (about 75 bytes an item): small counts and ids, ten
//          statistics, most fields absent. The cost here is mostly per record, not per byte.
// The run ends with the round trip as a ratio to that copy, measured in turn for each bag.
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

constexpr int kItems = 200;

enum Fill { kLarge = 0, kSmall = 1 };

// An item as a bag holds it: a handful of present fields with small values and ten
// statistics; one item in ten is a ring with two holes.
std::shared_ptr<LogicSer::Item> SmallItem(int i) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemUUID = 4'000'000'000LL + i;
  item->Count = 1 + i % 5;
  item->ItemId = 10'000 + i % 40;
  item->Star = 1 + i % 5;
  item->ItemType = static_cast<LogicSer::EquipType>(1 + i % 12);
  if (i % 10 == 0) item->SlotIdArray = {1, 2};
  auto& a = item->AttributeSuper = std::make_shared<LogicSer::Attribute>();
  a->Hpmax = 120 + i;
  a->Mpmax = 30 + i % 20;
  a->Atkmin = 3 + i % 7;
  a->Atkmax = 9 + i % 11;
  a->Defmin = 2 + i % 3;
  a->Defmax = 5 + i % 4;
  a->Critical = 1 + i % 3;
  a->Hit = 4 + i % 5;
  a->Luck = i % 2 + 1;
  a->Dodge = 2 + i % 6;
  return item;
}

std::shared_ptr<LogicSer::AccountInfo> FullRole(Fill fill) {
  auto role = std::make_shared<LogicSer::AccountInfo>();
  Serializer::TypeOf<LogicSer::AccountInfo>().fill(*role, 42);
  role->Package->Items.clear();
  for (int i = 0; i < kItems; ++i) {
    if (fill == kSmall) {
      role->Package->Items.push_back(SmallItem(i));
      continue;
    }
    auto item = std::make_shared<LogicSer::Item>();
    Serializer::TypeOf<LogicSer::Item>().fill(*item, 1000 + static_cast<uint64_t>(i));
    role->Package->Items.push_back(item);
  }
  return role;
}

const std::shared_ptr<LogicSer::AccountInfo>& Role(Fill fill) {
  static const std::shared_ptr<LogicSer::AccountInfo> roles[] = {FullRole(kLarge), FullRole(kSmall)};
  return roles[fill];
}

Fill FillOf(const benchmark::State& state) { return static_cast<Fill>(state.range(0)); }

void Label(benchmark::State& state, size_t bodyBytes) {
  state.SetLabel(FillOf(state) == kLarge ? "large" : "small");
  state.counters["body_bytes"] = static_cast<double>(bodyBytes);
  const auto& items = Role(FillOf(state))->Package->Items;
  uint64_t itemBytes = 0;
  for (const auto& item : items) itemBytes += item->WireSize();
  state.counters["item_bytes"] = static_cast<double>(itemBytes) / static_cast<double>(items.size());
}

void BM_MarshalAccountInfo(benchmark::State& state) {
  const auto& role = Role(FillOf(state));
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  Label(state, bytes);
}
BENCHMARK(BM_MarshalAccountInfo)->Arg(kLarge)->Arg(kSmall);

void BM_UnmarshalAccountInfo(benchmark::State& state) {
  const std::vector<uint8_t> body = Serializer::Proto::Marshal(Role(FillOf(state)));
  for (auto _ : state) {
    auto role = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
    benchmark::DoNotOptimize(role.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  Label(state, body.size());
}
BENCHMARK(BM_UnmarshalAccountInfo)->Arg(kLarge)->Arg(kSmall);

// What a received role costs and what a sent one costs, together: the body written, then read
// (and the records let go).
void BM_RoundTripAccountInfo(benchmark::State& state) {
  const auto& role = Role(FillOf(state));
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
    auto back = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
    bytes = body.size();
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  Label(state, bytes);
}
BENCHMARK(BM_RoundTripAccountInfo)->Arg(kLarge)->Arg(kSmall);

// The floor: a plain memcpy of the body's bytes into a buffer that already exists.
void BM_CopyBodyBytes(benchmark::State& state) {
  const std::vector<uint8_t> body = Serializer::Proto::Marshal(Role(FillOf(state)));
  std::vector<uint8_t> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  Label(state, body.size());
}
BENCHMARK(BM_CopyBodyBytes)->Arg(kLarge)->Arg(kSmall);

// The round trip and the copy measured in turn, a few microseconds apart, so that a busy machine
// slows both alike. The counter trip_over_copy is the round trip's speed over the copy's (bytes
// per second over bytes per second, that is the copy's time over the round trip's): the figure
// of merit. trip_ns_per_item spreads the round trip's time over the bag's items.
void BM_RoundTripOverCopyInTurn(benchmark::State& state) {
  const auto& role = Role(FillOf(state));
  const std::vector<uint8_t> reference = Serializer::Proto::Marshal(role);
  std::vector<uint8_t> copy(reference.size());
  constexpr int kCopies = 8;
  std::chrono::nanoseconds tripTime{0}, copyTime{0};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      std::vector<uint8_t> body = Serializer::Proto::Marshal(role);
      auto back = Serializer::Proto::Unmarshal<LogicSer::AccountInfo>(body);
      benchmark::DoNotOptimize(back.get());
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; ++i) {
      std::memcpy(copy.data(), reference.data(), reference.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    tripTime += t1 - t0;
    copyTime += (t2 - t1) / kCopies;
  }
  const double trip = static_cast<double>(tripTime.count());
  state.counters["trip_over_copy"] = trip > 0 ? static_cast<double>(copyTime.count()) / trip : 0.0;
  state.counters["trip_ns_per_item"] =
      state.iterations() > 0 ? trip / static_cast<double>(state.iterations()) / kItems : 0.0;
  Label(state, reference.size());
}
BENCHMARK(BM_RoundTripOverCopyInTurn)->Arg(kLarge)->Arg(kSmall);

}  // namespace

QUORIN_BENCH_RATIOS({"round trip / copy, large values, measured in turn", "BM_RoundTripOverCopyInTurn/0",
                     "trip_over_copy", bench::Ratio::kCounter},
                    {"round trip / copy, small values, measured in turn", "BM_RoundTripOverCopyInTurn/1",
                     "trip_over_copy", bench::Ratio::kCounter},
                    {"round trip / copy, large values", "BM_RoundTripAccountInfo/0", "BM_CopyBodyBytes/0"},
                    {"round trip / copy, small values", "BM_RoundTripAccountInfo/1", "BM_CopyBodyBytes/1"},
                    {"marshal / copy, large values", "BM_MarshalAccountInfo/0", "BM_CopyBodyBytes/0"},
                    {"marshal / copy, small values", "BM_MarshalAccountInfo/1", "BM_CopyBodyBytes/1"},
                    {"unmarshal / copy, large values", "BM_UnmarshalAccountInfo/0", "BM_CopyBodyBytes/0"},
                    {"unmarshal / copy, small values", "BM_UnmarshalAccountInfo/1", "BM_CopyBodyBytes/1"})

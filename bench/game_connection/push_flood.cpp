// A flood of game-server pushes: once the client has entered the game against a scripted game
// server on loopback, the server pushes 10,000 messages a second for 10 s (the arguments change
// the seconds and the rate, which is rounded down to whole hundreds): PK points, summed statistics, item changes that add and take away a
// potion and the worn set, in turn. (Broadcast lines are left out: each one is kept by the
// marquee until it has scrolled past, so a flood of them is memory by design.) The client runs its frame loop in real time,
// 20 ms a frame. Reported: the pushes handled, the work of one frame (the longest, the 99th
// percentile, frames whose work took longer than a frame) and resident memory after the first
// second and at the end. The frame work must stay under one frame and memory flat (exit code 1
// otherwise; memory may move by the allocator's slack, 2 MiB).
//
//   bench_push_flood [seconds [pushes per second]]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/platform/preference_store.h"
#include "foundation/event_manager.h"
#include "net/host/tcp_net.h"
#include "net/player/server_data_doors.h"
#include "tests/game_connection/scripted_servers.h"
#include "tests/support/harness/process_probe.h"

namespace {

using game_test::Entry;
using game_test::Id;
using harness::PageHarness;
using harness::PageHarnessOptions;
using harness::ProcessProbe;
using LogicSer::MsgId;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultPerSecond = 10000;
constexpr int kMaxPerSecond = 1000000;
constexpr int kBatchesPerSecond = 100;  // one write every 10 ms
constexpr int64_t kFrameMicros = 20000;
constexpr int64_t kMemorySlackKiB = 2048;

// One batch of `count` pushes: ten frames in turn, two of them item changes; *itemChanges is
// set to the item changes among them.
peer::Bytes Batch(const peer::ScriptedPeer& server, int count, int* itemChanges) {
  LogicSer::PkPointNotify pk;
  pk.Point = 7;
  LogicSer::AttributeNotify attributes;
  attributes.Sum = std::make_shared<LogicSer::Attribute>();
  attributes.Sum->Hpmax = 1200;
  LogicSer::ItemChangeNotify add, take;
  add.List = {game_test::MakeItem(game_test::kPotion, 1, 31)};
  take.List = {game_test::MakeItem(game_test::kPotion, 1, 31, LogicSer::ChangeType::Del)};
  LogicSer::EquipListFlashNotify worn;
  worn.List.Set(0, game_test::MakeItem(game_test::kWeapon, 1, 41));
  const std::vector<peer::Bytes> frames = {
      server.Frame(Id(MsgId::PkPointNotify), Serializer::Proto::Marshal(pk)),
      server.Frame(Id(MsgId::AttributeNotify), Serializer::Proto::Marshal(attributes)),
      server.Frame(Id(MsgId::ItemChangeNotify), Serializer::Proto::Marshal(add)),
      server.Frame(Id(MsgId::ItemChangeNotify), Serializer::Proto::Marshal(take)),
      server.Frame(Id(MsgId::EquipListFlashNotify), Serializer::Proto::Marshal(worn)),
      server.Frame(Id(MsgId::PkPointNotify), Serializer::Proto::Marshal(pk)),
      server.Frame(Id(MsgId::AttributeNotify), Serializer::Proto::Marshal(attributes)),
      server.Frame(Id(MsgId::PkPointNotify), Serializer::Proto::Marshal(pk)),
      server.Frame(Id(MsgId::EquipListFlashNotify), Serializer::Proto::Marshal(worn)),
      server.Frame(Id(MsgId::AttributeNotify), Serializer::Proto::Marshal(attributes)),
  };
  const std::vector<bool> isItemChange = {false, false, true, true, false, false, false, false, false, false};
  peer::Bytes batch;
  *itemChanges = 0;
  for (int i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(i) % frames.size();
    batch.insert(batch.end(), frames[k].begin(), frames[k].end());
    if (isItemChange[k]) ++*itemChanges;
  }
  return batch;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int perSecond = argc > 2 ? std::atoi(argv[2]) : kDefaultPerSecond;
  if (argc > 3 || seconds < 2 || perSecond < kBatchesPerSecond || perSecond > kMaxPerSecond) {
    std::fprintf(stderr, "usage: bench_push_flood [seconds >= 2 [pushes per second, %d to %d]]\n",
                 kBatchesPerSecond, kMaxPerSecond);
    return 2;
  }
  const int perBatch = perSecond / kBatchesPerSecond;
  TcpNet::heartBeatInterval = 3600000;
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});
  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  game_test::ScriptedServers servers(false);
  ServerDataDoors::flashTopStateBar.Set([] {});

  LogicService* logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();
  logic->StartNet(peer::ScriptedPeer::address(), servers.gameRaw.port(), "token", [&] { h.ui().EnterGame(); });
  if (!h.StepUntil([&] {
        if (h.OpenWindowCount() > 0) h.PressConfirm();
        return logic->entry() == Entry::InGame && servers.rewards == 1 && h.OpenWindowCount() == 0;
      },
                   std::chrono::milliseconds(10000))) {
    std::fprintf(stderr, "the entry did not complete\n");
    return 1;
  }
  std::atomic<int64_t> handled{0};
  EventManager::Add(EventManager::EType::ItemChangeChange, EventListener(&handled, "flood", [&] { ++handled; }));
  // The preference store opens (and syncs its file) on its first read, which a page's timed task
  // would otherwise do in the middle of the run; the application has it open from start-up.
  engine::PreferenceStore::TryGetString("bench");
  h.ClearLogs();
  h.ClearNotices();

  // The server: a batch every 10 ms, on its own thread, for the whole run.
  int itemChangesPerBatch = 0;
  const peer::Bytes batch = Batch(servers.gameRaw, perBatch, &itemChangesPerBatch);
  std::atomic<bool> flooding{true};
  std::atomic<int64_t> sent{0}, batches{0};
  std::thread server([&] {
    auto next = Clock::now();
    const auto end = next + std::chrono::seconds(seconds);
    while (next < end) {
      if (servers.gameRaw.SendRaw(batch)) {
        sent += perBatch;
        ++batches;
      }
      next += std::chrono::milliseconds(1000 / kBatchesPerSecond);
      std::this_thread::sleep_until(next);
    }
    flooding = false;
  });

  // The client's frame loop in real time.
  std::vector<int64_t> work;
  int64_t afterFirstSecond = 0;
  const auto start = Clock::now();
  auto nextFrame = start;
  while (flooding || Clock::now() - start < std::chrono::seconds(seconds) + std::chrono::milliseconds(200)) {
    const auto t0 = Clock::now();
    h.Step(20);
    work.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
    if (work.size() == 50) afterFirstSecond = ProcessProbe::ResidentKiB();
    if (work.size() % 50 == 0) {
      h.ClearLogs();
      h.ClearNotices();
    }
    nextFrame += std::chrono::microseconds(kFrameMicros);
    std::this_thread::sleep_until(nextFrame);
  }
  server.join();
  for (int i = 0; i < 10; ++i) h.Step(20);  // whatever is still queued
  const int64_t atEnd = ProcessProbe::ResidentKiB();
  EventManager::Remove(EventManager::EType::ItemChangeChange, EventListener(&handled, "flood", nullptr));
  engine::EngineLog::RemoveSink(quiet);

  std::vector<int64_t> sorted = work;
  std::sort(sorted.begin(), sorted.end());
  const int64_t longest = sorted.back();
  const int64_t p99 = sorted[sorted.size() * 99 / 100];
  const auto over = std::count_if(work.begin(), work.end(), [](int64_t w) { return w > kFrameMicros; });
  const int64_t itemChanges = batches.load() * itemChangesPerBatch;
  std::printf("pushes sent %lld in %d s (%d a second); item changes handled %lld of %lld\n",
              static_cast<long long>(sent.load()), seconds, perBatch * kBatchesPerSecond,
              static_cast<long long>(handled.load()), static_cast<long long>(itemChanges));
  std::printf("frames %zu: work longest %.2f ms, 99th percentile %.2f ms, over one frame %ld\n", work.size(),
              longest / 1000.0, p99 / 1000.0, static_cast<long>(over));
  std::printf("resident memory KiB: after the first second %lld, at the end %lld\n",
              static_cast<long long>(afterFirstSecond), static_cast<long long>(atEnd));
  std::printf("ratio longest frame work / frame: %.3f\n", static_cast<double>(longest) / kFrameMicros);
  std::printf("ratio memory end / first second: %.3f\n",
              static_cast<double>(atEnd) / static_cast<double>(afterFirstSecond));
  const bool ok = longest <= kFrameMicros && atEnd - afterFirstSecond <= kMemorySlackKiB &&
                  handled.load() == itemChanges;
  std::printf("%s\n", ok ? "within one frame, memory flat" : "NOT WITHIN BOUNDS");
  return ok ? 0 : 1;
}

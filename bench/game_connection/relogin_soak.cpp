// Soak of the game connection's relogin: the client enters the game against scripted login and
// game servers on loopback, then the game server drops the connection N times (1,000 by
// default; the first argument changes it). Each time the client reconnects after its 5 s (of
// virtual time), fetches a fresh token through a fresh login connection, logs in, re-enters and
// takes the offline reward again. Threads, open descriptors, the client's sockets and resident
// memory are reported before the first counted drop (after 50 warm-up drops) and after the last;
// threads, descriptors and sockets must come back to where they were, and memory may move by the
// allocator's slack, 2 MiB (exit code 1 otherwise).
//
//   bench_relogin_soak [drops]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/engine_log.h"
#include "engine/platform/preference_store.h"
#include "net/host/tcp_net.h"
#include "net/player/server_data_doors.h"
#include "services/login_service.h"
#include "tests/game_connection/scripted_servers.h"
#include "tests/support/harness/process_probe.h"

namespace {

using game_test::Entry;
using harness::PageHarness;
using harness::PageHarnessOptions;
using harness::ProcessProbe;
using Clock = std::chrono::steady_clock;

struct Snapshot {
  int threads;
  int descriptors;
  int sockets;
  int64_t residentKiB;
};

// Runs 20 ms frames with short real pauses until ready() holds; false after the real timeout.
bool Spin(PageHarness& h, const std::function<bool()>& ready, std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ready()) {
    if (Clock::now() > deadline) return false;
    h.Step(20);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int drops = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (drops <= 0) {
    std::fprintf(stderr, "usage: bench_relogin_soak [drops > 0]\n");
    return 2;
  }
  TcpNet::heartBeatInterval = 3600000;
  const int quiet = engine::EngineLog::AddSink([](engine::LogLevel, std::string_view) {});

  PageHarness h{PageHarnessOptions{PageHarnessOptions::Links::Sockets}};
  game_test::ScriptedServers servers(false);
  ServerDataDoors::flashTopStateBar.Set([] {});
  engine::Settings settings = engine::Settings::Current();
  settings.loginHost = peer::ScriptedPeer::address();
  settings.loginPort = servers.loginRaw.port();
  engine::Settings::SetCurrent(settings);

  LoginService* login = engine::SceneObject::Create("LoginOwner")->AddComponent<LoginService>();
  if (!Spin(h, [&] { return servers.loginRaw.connections() == 1; }, std::chrono::seconds(5))) {
    std::fprintf(stderr, "the login server was not reached\n");
    return 1;
  }
  LoginService::account = "soak";
  LoginService::pwd = "soak-pw";
  LoginService::ChooseUid = "2";
  login->CloseNet();
  // The preference store opens (and syncs its file) on its first read; the application has it
  // open from start-up.
  engine::PreferenceStore::TryGetString("bench");
  LogicService* logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>();

  int reconnected = 0;
  logic->StartNet(peer::ScriptedPeer::address(), servers.gameRaw.port(), "first", [&] { h.ui().EnterGame(); });
  // Entered, the reward window closed (which applies it).
  auto entered = [&](int rewards) {
    return Spin(
        h,
        [&] {
          if (h.OpenWindowCount() > 0) h.PressConfirm();
          return logic->entry() == Entry::InGame && servers.rewards >= rewards && h.OpenWindowCount() == 0 &&
                 !logic->Waiting(static_cast<int32_t>(LogicSer::MsgId::OfflineReward));
        },
        std::chrono::seconds(20));
  };
  if (!entered(1)) {
    std::fprintf(stderr, "the first entry did not complete\n");
    return 1;
  }
  const std::vector<uint16_t> ports = {servers.loginRaw.port(), servers.gameRaw.port()};
  auto snapshot = [&] {
    h.Step(200);
    h.ClearLogs();
    h.ClearNotices();
    h.ClearRequests();
    h.ClearSeen();
    return Snapshot{ProcessProbe::Threads(), ProcessProbe::OpenDescriptors(), ProcessProbe::SocketsTo(ports),
                    ProcessProbe::ResidentKiB()};
  };
  // Warm-up drops first, so that every pool, cache and the allocator's arenas have settled before
  // the baseline.
  auto dropOnce = [&](int n) {
    const int before = servers.rewards;
    servers.gameRaw.CloseConnection();
    if (!entered(before + 1)) {
      std::fprintf(stderr, "drop %d: the client did not come back (entry %d, tokens %d)\n", n,
                   static_cast<int>(logic->entry()), servers.tokens.load());
      return false;
    }
    ++reconnected;
    if (n % 50 == 0) {
      h.ClearLogs();
      h.ClearNotices();
      h.ClearRequests();
      h.ClearSeen();
    }
    return true;
  };
  constexpr int kWarmUp = 50;
  for (int i = 0; i < kWarmUp; ++i) {
    if (!dropOnce(0)) return 1;
  }
  const Snapshot before = snapshot();
  const auto start = Clock::now();
  for (int i = 1; i <= drops; ++i) {
    if (!dropOnce(i)) return 1;
    if (i % 100 == 0 || i == drops) {
      std::printf("after %4d drops: threads %d, open descriptors %d, resident memory %lld KiB\n", i,
                  ProcessProbe::Threads(), ProcessProbe::OpenDescriptors(),
                  static_cast<long long>(ProcessProbe::ResidentKiB()));
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const Snapshot after = snapshot();
  engine::EngineLog::RemoveSink(quiet);

  std::printf("drops and relogins: %d in %.1f s (%.1f ms each)\n", drops, seconds, 1000 * seconds / drops);
  std::printf("%-22s %10s %10s\n", "", "before", "after");
  std::printf("%-22s %10d %10d\n", "threads", before.threads, after.threads);
  std::printf("%-22s %10d %10d\n", "open descriptors", before.descriptors, after.descriptors);
  std::printf("%-22s %10d %10d\n", "client sockets", before.sockets, after.sockets);
  std::printf("%-22s %10lld %10lld\n", "resident memory KiB", static_cast<long long>(before.residentKiB),
              static_cast<long long>(after.residentKiB));
  std::printf("ratio threads after/before: %.3f\n", static_cast<double>(after.threads) / before.threads);
  std::printf("ratio descriptors after/before: %.3f\n", static_cast<double>(after.descriptors) / before.descriptors);
  std::printf("ratio memory after/before: %.3f\n",
              static_cast<double>(after.residentKiB) / static_cast<double>(before.residentKiB));
  constexpr int64_t kMemorySlackKiB = 2048;
  const bool flat = after.residentKiB - before.residentKiB <= kMemorySlackKiB && after.threads == before.threads && after.descriptors == before.descriptors &&
                    after.sockets == before.sockets && reconnected == drops + kWarmUp;
  std::printf("%s\n", flat ? "flat" : "NOT FLAT");
  return flat ? 0 : 1;
}

// The cost of the world view's 20 ms tick by the number of roles on the start map: one engine
// frame of 20 ms of game time in which the tick plays one battle step (three skill uses with
// their cast, flight and hit effects, damage texts, five moves, a monster killed and another
// spawned in its place) and one recovery, on the manual clock with the built-in packages. The baseline is the same frame with nothing queued. The
// figures to watch are the "tick share" (the frame's time as a share of the 20 ms it stands for)
// at each role count, and the time per role at the largest count over that at the smallest: a
// cost that grows with the roles alone keeps that ratio near 1, one that bends grows it.
//
//   bench_battle [--roles=N[,N...]] [benchmark options]     (default --roles=100,1000,5000)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_instance.h"
#include "bench/ratio_main.h"
#include "net/player/server_data.h"
#include "pages/social/option_page.h"
#include "protocol/logic/battle.h"
#include "tests/support/page/page_harness.h"

namespace {

constexpr int64_t kSelf = 1;
constexpr double kTickSeconds = 0.020;
constexpr int kMaxRoles = 100000;

std::shared_ptr<LogicSer::SpawnRole> Spawn(int64_t uid, int32_t x, int32_t y, bool player) {
  auto r = std::make_shared<LogicSer::SpawnRole>();
  r->Uid = uid;
  r->Hp = r->MaxHp = 1000000;
  r->Mp = r->MaxMp = 100;
  r->Location = std::make_shared<LogicSer::Position>();
  r->Location->X = x;
  r->Location->Y = y;
  r->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  r->BattleKind->RoleKind = player ? LogicSer::RoleKind::RoleTypePerson : LogicSer::RoleKind::RoleTypeMonster;
  r->BattleKind->MonId = 1 + static_cast<int32_t>(uid % 6);
  r->BattleKind->RoleName = player ? "勇士" : "鸡";
  return r;
}

// The world view on the start map with the own role and monsters around it; it grows to the
// role count of the benchmark that runs (the counts run from the smallest up).
struct World {
  harness::PageHarness h;
  BattleInstance* view = nullptr;
  int roles = 0;
  int64_t round = 0;
  std::vector<int64_t> monsters;  // the uids of the monsters on the map
  int64_t nextUid = 100;

  World() {
    h.Connect(Protocol::Connection::Game);
    h.Role().UUID = kSelf;
    h.Role().MapId = 1;
    view = BattleInstance::CreateView();
    h.Step(20);
    view->StartBattle();
  }

  // Spawns monsters up to `count` roles in all, then plays a few rounds to fill the pools of
  // effect nodes and texts.
  void GrowTo(int count) {
    if (count <= roles) return;
    auto spawns = std::make_shared<LogicSer::BattleDataBean>();
    if (roles == 0) spawns->RoleList.push_back(Spawn(kSelf, 10, 10, true));
    for (int i = std::max(roles, 1); i < count; ++i) spawns->RoleList.push_back(SpawnMonster());
    roles = count;
    BattleInstance::EnqueueBattleStep(spawns);
    h.Step(20);
    for (int i = 0; i < 200; ++i) Frame(true);
    h.ClearNotices();
  }

  std::shared_ptr<LogicSer::SpawnRole> SpawnMonster() {
    const int64_t uid = ++nextUid;
    monsters.push_back(uid);
    return Spawn(uid, 1 + static_cast<int32_t>((uid * 7) % 19), 1 + static_cast<int32_t>((uid * 3) % 17), false);
  }

  // A monster's uid, spread over all of them.
  int64_t Monster(int64_t k) const { return monsters[static_cast<size_t>(k) % monsters.size()]; }

  // One step of the loop: a monster killed and a new one in its place, three skills on nearby
  // monsters, five moves, a recovery.
  void Queue() {
    auto step = std::make_shared<LogicSer::BattleDataBean>();
    const size_t victim = static_cast<size_t>(round * 7919) % monsters.size();
    auto dead = std::make_shared<LogicSer::BattleRoleDead>();
    dead->RoleUid = monsters[victim];
    dead->RemoveDead = true;
    step->DeadRoles.push_back(dead);
    monsters[victim] = monsters.back();
    monsters.pop_back();
    step->RoleList.push_back(SpawnMonster());
    for (int k = 0; k < 3; ++k) {
      auto use = std::make_shared<LogicSer::BattleSkillDmg>();
      use->Attacker = k == 0 ? kSelf : Monster(round + k);
      use->UseSkill = k == 0 ? 2 : 1;  // a fireball and two sword strikes
      use->MaxHp = 1000000;
      use->AttackerMp = 100;
      auto hit = std::make_shared<LogicSer::BattleDamage>();
      hit->Uid = k == 0 ? Monster(round) : kSelf;
      hit->Dmg = 3;
      hit->HpCur = 1000000 - static_cast<int32_t>(round % 1000);
      use->TargetDmg.push_back(hit);
      step->ListOfDmg.push_back(use);
    }
    for (int k = 0; k < 5; ++k) {
      auto cell = std::make_shared<LogicSer::Position>();
      cell->X = 1 + static_cast<int32_t>((round + k) % 19);
      cell->Y = 1 + static_cast<int32_t>((round * 3 + k) % 17);
      step->RoleMoving.Set(Monster(round * 5 + k), cell);
    }
    BattleInstance::EnqueueBattleStep(step);
    auto recover = std::make_shared<LogicSer::RecoverNotify>();
    for (int k = 0; k < 10; ++k) {
      auto r = std::make_shared<LogicSer::BattleRoleRecover>();
      r->Uid = Monster(round + k);
      r->Hp = 1;
      r->CurHp = 1000000;
      recover->MsgList.push_back(r);
    }
    BattleInstance::EnqueueRecover(recover);
    ++round;
  }

  void Frame(bool withStep) {
    if (withStep) Queue();
    h.Step(20);
  }
};

std::unique_ptr<World> g_world;

void Run(benchmark::State& state, int roles, bool withStep) {
  if (!g_world) g_world = std::make_unique<World>();
  World& w = *g_world;
  w.GrowTo(roles);
  double seconds = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.Frame(withStep);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
    if (frames % 500 == 0) {
      state.PauseTiming();
      w.h.ClearNotices();
      state.ResumeTiming();
    }
  }
  const double perFrame = frames ? seconds / frames : 0;
  const double shown = static_cast<double>(w.view->RoleMap.size());
  state.counters["tick_share"] = perFrame / kTickSeconds;
  state.counters["roles"] = shown;
  state.counters["us_per_role"] = shown > 0 ? perFrame * 1e6 / shown : 0;
}

// The role counts of --roles=N[,N...], taken out of the arguments; empty on a bad list.
std::vector<int> TakeRoleCounts(int& argc, char** argv) {
  std::vector<int> counts = {100, 1000, 5000};
  constexpr std::string_view kFlag = "--roles=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with(kFlag)) {
      argv[kept++] = argv[i];
      continue;
    }
    counts.clear();
    std::string list(arg.substr(kFlag.size()));
    for (size_t at = 0; at <= list.size();) {
      size_t comma = std::min(list.find(',', at), list.size());
      const std::string item = list.substr(at, comma - at);
      char* end = nullptr;
      const long n = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end != '\0' || n < 2 || n > kMaxRoles) return {};
      counts.push_back(static_cast<int>(n));
      at = comma + 1;
    }
  }
  argc = kept;
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> counts = TakeRoleCounts(argc, argv);
  if (counts.empty()) {
    std::fprintf(stderr, "usage: bench_battle [--roles=N[,N...]] [benchmark options]  (2 <= N <= %d)\n", kMaxRoles);
    return 2;
  }
  std::deque<std::string> names;  // the ratios point into these
  auto name = [&names](std::string s) { return names.emplace_back(std::move(s)).c_str(); };
  std::vector<bench::Ratio> ratios;
  for (int n : counts) {
    const std::string suffix = "/roles:" + std::to_string(n);
    const char* idle = name("BM_IdleFrame" + suffix);
    const char* tick = name("BM_TickWithStep" + suffix);
    benchmark::RegisterBenchmark(idle, [n](benchmark::State& s) { Run(s, n, false); });
    benchmark::RegisterBenchmark(tick, [n](benchmark::State& s) { Run(s, n, true); });
    ratios.push_back({name("tick share at " + std::to_string(n) + " roles (frame time / 20 ms)"), tick, "tick_share",
                      bench::Ratio::kCounter});
    ratios.push_back({name("idle share at " + std::to_string(n) + " roles (frame time / 20 ms)"), idle, "tick_share",
                      bench::Ratio::kCounter});
    ratios.push_back({name("tick / idle frame at " + std::to_string(n) + " roles"), tick, idle, bench::Ratio::kTime});
  }
  if (counts.size() > 1) {
    const std::string most = std::to_string(counts.back()), least = std::to_string(counts.front());
    const struct {
      const char* shown;
      const char* benchmark;
    } kinds[] = {{"idle frame", "BM_IdleFrame"}, {"tick", "BM_TickWithStep"}};
    for (const auto& k : kinds)
      ratios.push_back({name(std::string(k.shown) + " time per role, " + most + " / " + least + " roles"),
                        name(std::string(k.benchmark) + "/roles:" + most),
                        name(std::string(k.benchmark) + "/roles:" + least), bench::Ratio::kCounterRatio,
                        "us_per_role"});
  }
  const int code = bench::RunWithRatios(argc, argv, ratios);
  g_world.reset();  // takes its temporary data folder away
  return code;
}

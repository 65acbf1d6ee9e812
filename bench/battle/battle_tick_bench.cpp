// The cost of the world view's 20 ms tick with 100 roles on the start map: one engine frame of
// 20 ms of game time in which the tick plays one battle step (three skill uses with their cast,
// flight and hit effects, damage texts, five moves) and one recovery, on the manual clock with
// the built-in packages. The baseline is the same frame with nothing queued. The figure to
// watch is "tick share": the frame's time as a share of the 20 ms it stands for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "battle/battle_instance.h"
#include "bench/ratio_main.h"
#include "net/player/server_data.h"
#include "pages/social/option_page.h"
#include "protocol/logic/battle.h"
#include "tests/support/page/page_harness.h"

namespace {

constexpr int64_t kSelf = 1;
constexpr int kRoles = 100;
constexpr double kTickSeconds = 0.020;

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

// The world view on the start map with the own role and 99 monsters around it.
struct World {
  harness::PageHarness h;
  BattleInstance* view = nullptr;
  int64_t round = 0;

  World() {
    h.Connect(Protocol::Connection::Game);
    h.Role().UUID = kSelf;
    h.Role().MapId = 1;
    view = BattleInstance::CreateView();
    h.Step(20);
    view->StartBattle();
    auto first = std::make_shared<LogicSer::BattleDataBean>();
    first->RoleList.push_back(Spawn(kSelf, 10, 10, true));
    for (int i = 1; i < kRoles; ++i) first->RoleList.push_back(Spawn(100 + i, 1 + (i * 7) % 19, 1 + (i * 3) % 17, false));
    BattleInstance::EnqueueBattleStep(first);
    h.Step(20);
    // A few rounds to fill the pools of effect nodes and texts.
    for (int i = 0; i < 200; ++i) Frame(true);
    h.ClearNotices();
  }

  // One step of the loop: three skills on nearby monsters, five moves, a recovery.
  void Queue() {
    auto step = std::make_shared<LogicSer::BattleDataBean>();
    for (int k = 0; k < 3; ++k) {
      auto use = std::make_shared<LogicSer::BattleSkillDmg>();
      use->Attacker = k == 0 ? kSelf : 100 + (round + k) % (kRoles - 1) + 1;
      use->UseSkill = k == 0 ? 2 : 1;  // a fireball and two sword strikes
      use->MaxHp = 1000000;
      use->AttackerMp = 100;
      auto hit = std::make_shared<LogicSer::BattleDamage>();
      hit->Uid = k == 0 ? 100 + (round % (kRoles - 1)) + 1 : kSelf;
      hit->Dmg = 3;
      hit->HpCur = 1000000 - static_cast<int32_t>(round % 1000);
      use->TargetDmg.push_back(hit);
      step->ListOfDmg.push_back(use);
    }
    for (int k = 0; k < 5; ++k) {
      auto cell = std::make_shared<LogicSer::Position>();
      cell->X = 1 + static_cast<int32_t>((round + k) % 19);
      cell->Y = 1 + static_cast<int32_t>((round * 3 + k) % 17);
      step->RoleMoving.Set(100 + (round * 5 + k) % (kRoles - 1) + 1, cell);
    }
    BattleInstance::EnqueueBattleStep(step);
    auto recover = std::make_shared<LogicSer::RecoverNotify>();
    for (int k = 0; k < 10; ++k) {
      auto r = std::make_shared<LogicSer::BattleRoleRecover>();
      r->Uid = 100 + (round + k) % (kRoles - 1) + 1;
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

World& TheWorld() {
  static World* world = new World();
  return *world;
}

void Run(benchmark::State& state, bool withStep) {
  World& w = TheWorld();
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
  state.counters["tick_share"] = frames ? seconds / frames / kTickSeconds : 0;
  state.counters["roles"] = static_cast<double>(w.view->RoleMap.size());
}

void BM_TickWithStep(benchmark::State& state) { Run(state, true); }
void BM_IdleFrame(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_IdleFrame);
BENCHMARK(BM_TickWithStep);

QUORIN_BENCH_RATIOS({"tick share (frame time / 20 ms)", "BM_TickWithStep", "tick_share", bench::Ratio::kCounter},
                    {"idle share (frame time / 20 ms)", "BM_IdleFrame", "tick_share", bench::Ratio::kCounter},
                    {"tick / idle frame", "BM_TickWithStep", "BM_IdleFrame", bench::Ratio::kTime})

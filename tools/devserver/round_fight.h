// A fight the game server computes whole (demon tower, endless trial, world boss): the role
// against one foe, as the rounds the client's replay panel plays. The first round brings both
// onto the panel; then every round the role hits with its skills in turn and, while it stands,
// the foe hits back and recovers; the round of a death carries it. Deterministic for the draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace devserver {

struct RoundFighter {
  int64_t uid = 0;
  std::string name;
  bool person = false;    // a player (else a monster)
  int32_t monsterId = 0;  // monster table row of a monster's look; 0: none
  int32_t monsterLevel = 0;
  int64_t hp = 1;
  int64_t mp = 0;
  int32_t atkMin = 0;
  int32_t atkMax = 0;
  int32_t def = 0;
  int32_t recover = 0;          // hit points regained at the end of each round
  std::vector<int32_t> skills;  // used in turn; at least one
};

struct RoundFightResult {
  std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> rounds;
  bool won = false;      // the foe died
  bool lost = false;     // the role died
  int64_t damage = 0;    // dealt by the role
};

// roll(lo, hi): a uniform draw in [lo, hi]. At most maxRounds rounds of blows.
RoundFightResult RoundFight(const RoundFighter& role, const RoundFighter& foe,
                            const std::function<int64_t(int64_t, int64_t)>& roll, int maxRounds);

// The role as a fighter: its statistics and its battle skills.
RoundFighter RoleFighter(const LogicSer::AccountInfo& info, std::vector<int32_t> skills);

}  // namespace devserver

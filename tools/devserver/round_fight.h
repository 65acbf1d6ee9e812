// A fight the game server computes whole (mining plunder, world boss, demon tower, endless
// trial) and hands out as rounds for the client's round panel: the first round shows both
// fighters on the 8 × 8 panel, then every round the player's role hits with its skills in turn
// and the foe, while alive, hits back; a round with a death is the last. Drawn from a seeded
// generator, so the same fighters and seed give the same rounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/logic/logic_ser.h"

namespace devserver {

struct Fighter {
  int64_t uid = 0;
  std::string name;       // a player's name (empty for a monster with a row)
  int32_t monsterId = 0;  // monster table row of a monster; 0 for a player
  int64_t hp = 1;         // 64-bit: world bosses have more than two billion hit points
  int32_t atkMin = 0, atkMax = 0, def = 0;
  std::vector<int32_t> skills;  // skill table ids used in turn; the basic skill when empty
};

struct FightResult {
  std::vector<std::shared_ptr<LogicSer::BattleDataCollection>> rounds;
  bool won = false;        // the foe died
  int64_t damage = 0;      // what the player's role dealt
};

// maxRounds bounds the fight; an undecided fight is lost.
FightResult RoundFight(const Fighter& self, const Fighter& foe, uint64_t seed, int maxRounds);

// The fighter of a role from its statistics and skills.
Fighter RoleFighter(const LogicSer::AccountInfo& role, const std::vector<int32_t>& skills);

}  // namespace devserver

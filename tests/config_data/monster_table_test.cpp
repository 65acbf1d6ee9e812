// The bestiary as built: its ids, telling rows, families, base/variant pairs, skill cells, and
// every id or name by which other tables point into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/rows/achieve.h"
#include "config/rows/lv_cnf.h"
#include "config/rows/monster.h"
#include "config/rows/tujian_show.h"
#include "config/rows/world_boss.h"
#include "config/world_tables/cells.h"
#include "tables/skills/magic.h"
#include "tests/config_data/table_rows.h"

namespace {

using PlanTable::Monster;
using table_rows::All;
using table_rows::Row;
using table_rows::WithoutDigits;

// These tests hold the monster table to its expected contents: the id ranges, full sample rows,
// value ranges, relations between neighbouring rows, and the links between monsters and the skill,
// boss, codex, level and achievement tables. Most walk the whole table with All and either check a
// rule on the row or collect ids to compare with a fixed list. Where a row may be absent they use
// Find, which gives null. Where it must exist they use Row, which throws and so fails the test.
const Monster* Find(int32_t id) { return extendOfConfig::GetConfigById<Monster>(id); }

// Both ends of a range belong to it: {{1, 3}, {5, 6}} gives 1, 2, 3, 5, 6. A range whose end lies
// below its start adds nothing.
std::vector<int32_t> Ids(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  std::vector<int32_t> ids;
  for (auto [from, to] : ranges) {
    for (int32_t id = from; id <= to; ++id) ids.push_back(id);
  }
  return ids;
}

TEST(MonsterTable, IdsInAscendingOrderWithTheTwoGaps) {
  std::vector<int32_t> ids;
  for (const Monster* m : All<Monster>()) ids.push_back(m->Id);
  EXPECT_EQ(ids.size(), 356u);
  // The ranges hold 198, 92 and 66 ids, which makes the 356 above. Comparing lists rather than
  // sets also checks the build order and rules out repeated ids.
  EXPECT_EQ(ids, Ids({{1, 198}, {300, 391}, {396, 461}}));
  // The probes are the ids just outside the table, 0 and 462, the first and last id of both gaps,
  // and 250 from inside the wider one.
  for (int32_t missing : {0, 199, 250, 299, 392, 395, 462}) {
    EXPECT_EQ(Find(missing), nullptr) << missing;
  }
}

// The sample rows fill this struct by position. Swapping two fields of the same type would still
// compile but put the values under the wrong columns, so the order here and in the rows must
// change together.
struct Telling {
  int32_t id;
  const char *name, *moSound, *atkSound, *dcSound, *skill;
  int32_t monLevel;
  const char* image;
  int32_t hpRecovery, atkNum, dmgDesc, atkRange, exp, exp2, hp, ac, dc, dcMax, hit, attackSpeed, view,
      speed;
};

TEST(MonsterTable, TellingRowsHoldEveryColumn) {
  const Telling cases[] = {
      {1, "鸡", "1800-1", "1800-2", "1800-4", "385", 0, "mon1", 0, 1, 0, 1, 5, 1, 5, 0, 0, 1, 35, 5000, 3, 500},
      {2, "鸡1", "1800-1", "1800-2", "1800-4", "385", 1, "mon2", 0, 1, 0, 1, 20, 2, 20, 0, 0, 1, 40, 5000, 3, 500},
      {144, "赤月恶魔", "2200-5", "2200-3", "1230-4", "365#366", 2, "mon3", 20, 99, 0, 20, 5000, 600, 5000, 70, 125, 206, 100, 1000, 10, 0},
      {195, "废弃词条14", "520-1", "520-2", "500-2", "385", 1, "Pet14", 60, 2, 0, 2, 0, 0, 1500, 71, 85, 219, 100, 900, 4, 500},
      {309, "远古之神1", "2420-1", "2420-2", "1320-4", "366#385", 4, "mon5", 100, 99, 70, 4, 200000, 24000, 3000000, 200, 300, 455, 100, 400, 8, 800},
      {320, "矿石", "10111-1", "10111-2", "10111-2", "0", 1, "ks1", 3, 1, 0, 1, 0, 0, 10000, 9999, 16, 28, 70, 2000, 0, 0},
      {322, "白野猪王", "1710-1", "1710-2", "1320-4", "366#385#370#371#372", 4, "mon5", 0, 1, 50, 4, 300000, 3000, 1000000, 200, 215, 354, 100, 800, 8, 700},
      {328, "死亡使者", "2420-1", "2420-2", "1320-4", "366#385", 4, "mon5", 0, 1, 80, 99, 1, 1, 999999, 90000000, 90000000, 90000000, 9000, 100, 8, 1200},
      {339, "1级怪", "1800-1", "1800-2", "1800-4", "385", 0, "mon1", 0, 1, 0, 1, 5, 0, 5, 0, 0, 1, 35, 5000, 3, 500},
      {350, "初阶神兽", "210-1", "210-5", "500-2", "369", 0, "SS1", 10, 2, 0, 2, 0, 0, 1000, 110, 65, 80, 100, 1000, 2, 400},
      {374, "初级骷髅", "2340-1", "2340-3", "1320-4", "385", 0, "Pet1", 5, 1, 0, 1, 0, 0, 800, 3, 28, 35, 100, 1000, 2, 400},
  };
  for (const Telling& c : cases) {
    const Monster& m = Row<Monster>(c.id);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(m.Name, c.name);
    EXPECT_EQ(m.MoSound, c.moSound);
    EXPECT_EQ(m.AtkSound, c.atkSound);
    EXPECT_EQ(m.DcSound, c.dcSound);
    EXPECT_EQ(m.Skill, c.skill);
    EXPECT_EQ(m.MonLevel, c.monLevel);
    EXPECT_EQ(m.Image, c.image);
    // The numeric columns are compared as one list, so a failure prints the whole row. Both lists
    // must name the columns in the same order.
    EXPECT_EQ((std::vector<int32_t>{m.HpRecovery, m.AtkNum, m.DmgDesc, m.AtkRange, m.Exp, m.EXP2, m.Hp, m.AC,
                                    m.Dc, m.DcMax, m.Hit, m.AttackSpeed, m.View, m.Speed}),
              (std::vector<int32_t>{c.hpRecovery, c.atkNum, c.dmgDesc, c.atkRange, c.exp, c.exp2, c.hp, c.ac,
                                    c.dc, c.dcMax, c.hit, c.attackSpeed, c.view, c.speed}));
  }
}

TEST(MonsterTable, ColumnsStayInTheirRanges) {
  const std::set<int32_t> atkNums = {1, 2, 3, 4, 5, 20, 99};
  const std::set<int32_t> ranges = {1, 2, 3, 4, 5, 6, 20, 99};
  std::vector<int32_t> strongerLowBound;
  for (const Monster* m : All<Monster>()) {
    SCOPED_TRACE(m->Id);
    EXPECT_TRUE(atkNums.count(m->AtkNum)) << m->AtkNum;
    // Values from 1 to 49 are refused along with those above 80. Row 309 holds 70, and row 328
    // sits on the upper bound.
    EXPECT_TRUE(m->DmgDesc == 0 || (m->DmgDesc >= 50 && m->DmgDesc <= 80)) << m->DmgDesc;
    EXPECT_TRUE(ranges.count(m->AtkRange)) << m->AtkRange;
    EXPECT_GE(m->AttackSpeed, 100);
    EXPECT_LE(m->AttackSpeed, 5000);
    EXPECT_GE(m->View, 0);
    EXPECT_LE(m->View, 10);
    EXPECT_TRUE(m->Speed == 0 || (m->Speed >= 350 && m->Speed <= 1200)) << m->Speed;
    EXPECT_GT(m->Hp, 0);
    EXPECT_GE(m->Exp, 0);
    // Rows whose Dc lies above DcMax are gathered instead of failing at once. The list below must
    // match exactly, so a row that joins or leaves this group is noticed.
    if (m->Dc > m->DcMax) strongerLowBound.push_back(m->Id);
  }
  EXPECT_EQ(strongerLowBound, (std::vector<int32_t>{150, 151, 152, 153, 154, 155, 164, 165, 166, 167, 176, 177,
                                                    178, 179, 302, 303, 315}));
}

TEST(MonsterTable, BaseAndVariantPairs) {
  int pairs = 0, sameTier = 0, otherAttackSound = 0, otherSkill = 0;
  for (const Monster* base : All<Monster>()) {
    // A pair is recognised by two neighbouring ids and by the name alone: row 1 "鸡" and row 2
    // "鸡1". At the end of an id range Find gives null and the row is passed over.
    const Monster* variant = Find(base->Id + 1);
    if (variant == nullptr || variant->Name != base->Name + "1") continue;
    SCOPED_TRACE(base->Id);
    ++pairs;
    // A variant stands one tier above its base, as rows 1 and 2 do with tiers 0 and 1. Pairs on
    // the same tier are counted, so that their number can be fixed at two below.
    if (variant->MonLevel == base->MonLevel) {
      ++sameTier;
    } else {
      EXPECT_EQ(variant->MonLevel, base->MonLevel + 1);
    }
    EXPECT_EQ(variant->MoSound, base->MoSound);
    EXPECT_EQ(variant->DcSound, base->DcSound);
    EXPECT_EQ(variant->AtkNum, base->AtkNum);
    EXPECT_EQ(variant->DmgDesc, base->DmgDesc);
    EXPECT_EQ(variant->AtkRange, base->AtkRange);
    EXPECT_EQ(variant->View, base->View);
    // The comparison adds 1 when the texts differ and 0 when they match. One differing pair is
    // accepted for the sound and one for the skill.
    otherAttackSound += variant->AtkSound != base->AtkSound;
    otherSkill += variant->Skill != base->Skill;
  }
  // Without this count the loop would also pass if no name matched the pattern and no pair was
  // compared.
  EXPECT_EQ(pairs, 124);
  EXPECT_EQ(sameTier, 2);
  EXPECT_EQ(otherAttackSound, 1);
  EXPECT_EQ(otherSkill, 1);

  // The rebirth maps hold nothing but pairs.
  for (int32_t id : Ids({{386, 391}, {396, 461}})) {
    const Monster& m = Row<Monster>(id);
    // The even id is the base and the odd one after it the variant, so 386 looks at 387 and 387
    // back at 386. Both ranges start even and end odd, which keeps the partner inside the same
    // range.
    const Monster& partner = Row<Monster>(id % 2 == 0 ? id + 1 : id - 1);
    EXPECT_EQ(id % 2 == 0 ? partner.Name : m.Name, (id % 2 == 0 ? m.Name : partner.Name) + "1") << id;
  }
}

TEST(MonsterTable, Families) {
  // Weakened copies of five bosses: the boss's name with 6 appended.
  for (int32_t id = 190; id <= 194; ++id) {
    const Monster& m = Row<Monster>(id);
    SCOPED_TRACE(id);
    EXPECT_EQ(m.Name.back(), '6');
    // The last character is a one-byte '6', so cutting one byte leaves the UTF-8 text before it
    // whole.
    std::string boss = m.Name.substr(0, m.Name.size() - 1);
    bool found = false;
    // The boss has to stand below id 190, in front of the copies themselves.
    for (const Monster* other : All<Monster>()) found = found || (other->Id < 190 && other->Name == boss);
    EXPECT_TRUE(found) << boss;
    EXPECT_EQ(m.Exp, 500);
    EXPECT_EQ(m.Hp, 500);
  }
  for (int32_t id = 195; id <= 198; ++id) {
    const Monster& m = Row<Monster>(id);
    // Name and image share one number, the id less 181: row 195 has 14 and row 198 has 17.
    EXPECT_EQ(m.Name, "废弃词条" + std::to_string(id - 181));
    EXPECT_EQ(m.Image, "Pet" + std::to_string(id - 181));
    EXPECT_EQ(m.Exp, 0);
  }
  for (auto [id, name, image] : {std::tuple{320, "矿石", "ks1"}, std::tuple{321, "矿脉", "ks2"}}) {
    const Monster& ore = Row<Monster>(id);
    EXPECT_EQ(ore.Name, name);
    EXPECT_EQ(ore.Image, image);
    EXPECT_EQ(ore.Skill, "0");
    EXPECT_EQ(ore.Exp, 0);
    EXPECT_EQ(ore.AC, 9999);
    EXPECT_EQ(ore.View, 0);
    EXPECT_EQ(ore.Speed, 0);
  }
  // The guards are one creature under ten names.
  const Monster& guard = Row<Monster>(329);
  for (int32_t k = 1; k <= 10; ++k) {
    // Row 329 is k = 1 and so is compared with itself. The other nine must equal it in the columns
    // listed below, while their names differ in the number at the end.
    Monster m = Row<Monster>(328 + k);
    EXPECT_EQ(m.Name, "祖玛护卫" + std::to_string(k));
    m.Id = guard.Id;
    m.Name = guard.Name;
    EXPECT_EQ(std::tie(m.MoSound, m.AtkSound, m.DcSound, m.Skill, m.Image),
              std::tie(guard.MoSound, guard.AtkSound, guard.DcSound, guard.Skill, guard.Image));
    EXPECT_EQ((std::vector<int32_t>{m.MonLevel, m.HpRecovery, m.AtkNum, m.DmgDesc, m.AtkRange, m.Exp, m.EXP2,
                                    m.Hp, m.AC, m.Dc, m.DcMax, m.Hit, m.AttackSpeed, m.View, m.Speed}),
              (std::vector<int32_t>{guard.MonLevel, guard.HpRecovery, guard.AtkNum, guard.DmgDesc,
                                    guard.AtkRange, guard.Exp, guard.EXP2, guard.Hp, guard.AC, guard.Dc,
                                    guard.DcMax, guard.Hit, guard.AttackSpeed, guard.View, guard.Speed}))
        << k;
  }
  const int32_t steps[] = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  for (int32_t k = 0; k < 11; ++k) {
    // Row 339 is "1级怪" and row 349, with k = 10, is "50级怪". The level table's test below relies on
    // these eleven rows.
    EXPECT_EQ(Row<Monster>(339 + k).Name, std::to_string(steps[k]) + "级怪");
  }
  // Summoned creatures give no experience and wear the frames of their line, every frame used.
  struct Line {
    // First of the twelve rows of a line: 350 to 361, 362 to 373 and 374 to 385.
    int32_t from;
    std::set<std::string> frames;
  };
  const Line lines[] = {
      {350, {"SS1", "SS2", "SS3", "SS4", "SS5", "SS6", "SS7", "SS8", "SS9", "SS10"}},
      {362, {"BH1", "BH2", "BH3", "BH4", "BH5", "BH6", "BH7", "BH8", "BH9", "BH10", "BH11"}},
      {374, {"Pet1", "pet2", "Pet3", "Pet4", "pet5", "Pet6", "Pet7"}},
  };
  for (const Line& line : lines) {
    std::set<std::string> used;
    for (int32_t id = line.from; id < line.from + 12; ++id) {
      const Monster& m = Row<Monster>(id);
      EXPECT_EQ(m.Exp, 0) << id;
      EXPECT_EQ(m.EXP2, 0) << id;
      // This check names the row that has a foreign frame, and the comparison of the sets after
      // the loop finds frames that no row uses. Case matters: "pet2" and "pet5" are written small.
      EXPECT_TRUE(line.frames.count(m.Image)) << id << " " << m.Image;
      used.insert(m.Image);
    }
    EXPECT_EQ(used, line.frames) << line.from;
  }
}

// The skill cells as the skill table describes their users.
TEST(MonsterTable, SkillCellsAndTheirUsers) {
  const std::map<std::string, std::vector<int32_t>> named = {
      {"364#385", {17, 18, 33, 34, 150, 151, 170, 171, 305}},
      {"387#385", {29, 30, 49, 50, 51, 193}},
      {"138#385", {39, 40, 194}},
      {"363", {42, 88, 89, 120, 121}},
      {"362#385", {47, 48}},
      {"385#363#376", {66, 67}},
      {"362#385#388#387", {82, 83, 84, 85, 114, 115, 116, 117, 192, 400, 401, 436, 437}},
      {"376#385#377#387", {100, 101}},
      {"362#385#388#387#389", {128, 129, 191}},
      {"365#366", {144, 145, 156, 157, 183, 190, 424, 425, 460, 461}},
      {"385#387#399#400", {168, 169, 180, 181, 184, 412, 413, 448, 449}},
      {"363#385", {182, 301, 313}},
      {"366#385#373#374", {187, 188, 189, 324}},
      {"366#385", {308, 309, 328}},
      {"365", {312}},
      {"366#385#370#371#372", {322}},
      {"366#385#375#376#377", {323, 326}},
      {"366#385#378#379#380#381", {325}},
      {"366#385#379#382#383#384", {327}},
      {"369", {350, 351, 352, 353, 354, 355}},
      {"369#387", {356, 357, 358}},
      {"369#387#382", {359, 360, 361}},
      {"367", {362, 363, 364, 365}},
      {"367#368", {366, 367, 368, 369}},
      {"367#368#387", {370, 371, 372, 373}},
      {"385#399", {380, 381, 382, 383}},
      {"385#399#387", {384, 385}},
      {"0", {320, 321}},
  };
  std::map<std::string, std::vector<int32_t>> users;
  std::map<std::string, int> perSkill;
  for (const Monster* m : All<Monster>()) {
    // Rows are visited in build order, so the id lists come out ascending and can be compared
    // directly with those above.
    users[m->Skill].push_back(m->Id);
    // A cell such as "366#385" adds one to both skills. The "0" of the two ore rows is counted too
    // but not looked up, as the check below leaves it out.
    for (const std::string& id : PlanTable::SplitLiteral(m->Skill.c_str(), '#')) {
      ++perSkill[id];
      if (m->Skill != "0") {
        EXPECT_NE(extendOfConfig::GetConfigById<PlanTable::Magic>(std::stoi(id)), nullptr) << m->Id;
      }
    }
  }
  // A cell text that no monster has gives an empty list here, which then differs from the expected
  // ids.
  for (const auto& [cell, ids] : named) EXPECT_EQ(users[cell], ids) << cell;
  EXPECT_EQ(users["385"].size(), 212u);
  EXPECT_EQ(std::vector<int32_t>(users["385"].begin(), users["385"].begin() + 3), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(users["385#387"].size(), 32u);
  EXPECT_EQ(std::vector<int32_t>(users["385#387"].begin(), users["385#387"].begin() + 3),
            (std::vector<int32_t>{140, 141, 142}));
  // The two cells beyond the named ones are "385" and "385#387", whose lists are too long to write
  // out. Any new combination of skills raises the size and fails here.
  EXPECT_EQ(users.size(), named.size() + 2);
  const std::map<std::string, int> counts = {{"385", 314}, {"387", 77}, {"362", 18}, {"364", 9},
                                             {"363", 10},  {"365", 11}, {"366", 22}, {"388", 16}};
  // The totals run across different cells. Skill 388, for example, has 13 users through
  // "362#385#388#387" and 3 through "362#385#388#387#389", together 16.
  for (const auto& [skill, count] : counts) EXPECT_EQ(perSkill[skill], count) << skill;
}

// Codex colours follow the tier of the codex monster.
std::string TierColour(int32_t monLevel) {
  // The colours are compared as text inside the titles, so they must be spelt as the codex table
  // spells them. A tier outside 1 to 4 gives an empty colour, and the expected title then starts
  // with "<color=>".
  switch (monLevel) {
    case 1: return "#00a0e9";
    case 2: return "#ffffff";
    case 3: return "#3e2db65";
    case 4: return "#e4ff00";
    default: return "";
  }
}

TEST(MonsterTable, RowsNamedByOtherTables) {
  // World bosses: tier 4, named as the boss page names them.
  const std::vector<int32_t> bosses = {322, 326, 309, 324, 325, 327};
  std::vector<int32_t> groups;
  for (const auto* boss : All<PlanTable::WorldBoss>()) {
    groups.push_back(boss->MonGroup);
    const Monster& m = Row<Monster>(boss->MonGroup);
    // Digits are dropped before the comparison because a monster's name may end in one: row 309 is
    // "远古之神1" and must match "远古之神".
    EXPECT_EQ(WithoutDigits(m.Name), boss->Name) << boss->Id;
    EXPECT_EQ(m.MonLevel, 4) << boss->Id;
  }
  // The order of the boss table is part of the check, not just the set of monsters.
  EXPECT_EQ(groups, bosses);

  // Codex entries: the title is the monster's shown name in the colour of its tier.
  std::set<std::string> seen;
  for (const auto* tier : All<PlanTable::TujianShow>()) {
    // Several codex rows can name the same monster. The first one is checked and the later ones
    // are passed over, so the 54 below counts monsters and not rows.
    if (!seen.insert(tier->MonName).second) continue;
    const Monster& m = Row<Monster>(std::stoi(tier->MonName));
    SCOPED_TRACE(tier->MonName);
    EXPECT_LE(m.Id, 189);
    EXPECT_EQ(tier->Top, "<color=" + TierColour(m.MonLevel) + ">" + WithoutDigits(m.Name) + "</color>");
  }
  EXPECT_EQ(seen.size(), 54u);

  // The level table's reference monsters.
  std::set<std::string> reference;
  for (int32_t id = 339; id <= 349; ++id) reference.insert(Row<Monster>(id).Name);
  for (const auto* level : All<PlanTable::LvCnf>()) {
    EXPECT_TRUE(reference.count(level->Monkill)) << level->Id << " " << level->Monkill;
  }

  // Kill achievements: "2#<monster id>", the monster named in the target text.
  for (const auto* a : All<PlanTable::Achieve>()) {
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // Achievement 19 has the type "2#49", and the text after the prefix gives monster 49.
    if (a->Type.rfind("2#", 0) != 0) continue;
    const Monster& m = Row<Monster>(std::stoi(a->Type.substr(2)));
    EXPECT_NE(a->CompleteDesc.find(WithoutDigits(m.Name)), std::string::npos) << a->Id;
  }

  // Summoning skills name the creature they call: level k of each line is a fixed monster row.
  const std::map<int32_t, int32_t> lineStart = {{10, 374}, {15, 350}, {22, 362}};
  int summonRows = 0;
  for (const auto* skill : All<PlanTable::Magic>()) {
    std::string creature = skill->EffectTypeVal.substr(0, skill->EffectTypeVal.find('#'));
    auto line = lineStart.find(skill->Group);
    if (line != lineStart.end()) {
      ++summonRows;
      // Level 1 is the first row of the line, hence the minus one: group 15 at level 1 is row 350
      // and at level 12 row 361.
      EXPECT_EQ(Row<Monster>(line->second + skill->MagLevel - 1).Name, creature) << skill->Id;
    }
    // Skill 389 names the first of the ten guards and lies outside the three lines, so it does not
    // count towards the sum.
    if (skill->Id == 389) { EXPECT_EQ(Row<Monster>(329).Name, creature); }
  }
  // Three lines of twelve levels make 36, so a group that lost its skills cannot pass unnoticed.
  EXPECT_EQ(summonRows, 36);
}

}  // namespace

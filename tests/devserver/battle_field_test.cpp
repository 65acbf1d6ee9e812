// The battle of the start map and the canned world's rules, without sockets: the same seed gives
// the same steps, kills give experience and loot, fighters walk round walls, a bystander stands
// by, a dead role is revived, item changes move the bag as the client's model moves it, a new role starts as asked,
// and the texts a client sends are checked.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "config/rows/lv_cnf.h"
#include "config/rows/monster.h"
#include "engine/world/tile_map_asset.h"
#include "protocol/serializer/proto.h"
#include "tables/items/item.h"
#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/battle_field.h"
#include "tools/devserver/canned_world.h"
#include "tools/devserver/command_line.h"
#include "tools/devserver/text_rules.h"

namespace devserver_test {
namespace {

using devserver::BattleField;
using devserver::CannedWorld;
using devserver::FieldGrid;

// These tests drive the development server's rules directly, with no network. The suite builds one
// CannedWorld from the config tables, and its tests share it. A test takes its own role from Role,
// puts it on a BattleField made from a grid and a seed, calls Enter once, then calls Step
// repeatedly and reads the records that come back. Step takes a function that supplies new uids.
// The text rules and the command line need no world and are tested at the end without the fixture.
class CannedWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(world.Build(error)) << error;
  }
  std::shared_ptr<LogicSer::AccountInfo> Role() {
    // The uid function counts up a member of the fixture. GoogleTest makes a new fixture object
    // for each test, so the numbers start again at 1 and one test cannot shift those of another.
    return world.NewRole(10000012, "勇士", "龙城二区", "", 1700000000, {}, [this] { return ++uid; });
  }
  static CannedWorld world;
  int64_t uid = 0;
};
// A static member that is not inline needs this definition outside the class, or the tests would
// not link.
CannedWorld CannedWorldTest::world;

TEST_F(CannedWorldTest, TheStartMapAndItsMonstersComeFromTheTables) {
  EXPECT_EQ(world.startMap().Id, 1);
  std::vector<std::string> names;
  for (const auto& m : world.startMonsters()) names.push_back(m.row->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"鸡", "鸡1", "鹿", "鹿1", "稻草人", "稻草人1"}));
  // An empty loot list would let the loop below pass without a check, so the test stops here in
  // that case.
  ASSERT_FALSE(world.equipmentLoot().empty());
  for (int32_t id : world.equipmentLoot()) {
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(id);
    ASSERT_TRUE(row);
    // Loot must be wearable by a role that has just the lowest level the map admits.
    EXPECT_LE(row->NeedLevel, world.startMap().EnterMinLv);
  }
}

TEST_F(CannedWorldTest, ANewRoleStartsWithTheGivenLevelCurrenciesAndItems) {
  devserver::NewRoleStart start;
  start.level = 60;
  start.gold = 5'000'000;
  start.ingots = 0;
  const auto canned = Role();
  // A plain role is made first, to find out which piece of equipment a new role gets. Item types
  // below ItemTypeDRUG count as equipment here, and 0 means that none was found, which the ASSERT
  // below refuses.
  const int32_t cloth = [&] {
    for (const auto& i : canned->Package->Items)
      if (i->ItemType < LogicSer::EquipType::ItemTypeDRUG) return i->ItemId;
    return 0;
  }();
  ASSERT_NE(cloth, 0);
  // The three values are item id, count and star, with -1 where no quality is asked. Two pieces of
  // the canned equipment are asked at star 4, to show that they do not merge with the piece
  // already in the bag.
  start.items = {{31, 5, -1}, {923, 3, -1}, {cloth, 2, 4}};
  auto role = world.NewRole(10000012, "勇士", "龙城二区", "", 1700000000, start, [this] { return ++uid; });
  EXPECT_EQ(role->Level, 60);
  // The stored maximum health must be what the world computes for this role at level 60, not a
  // value left from the canned level.
  EXPECT_EQ(role->RoleAttribute->Hpmax, world.Attributes(*role)->Hpmax);
  std::map<int32_t, int64_t> counts;
  std::vector<int32_t> clothStars;
  for (const auto& i : role->Package->Items) {
    counts[i->ItemId] += i->Count;
    // Equipment takes one bag entry per piece, so the stars are collected entry by entry and their
    // order is checked too.
    if (i->ItemId == cloth) clothStars.push_back(i->Star);
  }
  EXPECT_EQ(counts[1], 5'000'000);
  // This asks with count() because counts[2] would create the entry whose absence is being
  // checked.
  EXPECT_EQ(counts.count(2), 0u) << "no ingots: no entry";
  // The canned stack holds 10 potions and the start adds 5.
  EXPECT_EQ(counts[31], 15) << "joins the canned stack of potions";
  EXPECT_EQ(counts[923], 3);
  EXPECT_EQ(clothStars, (std::vector<int32_t>{1, 4, 4})) << "the canned piece, then two of the quality asked";

  std::string error;
  EXPECT_TRUE(world.Check(start, error)) << error;
  // A bad start sets one field and leaves the others at their defaults, so a refusal can be put
  // down to that field.
  for (const auto& [bad, why] : std::vector<std::pair<devserver::NewRoleStart, std::string>>{
           {{.level = 100000}, "a level the table lacks"},
           {{.gold = -1}, "negative gold"},
           {{.items = {{999999, 1, -1}}}, "an item the table lacks"},
           {{.items = {{1, 1, -1}}}, "gold as an item"},
           {{.items = {{31, 0, -1}}}, "no count"},
           {{.items = {{31, 1, 2}}}, "a quality for potions"},
           {{.items = {{cloth, 1000, -1}}}, "too many pieces"}}) {
    EXPECT_FALSE(world.Check(bad, error)) << why;
  }
}

TEST_F(CannedWorldTest, ItemChangesMoveTheBagAsTheClientModelDoes) {
  auto role = Role();
  // The amounts are summed over the entries with this id, so the result is right for stacks as
  // well as for single pieces, and 0 when there is no entry.
  auto count = [&](int32_t id) {
    int64_t n = 0;
    for (const auto& i : role->Package->Items) n += i->ItemId == id ? i->Count : 0;
    return n;
  };
  const int64_t gold = count(1);
  const size_t entries = role->Package->Items.size();
  // Builds one change record. Without an item uid it takes the next fresh number, so a merge in
  // the tests below must come from the item id and not from equal uids.
  auto change = [&](int32_t id, int64_t n, LogicSer::ChangeType type, int64_t itemUid = 0) {
    auto item = world.MakeItem(id, n, itemUid ? itemUid : ++uid);
    item->ChangeType = type;
    return item;
  };
  using LogicSer::ChangeType;
  // Apply returns the number of levels gained: 0 for gold and potions, 1 for the experience given
  // at the end of this test.
  EXPECT_EQ(world.Apply(*role, {change(1, 50, ChangeType::Add), change(31, 5, ChangeType::Add)}), 0);
  EXPECT_EQ(count(1), gold + 50) << "gold merges into its bag entry";
  EXPECT_EQ(role->Package->Items.size(), entries) << "stackables merge";
  world.Apply(*role, {change(1, 10, ChangeType::Cover)});
  EXPECT_EQ(count(1), gold + 50) << "Cover leaves the bag alone";
  // Del takes an amount away. Here it is the whole stack, so the entry goes too and the bag holds
  // one entry less than at the start.
  world.Apply(*role, {change(31, count(31), ChangeType::Del)});
  EXPECT_EQ(count(31), 0);
  EXPECT_EQ(role->Package->Items.size(), entries - 1) << "a stack taken to 0 leaves the bag";
  auto sword = change(world.equipmentLoot()[0], 1, ChangeType::Add, 777);
  world.Apply(*role, {sword});
  // The lost potion stack and the new sword cancel out, which brings the number of entries back to
  // where it began.
  EXPECT_EQ(role->Package->Items.size(), entries);
  // This is a new record that shares only the item id and uid 777 with the sword in the bag, so
  // the piece is found by its values and not by the object.
  world.Apply(*role, {change(world.equipmentLoot()[0], 1, ChangeType::Del, 777)});
  EXPECT_EQ(role->Package->Items.size(), entries - 1) << "equipment leaves by uid";

  // Experience raises the level by the level table; the rest stays as CurExp.
  const int64_t first = world.Level(1)->upNeed;
  // Reaching level 2 uses up what level 1 needs, and the 10 points beyond it remain.
  EXPECT_EQ(world.Apply(*role, {change(3, first + 10, ChangeType::Add)}), 1);
  EXPECT_EQ(role->Level, 2);
  EXPECT_EQ(role->CurExp, 10);
  EXPECT_EQ(count(3), 0) << "experience never enters the bag";
}

TEST_F(CannedWorldTest, TheSameSeedGivesTheSameSteps) {
  auto role = Role();
  // One run builds a new field and its own uid counter and joins the serialized records of Enter
  // and 60 steps. Comparing bytes covers whatever the records write, so no list of fields has to
  // be kept here. A uid counter shared between runs would make equal seeds differ.
  auto run = [&](uint64_t seed) {
    BattleField field(world, FieldGrid::Open(24, 18), seed);
    int64_t next = 0;
    std::vector<uint8_t> bytes = Serializer::Proto::Marshal(field.Enter(*role));
    for (int i = 0; i < 60; ++i) {
      auto out = field.Step(*role, [&] { return ++next; });
      for (const auto& record :
           {Serializer::Proto::Marshal(out.step), Serializer::Proto::Marshal(out.recover)}) {
        bytes.insert(bytes.end(), record.begin(), record.end());
      }
    }
    return bytes;
  };
  EXPECT_EQ(run(7), run(7));
  // Two seeds must give different battles, or the check above would also pass for a field that
  // ignores its seed.
  EXPECT_NE(run(7), run(8));
}

TEST_F(CannedWorldTest, KillsGiveExperienceAndLootAndMonstersComeBack) {
  auto role = Role();
  BattleField field(world, FieldGrid::Open(24, 18), 1);
  field.Enter(*role);
  int64_t next = 0, experience = 0;
  size_t loot = 0;
  for (int i = 0; i < 120; ++i) {
    auto out = field.Step(*role, [&] { return ++next; });
    experience += out.experience;
    loot += out.loot.size();
  }
  EXPECT_GT(experience, 0);
  EXPECT_GT(loot, 0u);
  // Kills have been counted by now, so a full field after the last step means that fallen monsters
  // were replaced.
  EXPECT_EQ(static_cast<int>(field.Monsters().size()), field.rules().maxMonsters) << "respawned";
}

TEST_F(CannedWorldTest, AHurtRoleRecoversAndADeadOneIsRevivedAfterTheRevivalSteps) {
  // A role without its weapon fights long enough to be hurt, and killed now and then.
  auto role = Role();
  role->Equip.clear();
  // The small grid keeps the monsters close to the role, and the fixed seed makes the fight
  // repeatable.
  BattleField field(world, FieldGrid::Open(8, 8), 3);
  field.Enter(*role);
  int64_t next = 0;
  int diedAt = -1;
  std::shared_ptr<LogicSer::BattleRoleRecover> recovered;
  // The loop ends with the step in which the role dies, so the checks below see it still dead. The
  // limit of 5000 keeps the test from running without end.
  for (int i = 0; i < 5000 && diedAt < 0; ++i) {
    auto out = field.Step(*role, [&] { return ++next; });
    if (out.died) diedAt = i;
    // A step may bring no recovery record, and the loop then runs over an empty list. The shared
    // pointer kept in recovered outlives the step's result.
    for (const auto& r :
         out.recover ? out.recover->MsgList : std::vector<std::shared_ptr<LogicSer::BattleRoleRecover>>{}) {
      if (r->Uid == role->UUID) recovered = r;
    }
  }
  ASSERT_GE(diedAt, 0) << "no death in 5000 steps";
  ASSERT_TRUE(recovered) << "a hurt role recovers every few steps";
  EXPECT_GT(recovered->Hp, 0);
  EXPECT_GT(recovered->CurHp, 0);
  EXPECT_FALSE(field.ownAlive());
  EXPECT_FALSE(field.Move(1, 0)) << "a dead role does not walk";
  std::shared_ptr<LogicSer::SpawnRole> revived;
  // The role must be back within reviveSteps further steps. Its return shows as a spawn record
  // with its own uid in the step's RoleList.
  for (int i = 0; i < field.rules().reviveSteps && !revived; ++i) {
    auto out = field.Step(*role, [&] { return ++next; });
    if (out.step) {
      for (const auto& s : out.step->RoleList) {
        if (s->Uid == role->UUID) revived = s;
      }
    }
  }
  ASSERT_TRUE(revived);
  EXPECT_EQ(revived->Hp, revived->MaxHp);
  EXPECT_TRUE(field.ownAlive());
}

TEST_F(CannedWorldTest, ABystanderBlocksItsCellMayBeTheTargetAndIsNeverFought) {
  auto role = Role();
  BattleField field(world, FieldGrid::Open(24, 18), 5);
  // The bystander is set before Enter, so its record is already among the roles that Enter
  // returns.
  field.SetBystander({9'000'007, "小小刺客", 22});
  auto shown = field.Enter(*role);
  const auto own = field.ownCell();
  ASSERT_TRUE(field.bystanderCell());
  // It stands one cell along x and two along y from the role, and the walk below is built on this
  // offset.
  EXPECT_EQ(*field.bystanderCell(), std::make_pair(own.first + 1, own.second + 2));
  std::shared_ptr<LogicSer::SpawnRole> record;
  for (const auto& s : shown->RoleList)
    if (s->Uid == 9'000'007) record = s;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->BattleKind->RoleKind, LogicSer::RoleKind::RoleTypePerson);
  EXPECT_EQ(record->BattleKind->RoleName.str(), "小小刺客");
  EXPECT_EQ(std::make_pair(record->Location->X, record->Location->Y), *field.bystanderCell());

  // Selecting a uid that is not on the field is refused, while the bystander's is accepted.
  EXPECT_FALSE(field.Select(12345));
  EXPECT_TRUE(field.Select(9'000'007));
  // From its first cell the role goes to (+1, +1). The bystander is at (+1, +2), so the next move
  // by (0, 1) would end on it and must fail.
  ASSERT_TRUE(field.Move(1, 1));
  EXPECT_FALSE(field.Move(0, 1)) << "onto the bystander";
  // The fight goes on with the monsters; nobody hits, moves onto or kills the bystander.
  int64_t next = 0, kills = 0;
  for (int i = 0; i < 300; ++i) {
    auto out = field.Step(*role, [&] { return ++next; });
    kills += static_cast<int64_t>(out.killed.size());
    // A step can come without a record, and then there is nothing to look through.
    if (!out.step) continue;
    EXPECT_FALSE(out.step->RoleMoving.Contains(9'000'007));
    for (const auto& [uid, at] : out.step->RoleMoving)
      EXPECT_NE(std::make_pair(at->X, at->Y), *field.bystanderCell()) << uid;
    for (const auto& use : out.step->ListOfDmg)
      for (const auto& hit : use->TargetDmg) EXPECT_NE(hit->Uid, 9'000'007);
  }
  // The bystander was selected above, so this shows that the choice does not stop the fight. It
  // also shows that the checks in the loop had real fighting to look at.
  EXPECT_GT(kills, 0);

  // Without one, the role is the only player.
  BattleField plain(world, FieldGrid::Open(24, 18), 5);
  const auto plainShown = plain.Enter(*role);
  for (const auto& s : plainShown->RoleList) {
    if (s->Uid != role->UUID) {
      EXPECT_EQ(s->BattleKind->RoleKind, LogicSer::RoleKind::RoleTypeMonster);
    }
  }
  EXPECT_FALSE(plain.bystanderCell());
}

// A field drawn as rows of text, top row first: '.' ground, '#' ground with a block, ' ' no
// ground. Row r is tile row -r, so server cell (x, r).
FieldGrid Drawn(const std::vector<std::string>& rows) {
  engine::TileMapData map;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t x = 0; x < rows[r].size(); ++x) {
      const engine::CellVector cell{static_cast<int32_t>(x), -static_cast<int32_t>(r), 0};
      // A '#' gets ground as well as a block, so the two tests are separate and not an else. A
      // space adds neither.
      if (rows[r][x] != ' ') map.ground.push_back({cell, "grass"});
      if (rows[r][x] == '#') map.block.push_back({cell, "wall"});
    }
  }
  auto grid = FieldGrid::FromTileMap(map);
  EXPECT_TRUE(grid);
  // ASSERT cannot be used in a function that returns a value. The failure is recorded above, and a
  // field of one cell lets the caller go on.
  return grid ? *grid : FieldGrid::Open(1, 1);
}

TEST_F(CannedWorldTest, TheRoleAndTheMonstersWalkRoundWallsAndTheKillsKeepComing) {
  // A wall the role stands beside with monsters behind it, and a room whose only way out is one
  // gap: a walk straight at the target (forced or nearest) runs into the wall and stays there
  // for good.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  const std::string open(30, '.'), wall = std::string(20, '.') + "#" + std::string(9, '.');
  std::vector<std::string> walled(22, open);
  // The wall stands at x = 20 in rows 2 to 14, thirteen cells in a field of 22 rows. The way round
  // it leads through rows 0 and 1 or through row 15 and below.
  for (size_t r = 2; r <= 14; ++r) walled[r] = wall;
  const std::vector<std::string> room = {
      " .................. ", "....................", "....................", "...#######.######...",
      "...#............#...", "...#............#...", "...#............#...", "...#............#...",
      "...#............#...", "...#............#...", "...#............#...", "...#............#...",
      "...#............#...", "....................", "....................", " .................. "};
  const std::vector<Case> cases = {{"a long wall", walled}, {"a room with one way out", room}};
  // One role serves all six runs, two drawings with three seeds, while the field is new in each.
  auto role = Role();
  for (const Case& c : cases) {
    for (uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const FieldGrid grid = Drawn(c.rows);
      BattleField field(world, grid, seed);
      // The monster farthest from the role is the forced target: the role's first hit is on it.
      auto shown = field.Enter(*role);
      int64_t forced = 0, firstHit = 0;
      int farthest = 0;
      for (const auto& spawn : shown->RoleList) {
        // Distance is the larger of the two axis differences: an offset of (3, -5) counts as 5.
        const int far = std::max(std::abs(spawn->Location->X - field.ownCell().first),
                                 std::abs(spawn->Location->Y - field.ownCell().second));
        // At equal distance the first monster found stays the target. The comma joins both
        // assignments under the one condition.
        if (spawn->Uid != role->UUID && far > farthest) forced = spawn->Uid, farthest = far;
      }
      ASSERT_TRUE(field.Select(forced));
      // Alive, the role walks or hits in every step; a step it does neither is idle.
      int64_t next = 0, idle = 0, kills = 0, lateKills = 0;
      const int steps = 2000;
      for (int i = 0; i < steps; ++i) {
        auto out = field.Step(*role, [&] { return ++next; });
        bool acted = false;
        if (out.step) {
          // Walking counts as acting when the role's uid is among the moves of this step.
          acted = out.step->RoleMoving.Contains(role->UUID);
          for (const auto& use : out.step->ListOfDmg) {
            if (use->Attacker != role->UUID) continue;
            acted = true;
            // Zero means that no hit has been seen yet, so later hits leave the value alone.
            if (!firstHit) firstHit = use->TargetDmg.front()->Uid;
          }
        }
        // Steps in which the role is dead are not idle, since it can neither walk nor hit then.
        if (field.ownAlive() && !acted) ++idle;
        kills += static_cast<int64_t>(out.killed.size());
        // The last quarter, from step 1500 on, is counted apart. A role that got stuck late could
        // still pass the total of 100 kills, but not this check.
        if (i >= steps * 3 / 4) lateKills += static_cast<int64_t>(out.killed.size());
        ASSERT_TRUE(grid.Walkable(field.ownCell().first, field.ownCell().second)) << "step " << i;
      }
      EXPECT_EQ(firstHit, forced);
      EXPECT_GT(kills, 100);
      EXPECT_GE(lateKills, 10) << "the kills go on to the end";
      // Fewer than 40 of the 2000 steps may pass without a walk or a hit.
      EXPECT_LT(idle, steps / 50) << "idle steps";
    }
  }
}

TEST(TextRules, AccountsPasswordsNamesAndIdentityNumbers) {
  using namespace devserver;
  EXPECT_TRUE(IsValidAccountName(std::string(20, 'a')));
  // The lengths come in pairs on either side of a limit: 20 and 21 for account names, 30 and 31
  // for passwords.
  EXPECT_FALSE(IsValidAccountName(std::string(21, 'a')));
  EXPECT_FALSE(IsValidAccountName("a b"));
  EXPECT_FALSE(IsValidAccountName("a\tb"));
  EXPECT_TRUE(IsValidPassword(std::string(30, 'p')));
  EXPECT_FALSE(IsValidPassword(std::string(31, 'p')));
  EXPECT_EQ(Utf16Units("勇士"), 2);
  EXPECT_EQ(Utf16Units("\xF0\x9F\x98\x80"), 2) << "outside the basic plane: two units";
  // Seven characters pass and eight do not. In UTF-8 the seven take 21 bytes, so the limit cannot
  // be one on bytes close to seven.
  EXPECT_TRUE(IsValidRoleName("七个字的名字呀"));
  EXPECT_FALSE(IsValidRoleName("八个字的名字呀呀"));
  EXPECT_FALSE(IsValidRoleName("a@b"));
  EXPECT_TRUE(IsValidIdentityNumber("11010519491231002X"));
  EXPECT_TRUE(IsValidIdentityNumber("11010519491231002x"));
  // This is the same number with another last character. The weighted sum of its first 17 digits
  // is 167, which leaves 2 when divided by 11, and the standard gives X for that, so 1 is wrong.
  EXPECT_FALSE(IsValidIdentityNumber("110105194912310021"));
  EXPECT_FALSE(IsValidIdentityNumber("1101051949123100"));
  // The length of 18 is right here, but a letter stands where a digit belongs. The number before
  // it has just 16 characters.
  EXPECT_FALSE(IsValidIdentityNumber("1101051949123100AX"));
}

TEST(CommandLine, ReadsEveryOptionAndRefusesBadOnes) {
  devserver::CommandLine line;
  std::string error;
  // The process id in the folder's name keeps test runs at the same time from writing into each
  // other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("devserver-line-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Writes a file and returns its path. The stream is a temporary that closes at the end of its
  // statement, so the text is on disk before the parser opens it.
  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return (folder / name).string();
  };
  const std::filesystem::path newRole =
      file("role.json", R"({"level": 40, "gold": 7, "ingots": 8, "items": [{"id": 923, "count": 2}, {"id": 5, "star": 3}]})");
  // Both ways of giving a value are mixed on purpose, "--name value" and "--name=value". The last
  // option takes no value.
  ASSERT_TRUE(devserver::ParseCommandLine({"--data",
                                           "/d",
                                           "--assets=/a",
                                           "--host",
                                           "127.0.0.2",
                                           "--login-port",
                                           "0",
                                           "--game-port=7",
                                           "--chat-port",
                                           "8",
                                           "--http-port",
                                           "9",
                                           "--key",
                                           "abcdefgh",
                                           "--iv",
                                           "hgfedcba",
                                           "--settings-out",
                                           "/s.json",
                                           "--client-data",
                                           "/c",
                                           "--seed",
                                           "5",
                                           "--step-ms",
                                           "250",
                                           "--guild",
                                           "龙腾",
                                           "--new-role",
                                           newRole.string(),
                                           "--fail-manifest",
                                           "2",
                                           "--stop-on-eof"},
                                          line, error))
      << error;
  const auto& o = line.options;
  EXPECT_EQ(o.dataFolder, "/d");
  EXPECT_EQ(o.assetFolder, "/a");
  EXPECT_EQ(o.host, "127.0.0.2");
  EXPECT_EQ(o.loginPort, 0);
  EXPECT_EQ(o.gamePort, 7);
  EXPECT_EQ(o.chatPort, 8);
  EXPECT_EQ(o.httpPort, 9);
  EXPECT_EQ(o.key, "abcdefgh");
  EXPECT_EQ(o.iv, "hgfedcba");
  EXPECT_EQ(line.settingsOut, "/s.json");
  EXPECT_EQ(o.clientDataFolder, "/c");
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.stepMs, 250);
  EXPECT_EQ(o.guildName, "龙腾");
  EXPECT_EQ(o.failManifest, 2);
  EXPECT_TRUE(line.stopOnEof);
  EXPECT_EQ(o.newRole.level, 40);
  EXPECT_EQ(o.newRole.gold, 7);
  EXPECT_EQ(o.newRole.ingots, 8);
  ASSERT_EQ(o.newRole.items.size(), 2u);
  EXPECT_EQ(o.newRole.items[0].id, 923);
  EXPECT_EQ(o.newRole.items[0].count, 2);
  // The first item gives no star and the second no count, which shows the defaults: star -1 and
  // count 1.
  EXPECT_EQ(o.newRole.items[0].star, -1);
  EXPECT_EQ(o.newRole.items[1].count, 1);
  EXPECT_EQ(o.newRole.items[1].star, 3);

  // The first two lists lack a required folder. The others have both folders and one mistake each,
  // such as port 65536, an option without its value, a role file that holds a list, or an item
  // without an id. The role files are written while this list is built, before the first pass of
  // the loop.
  for (const auto& bad :
       std::vector<std::vector<std::string>>{{"--assets", "/a"},
                                             {"--data", "/d"},
                                             {"--data", "/d", "--assets", "/a", "--login-port", "65536"},
                                             {"--data", "/d", "--assets", "/a", "--key", "short"},
                                             {"--data", "/d", "--assets", "/a", "--frobnicate"},
                                             {"--data", "/d", "--assets", "/a", "--step-ms", "4"},
                                             {"--data", "/d", "--assets", "/a", "--fail-manifest", "-1"},
                                             {"--data", "/d", "--assets"},
                                             {"--data", "/d", "--assets", "/a", "--new-role", (folder / "none").string()},
                                             {"--data", "/d", "--assets", "/a", "--new-role", file("a.json", "[1]")},
                                             {"--data", "/d", "--assets", "/a", "--new-role", file("b.json", R"({"lvl": 3})")},
                                             {"--data", "/d", "--assets", "/a", "--new-role", file("c.json", R"({"level": 0})")},
                                             {"--data", "/d", "--assets", "/a", "--new-role",
                                              file("d.json", R"({"items": [{"count": 2}]})")},
                                             {"--data", "/d", "--assets", "/a", "--new-role",
                                              file("e.json", R"({"items": [{"id": 5, "star": 6}]})")}}) {
    // A new object for each list keeps values read from an earlier one out of the next check.
    devserver::CommandLine l;
    EXPECT_FALSE(devserver::ParseCommandLine(bad, l, error)) << bad.back();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace devserver_test

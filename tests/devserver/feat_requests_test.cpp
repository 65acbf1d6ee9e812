// The game server's answers to the hero page, the achievement ladders and the fights it computes
// whole (demon tower, endless trial, world boss).
#include <set>

#include "config/config_manager.h"
#include "config/rows/mercenary.h"
#include "tables/items/item.h"
#include "tests/devserver/role_edit_fixture.h"

namespace devserver_test {
namespace {

using LogicSer::ChangeType;
using LogicSer::MsgId;

using FeatRequestsTest = RoleEditTest;

// The steps build on each other: the big skill request is refused while the role has no rebirth,
// EditRole raises it, and the same request object is sent again near the end, where it must
// succeed.
TEST_F(FeatRequestsTest, HeroesOpenWithRebirthAndGrowOnTheirItems) {
  LogicSer::ReqSetOnHeroBigSkill big;
  big.HeroId = 1;
  EXPECT_EQ(Refusal(Id(MsgId::SetOnHeroBigSkill), big), "元神未解锁") << "hero 1 opens at rebirth 1";

  EditRole([](devserver::StoredRole& r) { r.Info->RebornLevel = 1; });
  const auto* held = role->HeroList.Find(1);
  // Find returns a pointer to the map's own pointer, so both levels are tested before the double
  // dereference below.
  ASSERT_TRUE(held && *held);
  EXPECT_EQ((*held)->Level, 1);
  EXPECT_EQ((*held)->RateMap.size(), 5u);
  EXPECT_FALSE(role->HeroList.Contains(2)) << "hero 2 opens at rebirth 5";

  int32_t gemId = 0;
  // The gem is looked up in the item table rather than named by id: the first row with StdMode 65
  // will do. If the table is absent or has no such row, gemId stays 0 and the assertion after the
  // loop ends the test.
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Item>()) {
    for (const auto* row : *rows) {
      if (row->StdMode == 65) {
        gemId = row->Id;
        break;
      }
    }
  }
  ASSERT_NE(gemId, 0);
  auto bag = Receive({{824, 3}, {819, 1}, {gemId, 1}, {1, 1000}});  // experience pills, a wash ticket
  // These checks go through count because operator[] on an id that never arrived would insert an
  // empty entry, and the later bag[...]->ItemUUID would then dereference null.
  ASSERT_TRUE(bag.count(824) && bag.count(819) && bag.count(gemId));

  // Levelling: three pills, the experience left below the next level's need.
  LogicSer::ReqHeroLevelUp feed;
  feed.HeroNum = 1;
  feed.ItemUid = bag[824]->ItemUUID;
  feed.Count = 3;
  auto fed = Call<LogicSer::ResHeroLevelUp>(g(), Id(MsgId::HeroLevelUp), feed);
  ASSERT_TRUE(fed.reply);
  EXPECT_EQ(fed.reply->HeroId, 1);
  // Three pills need not be enough for a level, so either a higher level or some stored experience
  // shows that they were counted.
  EXPECT_TRUE(fed.reply->Level > 1 || fed.reply->ExpNum > 0);
  // The need for the next level stands in the next level's row: a hero left at level 1 is measured
  // against upNeed of row 2.
  const auto* next = extendOfConfig::GetConfigById<PlanTable::Mercenary>(fed.reply->Level + 1);
  ASSERT_TRUE(next);
  // Strictly less, because experience equal to the need would already have to be turned into a
  // level.
  EXPECT_LT(fed.reply->ExpNum, next->upNeed);
  EXPECT_EQ(Refusal(Id(MsgId::HeroLevelUp), feed), "物品不存在") << "all three were used";
  // Any drug from the bag replaces the spent uid. Without one, feed would still name the used
  // pills and be refused with the earlier text instead of the one expected below.
  for (const auto& i : role->Package->Items)
    if (i->ItemType == LogicSer::EquipType::ItemTypeDRUG) feed.ItemUid = i->ItemUUID;
  EXPECT_EQ(Refusal(Id(MsgId::HeroLevelUp), feed), "该物品无法使用");

  // The reroll: an offer within the bounds, kept on Yes; no second answer.
  LogicSer::ReqHeroRandomResetRate wash;
  wash.HeroNum = 1;
  wash.ItemUid = bag[819]->ItemUUID;
  auto offer = Call<LogicSer::ResHeroRandomResetRate>(g(), Id(MsgId::HeroRandomResetRate), wash);
  ASSERT_TRUE(offer.reply);
  ASSERT_EQ(offer.reply->RateMap.size(), 5u);
  for (const auto& [key, rate] : offer.reply->RateMap) {
    EXPECT_GE(rate, 12);
    // Integer division makes the upper bound 25 + 6 = 31, so each rate has to lie between 12 and
    // 31, both included.
    EXPECT_LE(rate, 25 + 25 / 4);
  }
  LogicSer::ReqHeroRandomResetRateConfirm yes;
  // Only Yes is filled in here. That the reply names hero 1 and the offered rates shows that the
  // server itself remembers the pending offer.
  yes.Yes = true;
  auto kept = Call<LogicSer::ResHeroRandomResetRateConfirm>(g(), Id(MsgId::HeroRandomResetRateConfirm), yes);
  ASSERT_TRUE(kept.reply);
  EXPECT_EQ(kept.reply->HeroNum, 1);
  EXPECT_EQ(kept.reply->RateMap, offer.reply->RateMap);
  // Confirming uses the offer up, so the same answer sent again finds nothing pending.
  EXPECT_EQ(Refusal(Id(MsgId::HeroRandomResetRateConfirm), yes), "没有待确认的洗练");

  // Big skill and gems.
  auto chosen = Call<LogicSer::ResSetOnHeroBigSkill>(g(), Id(MsgId::SetOnHeroBigSkill), big);
  ASSERT_TRUE(chosen.reply);
  EXPECT_EQ(chosen.reply->SkillId, 401);
  LogicSer::ReqPutOnHeroSkillRune gem;
  gem.HeroId = 1;
  gem.RuneUid = bag[gemId]->ItemUUID;
  gem.RuneIndex = 5;
  // The refusal must leave the gem in the bag, since the same ItemUUID is placed at index 1
  // straight after.
  EXPECT_EQ(Refusal(Id(MsgId::PutOnHeroSkillRune), gem), "位置不存在");
  gem.RuneIndex = 1;
  EXPECT_TRUE(Call<LogicSer::ResPutOnHeroSkillRune>(g(), Id(MsgId::PutOnHeroSkillRune), gem).reply);

  // Equipment: the new role's cloth onto the hero and back.
  std::shared_ptr<LogicSer::Item> cloth;
  // SlotsFor is empty for things that cannot be worn, which sorts out the pills, the ticket and
  // the gem. With several wearable pieces the last one is kept.
  for (const auto& i : role->Package->Items) {
    if (i->ItemType != LogicSer::EquipType::ItemTypeDRUG && !devserver::CannedWorld::SlotsFor(i->ItemType).empty()) cloth = i;
  }
  ASSERT_TRUE(cloth);
  LogicSer::ReqHeroWearingEquip wear;
  wear.HeroNum = 1;
  wear.Wearing = true;
  wear.ItemUid = cloth->ItemUUID;
  // This refusal holds only while the chosen piece does not fit the weapon slot. The first slot
  // that SlotsFor allows is then used for the real attempt.
  wear.Index = LogicSer::EquipIndex::Weapon;
  EXPECT_EQ(Refusal(Id(MsgId::HeroWearingEquip), wear), "该位置无法穿戴");
  wear.Index = devserver::CannedWorld::SlotsFor(cloth->ItemType).front();
  auto worn = Call<LogicSer::ResHeroWearingEquip>(g(), Id(MsgId::HeroWearingEquip), wear);
  ASSERT_TRUE(worn.reply && worn.reply->WearingNow);
  EXPECT_EQ(worn.reply->WearingNow->ItemUUID, cloth->ItemUUID);
  wear.Wearing = false;
  ASSERT_TRUE(Call<LogicSer::ResHeroWearingEquip>(g(), Id(MsgId::HeroWearingEquip), wear).reply);
  // Item changes are pushed for other steps too, so the filter waits for one that adds exactly
  // this uid. The removal caused by putting the piece on does not match.
  auto back = WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s, [&](const auto& p) {
    for (const auto& i : p.List)
      if (i->ItemUUID == cloth->ItemUUID && i->ChangeType == ChangeType::Add) return true;
    return false;
  });
  EXPECT_TRUE(back);
  EXPECT_EQ(Refusal(Id(MsgId::HeroWearingEquip), wear), "该位置没有装备");
}

TEST_F(FeatRequestsTest, AchievementsFollowTheCountersAndAreTakenOnce) {
  auto data = Call<LogicSer::ResAchievementData>(g(), Id(MsgId::AchievementData), LogicSer::ReqAchievementData{});
  ASSERT_TRUE(data.reply && data.reply->Data);
  std::map<std::string, int64_t> progress;
  for (const auto& v : data.reply->Data->List) {
    // The key is the type alone or type#value: type 3 without a value becomes "3", type 2 with
    // value 49 becomes "2#49".
    progress[std::to_string(v->Type) + (v->Val.str().empty() ? "" : "#" + v->Val.str())] = v->Count;
  }
  EXPECT_EQ(progress["3"], 1) << "the level";
  EXPECT_EQ(progress["7"], 1) << "the guild the new role joined";
  EXPECT_EQ(progress["1"], 0);
  // Tested with count, because reading an absent key through operator[] would just give 0 and say
  // nothing about its presence.
  EXPECT_TRUE(progress.count("2#49"));

  struct Case {
    int32_t group;
    const char* refusal;
  };
  // GId names an achievement group, not a counter type: counter 7 already stands at 1 above, yet
  // group 7 is still refused as not reached.
  const Case cases[] = {{7, "成就未达成"}, {999, "成就不存在"}};
  for (const Case& c : cases) {
    LogicSer::ReqTakeAchievementReward take;
    take.GId = c.group;
    EXPECT_EQ(Refusal(Id(MsgId::TakeAchievementReward), take), c.refusal) << c.group;
  }
  LogicSer::ReqTakeAchievementReward guild;
  guild.GId = 27;  // one step: join a guild once; its reward is a statistic
  auto taken = Call<LogicSer::ResTakeAchievementReward>(g(), Id(MsgId::TakeAchievementReward), guild);
  ASSERT_TRUE(taken.reply);
  EXPECT_TRUE(taken.reply->Succeed);
  // A statistic is not a bag entry, so the gain is announced by the attribute push and not by an
  // item change.
  EXPECT_TRUE(WaitPush<LogicSer::AttributeNotify>(g(), Id(MsgId::AttributeNotify), 3s));
  EXPECT_EQ(Refusal(Id(MsgId::TakeAchievementReward), guild), "奖励已领取");
  auto again = Call<LogicSer::ResAchievementData>(g(), Id(MsgId::AchievementData), LogicSer::ReqAchievementData{});
  ASSERT_TRUE(again.reply && again.reply->Data);
  // TakedList does not repeat the group id that was sent: taking group 27 leaves the single entry
  // 1.
  EXPECT_EQ(again.reply->Data->TakedList, std::vector<int32_t>{1});
}

// Rounds the replay panel can play: the first brings both fighters, every blow names one of them,
// and a won fight ends with the foe's death at 0 hit points.
void ExpectPlayable(const std::vector<std::shared_ptr<LogicSer::BattleDataCollection>>& rounds, int64_t self,
                    bool won) {
  // A fight needs the opening round and at least one round of blows. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  ASSERT_GE(rounds.size(), 2u);
  ASSERT_TRUE(rounds[0]->Data);
  ASSERT_EQ(rounds[0]->Data->RoleList.size(), 2u);
  std::set<int64_t> uids;
  for (const auto& s : rounds[0]->Data->RoleList) {
    ASSERT_TRUE(s->BattleKind && s->Location);
    uids.insert(s->Uid);
  }
  // With two fighters and self among them, every other uid found below must be the foe.
  ASSERT_TRUE(uids.count(self));
  bool foeDied = false;
  for (size_t r = 1; r < rounds.size(); ++r) {
    ASSERT_TRUE(rounds[r]->Data);
    for (const auto& use : rounds[r]->Data->ListOfDmg) {
      EXPECT_TRUE(uids.count(use->Attacker));
      for (const auto& hit : use->TargetDmg) {
        EXPECT_TRUE(uids.count(hit->Uid));
        EXPECT_GT(hit->Dmg, 0);
        if (!hit->DeadRole.empty()) {
          EXPECT_EQ(hit->HpCur, 0);
          // The player's own death is not recorded here, so a lost fight leaves foeDied false.
          foeDied = foeDied || hit->Uid != self;
        }
      }
    }
  }
  // This binds both ways: a won fight must show the foe's death, and any other fight must not
  // contain one.
  EXPECT_EQ(foeDied, won);
}

TEST_F(FeatRequestsTest, ComputedFightsComeAsRoundsWithTheirRewards) {
  // A new role falls on the first floor and keeps its floor.
  auto lost = Call<LogicSer::ResStartZhenMoTa>(g(), Id(MsgId::StartZhenMoTa), LogicSer::ReqStartZhenMoTa{});
  ASSERT_TRUE(lost.reply);
  // Succeed goes in as the expected outcome, so the rounds have to tell the same result as the
  // flag.
  ExpectPlayable(lost.reply->List, role->UUID, lost.reply->Succeed);

  // Level 60 with a weapon rolled to 2 000 attack.
  EditRole([](devserver::StoredRole& r) {
    r.Info->Level = 60;
    for (auto& [slot, item] : r.Info->Equip) {
      // Slots may hold no item, and their keys are plain integers, hence the cast of the enum.
      if (!item || slot != static_cast<int32_t>(LogicSer::EquipIndex::Weapon)) continue;
      item->AttributeSuper = std::make_shared<LogicSer::Attribute>();
      // Equal minimum and maximum leave this bonus no spread.
      item->AttributeSuper->Atkmin = item->AttributeSuper->Atkmax = 2000;
    }
  });
  Receive({{1, 1'000'000}});
  auto won = Call<LogicSer::ResStartZhenMoTa>(g(), Id(MsgId::StartZhenMoTa), LogicSer::ReqStartZhenMoTa{});
  ASSERT_TRUE(won.reply);
  EXPECT_TRUE(won.reply->Succeed);
  ExpectPlayable(won.reply->List, role->UUID, true);
  EXPECT_FALSE(won.reply->Reward.empty());
  EXPECT_TRUE(WaitPush<LogicSer::AttributeNotify>(g(), Id(MsgId::AttributeNotify), 3s)) << "the floor's bonus";

  // The endless trial: three tries a day.
  for (int i = 0; i < 3; ++i) {
    auto fight = Call<LogicSer::ResStartEndlessBattle>(g(), Id(MsgId::StartEndlessBattle), LogicSer::ReqStartEndlessBattle{});
    ASSERT_TRUE(fight.reply) << i;
    // Won and lost tries are treated alike here, so three fights use up the day whatever their
    // results.
    ExpectPlayable(fight.reply->List, role->UUID, fight.reply->Succeed);
  }
  EXPECT_EQ(Refusal(Id(MsgId::StartEndlessBattle), LogicSer::ReqStartEndlessBattle{}), "今日挑战次数已用完");

  // A world boss: the damage adds up over the day and stands in its ranking.
  LogicSer::ReqEnterWorldBossBattle boss;
  boss.CnfId = 1;
  auto first = Call<LogicSer::ResEnterWorldBossBattle>(g(), Id(MsgId::EnterWorldBossBattle), boss);
  ASSERT_TRUE(first.reply);
  // The boss must outlast the fight: with won set to false, a death of the boss in the rounds
  // would fail the check.
  ExpectPlayable(first.reply->List, role->UUID, false);
  EXPECT_GT(first.reply->Dmg, 0);
  EXPECT_EQ(first.reply->Total, first.reply->Dmg);
  EXPECT_FALSE(first.reply->Reward.empty());
  auto second = Call<LogicSer::ResEnterWorldBossBattle>(g(), Id(MsgId::EnterWorldBossBattle), boss);
  ASSERT_TRUE(second.reply);
  // The first operand is widened before the addition, so the sum is formed in 64 bits like the
  // total.
  EXPECT_EQ(second.reply->Total, int64_t{first.reply->Dmg} + second.reply->Dmg);
  LogicSer::ReqWorldBossRank rank;
  rank.CnfId = 1;
  auto ranking = Call<LogicSer::ResWorldBossRank>(g(), Id(MsgId::WorldBossRank), rank);
  ASSERT_TRUE(ranking.reply && ranking.reply->Self);
  // The ranking value is the sum of both fights, not the better one.
  EXPECT_EQ(ranking.reply->Self->Val, second.reply->Total);
  // Neighbours are compared from index 1, so equal values may follow each other and a list of one
  // entry or none passes.
  for (size_t i = 1; i < ranking.reply->RankList.size(); ++i) {
    EXPECT_GE(ranking.reply->RankList[i - 1]->Val, ranking.reply->RankList[i]->Val);
  }
  boss.CnfId = 6;  // level 46
  // The role stood at level 60 since the tower fight and would meet the requirement, so it is
  // lowered to 40, below 46.
  EditRole([](devserver::StoredRole& r) { r.Info->Level = 40; });
  EXPECT_EQ(Refusal(Id(MsgId::EnterWorldBossBattle), boss), "等级不足");
}

TEST_F(FeatRequestsTest, DigsRunAnHourAndPlunderIsAComputedFight) {
  auto list = Call<LogicSer::ResDigMineList>(g(), Id(MsgId::DigMineList), LogicSer::ReqDigMineList{});
  ASSERT_TRUE(list.reply);
  ASSERT_FALSE(list.reply->Datas.empty()) << "the rivals' digs";
  // The list is fetched before this role starts a dig of its own, so its first entry can serve as
  // the plunder target below.
  const int64_t rival = list.reply->Datas.front()->BelongRole;

  LogicSer::ReqDigMineStart start;
  auto started = Call<LogicSer::ResDigMineStart>(g(), Id(MsgId::DigMineStart), start);
  ASSERT_TRUE(started.reply);
  // The server runs on a fixed clock, which allows an exact end time: noon plus 3600 seconds.
  EXPECT_EQ(started.reply->EndTimeSec, kFixedNoon + 3600);
  EXPECT_EQ(Refusal(Id(MsgId::DigMineStart), start), "正在挖矿中");
  EXPECT_EQ(Refusal(Id(MsgId::DigMineTakeReward), LogicSer::ReqDigMineTakeReward{}), "挖矿尚未完成");
  // Two ads take the hour off (the clock stands still).
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(Call<LogicSer::ResDigMineAdDecTimeSec>(g(), Id(MsgId::DigMineAdDecTimeSec), LogicSer::ReqDigMineAdDecTimeSec{}).reply);
  // With the clock at noon, this succeeds only if both ads together took off the full 3600
  // seconds, 1800 each on average.
  auto taken = Call<LogicSer::ResDigMineTakeReward>(g(), Id(MsgId::DigMineTakeReward), LogicSer::ReqDigMineTakeReward{});
  ASSERT_TRUE(taken.reply);
  EXPECT_EQ(taken.reply->PkTimes, 0);
  EXPECT_EQ(taken.reply->Reward.size(), 2u) << "gold and ore";
  EXPECT_EQ(Refusal(Id(MsgId::DigMineTakeReward), LogicSer::ReqDigMineTakeReward{}), "没有在挖矿");

  LogicSer::ReqDigMinePk pk;
  pk.RoleId = role->UUID;
  // This refusal must not count as a plunder, since five fights are still expected to go through
  // before the limit is reached.
  EXPECT_EQ(Refusal(Id(MsgId::DigMinePk), pk), "不能掠夺自己");
  pk.RoleId = rival;
  for (int i = 0; i < 5; ++i) {
    auto fight = Call<LogicSer::ResDigMinePk>(g(), Id(MsgId::DigMinePk), pk);
    ASSERT_TRUE(fight.reply) << i;
    ExpectPlayable(fight.reply->List, role->UUID, fight.reply->Succeed);
    EXPECT_FALSE(fight.reply->Datas.empty());
  }
  EXPECT_EQ(Refusal(Id(MsgId::DigMinePk), pk), "今日掠夺次数已用完");
}

}  // namespace
}  // namespace devserver_test

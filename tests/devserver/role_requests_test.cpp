// The game server's answers to the pages' requests on a role: wearing and taking off equipment,
// using and selling, the collection sets, the skill loadouts, the warehouse, potions, gift codes,
// renaming, tasks, the codex, sign-in and gifts, guilds, map entry rules and the leaderboards.
// Costs are checked against the bag the server keeps; the bag changes come as item-change pushes.
#include "config/config_manager.h"
#include "config/rows/task.h"
#include "tables/items/equip_show.h"
#include "tables/items/item.h"
#include "tests/devserver/devserver_fixture.h"

namespace devserver_test {
namespace {

using LogicSer::ChangeType;
using LogicSer::EquipIndex;
using LogicSer::MsgId;

// Gives each test a running server and a fresh role logged in on one connection. The tests send
// requests in a fixed order, since each step builds on the bag, slots or counters the last one
// left, and refusals are mostly tried before the success that would change their reason.
class RoleRequestsTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    StartServer();
    // The tests that log in again use this same account name, so they get this role back.
    role = NewRole(game, "hero01", "勇士");
    ASSERT_TRUE(role);
  }
  // The bag entry of the item with this name in the role as created.
  std::shared_ptr<LogicSer::Item> BagEntry(const std::string& name) const {
    // Bag entries carry item ids, so the name is looked up in the item table. The first match
    // wins; ids without a row are skipped, and null means the bag has no such item.
    for (const auto& i : role->Package->Items) {
      const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(i->ItemId);
      if (row && row->Name == name) return i;
    }
    return nullptr;
  }
  // Item changes come apart from the reply, hence the wait. A test that expects a push should read
  // it before the next request that causes one, or it may take the wrong one for its answer.
  std::shared_ptr<LogicSer::ItemChangeNotify> NextItemChange() {
    return WaitPush<LogicSer::ItemChangeNotify>(game, Id(MsgId::ItemChangeNotify), 3s);
  }
  std::string Refusal(int32_t id, const Serializer::ISerializable& req) {
    // Only the error is read, so the reply type named here does not matter. A request that goes
    // through gives the fixed text, which makes a comparison with an expected refusal fail
    // readably.
    auto a = Call<LogicSer::ResEnterGame>(game, id, req);
    return a.error ? a.error->Info.str() : "(no refusal)";
  }

  FrameClient game;
  // The role as it was at creation. Requests do not update it, so uids and counts taken from it
  // are starting values; a later state is seen through pushes, replies or a new login.
  std::shared_ptr<LogicSer::AccountInfo> role;
};

// Both conditions must hold for the same entry: a push may list several pieces, and the uid alone
// would not tell a loss from a gain. The count is not looked at.
bool Has(const LogicSer::ItemChangeNotify& push, int64_t uid, ChangeType type) {
  for (const auto& i : push.List) {
    if (i->ItemUUID == uid && i->ChangeType == type) return true;
  }
  return false;
}

TEST_F(RoleRequestsTest, WearingAndTakingOffMoveThePieceBetweenBagAndSlot) {
  auto cloth = BagEntry("麻布衣");
  ASSERT_TRUE(cloth);
  const int32_t defBefore = role->RoleAttribute->Defmax;

  LogicSer::ReqEquipItem wear;
  // Type 1 wears the bag piece named by its uid; Type 2, further down, takes off and reads the
  // same field as a slot number.
  wear.Type = 1;
  wear.ItemUid = cloth->ItemUUID;
  // The wrong slot comes first, and the refusal must leave the cloth in the bag, because the next
  // request wears that same piece.
  wear.Index = EquipIndex::Weapon;
  EXPECT_EQ(Refusal(Id(MsgId::EquipItem), wear), "该位置无法穿戴");
  wear.Index = EquipIndex::Cloth;
  auto worn = Call<LogicSer::ResEquipItem>(game, Id(MsgId::EquipItem), wear);
  ASSERT_TRUE(worn.reply);
  ASSERT_TRUE(worn.reply->CurWearing);
  EXPECT_EQ(worn.reply->CurWearing->ItemUUID, cloth->ItemUUID);
  EXPECT_EQ(worn.reply->Index, EquipIndex::Cloth);
  auto left = NextItemChange();
  ASSERT_TRUE(left);
  EXPECT_TRUE(Has(*left, cloth->ItemUUID, ChangeType::Del)) << "the piece leaves the bag";
  auto stats = WaitPush<LogicSer::AttributeNotify>(game, Id(MsgId::AttributeNotify), 3s);
  ASSERT_TRUE(stats && stats->Sum);
  // The maximum defence may stay equal, so the check does not depend on what the cloth adds.
  EXPECT_GE(stats->Sum->Defmax, defBefore);
  // The request is unchanged, but its uid is no longer found in the bag.
  EXPECT_EQ(Refusal(Id(MsgId::EquipItem), wear), "物品不存在") << "worn already";

  // Taking off the weapon puts it back in the bag; an empty slot is refused.
  const int64_t weaponUid = (*role->Equip.Find(static_cast<int32_t>(EquipIndex::Weapon)))->ItemUUID;
  LogicSer::ReqEquipItem off;
  off.Type = 2;
  // The slot number goes in the uid field here, not the uid of the weapon.
  off.ItemUid = static_cast<int64_t>(EquipIndex::Weapon);
  auto took = Call<LogicSer::ResEquipItem>(game, Id(MsgId::EquipItem), off);
  ASSERT_TRUE(took.reply);
  EXPECT_TRUE(took.reply->TakeOff);
  auto back = NextItemChange();
  ASSERT_TRUE(back);
  EXPECT_TRUE(Has(*back, weaponUid, ChangeType::Add));
  EXPECT_EQ(Refusal(Id(MsgId::EquipItem), off), "该位置没有装备");
  // A number that is no slot gets the same answer as an empty slot.
  off.ItemUid = 999;
  EXPECT_EQ(Refusal(Id(MsgId::EquipItem), off), "该位置没有装备");

  // The server kept it: the next login shows the cloth worn and the weapon in the bag.
  FrameClient again;
  auto relog = GameLogin(again, TokenFor("hero01", "secret-pw-1", "2", false));
  ASSERT_TRUE(relog.reply && relog.reply->Info);
  // This is the role as the server holds it now, unlike the member role, which still shows the
  // weapon worn.
  const auto& info = *relog.reply->Info;
  ASSERT_TRUE(info.Equip.Find(static_cast<int32_t>(EquipIndex::Cloth)));
  EXPECT_FALSE(info.Equip.Find(static_cast<int32_t>(EquipIndex::Weapon)));
  EXPECT_TRUE(std::any_of(info.Package->Items.begin(), info.Package->Items.end(),
                          [&](const auto& i) { return i->ItemUUID == weaponUid; }));
}

TEST_F(RoleRequestsTest, CollectionSetsTakeTheirMembersOnly) {
  // The cloth of a new role is a member of the first set (level 1).
  const auto* holding = extendOfConfig::GetConfigById<PlanTable::EquipShow>(1);
  const auto* higher = extendOfConfig::GetConfigById<PlanTable::EquipShow>(2);
  ASSERT_TRUE(holding && higher);
  // A new role is level 1, so the second set must ask for more or the level refusal below could
  // not come.
  ASSERT_GT(higher->LevelNeed, 1);
  auto member = BagEntry("麻布衣");
  auto potions = BagEntry("金创药(小量)");
  ASSERT_TRUE(member && potions);
  // The table holds the members as text, hence the atoi. Checking membership first makes sure that
  // the later success rests on the table and not on chance.
  ASSERT_TRUE(std::any_of(holding->EquipNeeds.begin(), holding->EquipNeeds.end(),
                          [&](const std::string& m) { return std::atoi(m.c_str()) == member->ItemId; }));
  LogicSer::ReqPutEquipOn put;
  // All three refusals are tried before the success, since putting the cloth in uses it up and
  // every later try would fail for the missing item.
  put.ItemUid = potions->ItemUUID;
  put.CnfId = holding->Id;
  EXPECT_EQ(Refusal(Id(MsgId::PutEquipOn), put), "该装备不属于此套装");
  put.ItemUid = member->ItemUUID;
  // The cloth stays the named piece and only the set changes, so the answer is about the role's
  // level.
  put.CnfId = higher->Id;
  EXPECT_EQ(Refusal(Id(MsgId::PutEquipOn), put), "等级不足");
  put.CnfId = 4242;
  EXPECT_EQ(Refusal(Id(MsgId::PutEquipOn), put), "套装不存在");
  put.CnfId = holding->Id;
  auto done = Call<LogicSer::ResPutEquipOn>(game, Id(MsgId::PutEquipOn), put);
  ASSERT_TRUE(done.reply && done.reply->NewCnf && done.reply->TotalAttribute);
  EXPECT_EQ(done.reply->NewCnf->CnfId, holding->Id);
  // The collection is keyed by item id, not by the uid of the piece that was given.
  EXPECT_TRUE(done.reply->NewCnf->ItemEquipCollection.Find(member->ItemId));
  auto used = NextItemChange();
  ASSERT_TRUE(used);
  EXPECT_TRUE(Has(*used, member->ItemUUID, ChangeType::Del)) << "the piece is used up";
  // The set is valid and the piece fits it, but the bag no longer has this uid.
  EXPECT_EQ(Refusal(Id(MsgId::PutEquipOn), put), "物品不存在");
  auto info = Call<LogicSer::ResEquipCollectionInfo>(game, Id(MsgId::EquipCollectionInfo),
                                                     LogicSer::ReqEquipCollectionInfo{});
  // Asks the server again, so the set is seen to be kept and not just echoed in the reply.
  ASSERT_TRUE(info.reply);
  EXPECT_TRUE(info.reply->CollectionInfo.Find(holding->Id));
}

TEST_F(RoleRequestsTest, WarehouseTakesWholeEntriesAndGivesThemBack) {
  auto potions = BagEntry("金创药(小量)");
  ASSERT_TRUE(potions);
  LogicSer::ReqInsertItemToStorage in;
  // The request names an entry and no count, which is why the whole stack has to move.
  in.ItemUid = potions->ItemUUID;
  auto stored = Call<LogicSer::ResInsertItemToStorage>(game, Id(MsgId::InsertItemToStorage), in);
  ASSERT_TRUE(stored.reply);
  EXPECT_TRUE(stored.reply->Succeed);
  auto left = NextItemChange();
  ASSERT_TRUE(left);
  ASSERT_EQ(left->List.size(), 1u);
  EXPECT_EQ(left->List[0]->ChangeType, ChangeType::Del);
  // In a Del entry the count is the amount that left, here the full stack, not what remains.
  EXPECT_EQ(left->List[0]->Count, potions->Count) << "the whole entry";
  EXPECT_EQ(Refusal(Id(MsgId::InsertItemToStorage), in), "物品不存在");

  auto list = Call<LogicSer::ResGetStorageData>(game, Id(MsgId::GetStorageData), LogicSer::ReqGetStorageData{});
  ASSERT_TRUE(list.reply);
  ASSERT_EQ(list.reply->List.size(), 1u);
  EXPECT_EQ(list.reply->List[0]->Count, potions->Count);

  LogicSer::ReqTakeItemFormStorage out;
  // The uid is taken from the warehouse list, as a client would find it.
  out.ItemUid = list.reply->List[0]->ItemUUID;
  ASSERT_TRUE(Call<LogicSer::ResTakeItemFormStorage>(game, Id(MsgId::TakeItemFormStorage), out).reply);
  auto back = NextItemChange();
  ASSERT_TRUE(back);
  // The entry comes back under the uid it had in the bag before, so a stored piece keeps its
  // identity.
  EXPECT_TRUE(Has(*back, potions->ItemUUID, ChangeType::Add));
  // Taking the same entry twice must fail, or the stack would be doubled.
  EXPECT_EQ(Refusal(Id(MsgId::TakeItemFormStorage), out), "物品不存在");
  EXPECT_TRUE(Call<LogicSer::ResGetStorageData>(game, Id(MsgId::GetStorageData), LogicSer::ReqGetStorageData{})
                  .reply->List.empty());
}

TEST_F(RoleRequestsTest, CostsAreCheckedAgainstTheBagAndGiftCodesGiveOnce) {
  // A potion by its item id: one goes.
  auto potions = BagEntry("金创药(小量)");
  ASSERT_TRUE(potions);
  LogicSer::ReqBattleQuickDrug drink;
  // Despite its name the field carries the item id here, not the uid of a bag entry.
  drink.ItemUid = potions->ItemId;
  ASSERT_TRUE(Call<LogicSer::ResBattleQuickDrug>(game, Id(MsgId::BattleQuickDrug), drink).reply);
  auto used = NextItemChange();
  ASSERT_TRUE(used);
  ASSERT_EQ(used->List.size(), 1u);
  // One potion was drunk, and the push gives the amount taken, not the rest of the stack.
  EXPECT_EQ(used->List[0]->Count, 1);
  EXPECT_EQ(used->List[0]->ChangeType, ChangeType::Del);
  drink.ItemUid = BagEntry("麻布衣")->ItemUUID;
  EXPECT_EQ(Refusal(Id(MsgId::BattleQuickDrug), drink), "该物品无法服用");

  // Renaming costs more ingots than a new role holds; nothing changes.
  LogicSer::ReqAlterName rename;
  // The same request is sent three times: without the ingots, with them, and once the role already
  // has the name.
  rename.Name = "新名字";
  EXPECT_EQ(Refusal(Id(MsgId::AlterName), rename), "元宝不足");

  LogicSer::ReqCdKeyReward code;
  code.Key = "NOSUCHCODE";
  EXPECT_EQ(Refusal(Id(MsgId::CdKeyReward), code), "无效激活码");
  code.Key = "QUORIN";
  auto gift = Call<LogicSer::ResCdKeyReward>(game, Id(MsgId::CdKeyReward), code);
  ASSERT_TRUE(gift.reply);
  ASSERT_FALSE(gift.reply->List.empty()) << "the gift travels in the reply";
  // A second use of the code is refused, so the gift cannot be collected twice.
  EXPECT_EQ(Refusal(Id(MsgId::CdKeyReward), code), "该激活码已使用");
  // Now the ingots are there: the rename goes through and the name is taken.
  ASSERT_TRUE(Call<LogicSer::ResAlterName>(game, Id(MsgId::AlterName), rename).reply);
  // The gift came in the reply, so the next item change is the payment for the rename: item 2, the
  // ingots, goes down.
  auto paid = NextItemChange();
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->List.at(0)->ItemId, 2);
  EXPECT_EQ(paid->List.at(0)->ChangeType, ChangeType::Del);
  // The name is compared with the one just taken, which shows that the rename took effect.
  EXPECT_EQ(Refusal(Id(MsgId::AlterName), rename), "新名字与原名字相同");
}

TEST_F(RoleRequestsTest, SellingGivesTheRowPriceAndUsingTakesOnlyPotions) {
  auto cloth = BagEntry("麻布衣");
  auto potions = BagEntry("金创药(小量)");
  ASSERT_TRUE(cloth && potions);
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(potions->ItemId);
  ASSERT_TRUE(row);
  // With a price of 0 the gold check at the end would hold without any gold being paid.
  ASSERT_GT(row->Price, 0);
  // A request entry needs just the uid and the count; the other fields keep their defaults.
  auto named = [](const std::shared_ptr<LogicSer::Item>& e, int64_t count) {
    auto i = std::make_shared<LogicSer::Item>();
    i->ItemUUID = e->ItemUUID;
    i->Count = count;
    return i;
  };
  LogicSer::ReqUsedItem use;
  // UseType 1 uses the listed items and UseType 2 sells them; both take the same kind of list.
  use.UseType = 1;
  use.List = {named(cloth, 1)};
  EXPECT_EQ(Refusal(Id(MsgId::UsedItem), use), "该物品无法使用");
  // Two of the ten potions go here, which leaves the 8 that the sale below is measured against.
  use.List = {named(potions, 2)};
  ASSERT_TRUE(Call<LogicSer::ResUsedItem>(game, Id(MsgId::UsedItem), use).reply);
  auto drunk = NextItemChange();
  ASSERT_TRUE(drunk);
  ASSERT_EQ(drunk->List.size(), 1u);
  EXPECT_EQ(drunk->List[0]->Count, 2);

  // Selling: all entries or none; the pieces go and gold comes.
  LogicSer::ReqUsedItem sell;
  sell.UseType = 2;
  // The first entry alone could be paid from the 8 left, but the second asks for the starting
  // count of 10. The whole request must fail, without selling the first 3.
  sell.List = {named(potions, 3), named(potions, potions->Count)};
  EXPECT_EQ(Refusal(Id(MsgId::UsedItem), sell), "数量不足") << "more than the 8 left";
  sell.List = {named(potions, 3)};
  ASSERT_TRUE(Call<LogicSer::ResUsedItem>(game, Id(MsgId::UsedItem), sell).reply);
  auto sold = NextItemChange();
  ASSERT_TRUE(sold);
  // The push mixes what came with what went, so both are summed by item id and change type; item 1
  // is gold.
  int64_t gold = 0, gone = 0;
  for (const auto& i : sold->List) {
    if (i->ItemId == 1 && i->ChangeType == ChangeType::Add) gold += i->Count;
    if (i->ItemId == potions->ItemId && i->ChangeType == ChangeType::Del) gone += i->Count;
  }
  EXPECT_EQ(gone, 3);
  // Three potions bring three times the table price; 3LL keeps the product in 64 bits.
  EXPECT_EQ(gold, 3LL * row->Price);
}

TEST_F(RoleRequestsTest, SkillLoadoutsTakeOnlyLearntSkillsAndMoveThem) {
  auto panel = Call<LogicSer::ResOpenSkillPanel>(game, Id(MsgId::OpenSkillPanel), LogicSer::ReqOpenSkillPanel{});
  ASSERT_TRUE(panel.reply);
  ASSERT_EQ(panel.reply->Info.size(), role->SkillList.size());
  // Any learnt skill would do. A new role must know at least one, because back() needs a list that
  // is not empty.
  const int32_t skill = role->SkillList.back()->SkillId;

  LogicSer::ReqSetSkillOnPos put;
  put.SkillId = skill;
  // Position 4 is accepted and 5 refused, which marks the upper end; position 0 is used further
  // down.
  put.Index = 4;
  put.Tp = LogicSer::SkillOnPosIndex::One;
  ASSERT_TRUE(Call<LogicSer::ResSetSkillOnPos>(game, Id(MsgId::SetSkillOnPos), put).reply);
  put.Index = 5;
  EXPECT_EQ(Refusal(Id(MsgId::SetSkillOnPos), put), "位置不存在");
  // The position is valid again, so that the refusal can only be about the unknown skill.
  put.Index = 0;
  put.SkillId = 99999;
  EXPECT_EQ(Refusal(Id(MsgId::SetSkillOnPos), put), "未学习该技能");
  put.SkillId = skill;
  // The same skill goes into another loadout. Loadouts do not share positions, so it must stay at
  // 4 in the first one, as the new login shows.
  put.Tp = LogicSer::SkillOnPosIndex::Three;
  ASSERT_TRUE(Call<LogicSer::ResSetSkillOnPos>(game, Id(MsgId::SetSkillOnPos), put).reply);
  LogicSer::ReqSwitchSkillPosIndex sw;
  // Makes the third loadout the current one; the login should hand that choice back.
  sw.TpIndex = LogicSer::SkillOnPosIndex::Three;
  ASSERT_TRUE(Call<LogicSer::ResSwitchSkillPosIndex>(game, Id(MsgId::SwitchSkillPosIndex), sw).reply);

  FrameClient again;
  auto relog = GameLogin(again, TokenFor("hero01", "secret-pw-1", "2", false));
  ASSERT_TRUE(relog.reply && relog.reply->Info);
  const auto& info = *relog.reply->Info;
  EXPECT_EQ(info.PosIndexNumber, LogicSer::SkillOnPosIndex::Three);
  ASSERT_EQ(info.OnPosSkill.size(), 3u);
  // The list is in loadout order: index 0 is One and index 2 is Three.
  const auto& first = info.OnPosSkill[0]->OnPosSkill;
  ASSERT_TRUE(first.Find(4));
  EXPECT_EQ(*first.Find(4), skill);
  int held = 0;
  // Counts the positions of the first loadout that hold the skill, since finding it at 4 would not
  // rule out a second place.
  for (const auto& [pos, id] : first) held += id == skill;
  EXPECT_EQ(held, 1) << "the skill moved to position 4, it is not on two positions";
  ASSERT_TRUE(info.OnPosSkill[2]->OnPosSkill.Find(0));
  EXPECT_EQ(*info.OnPosSkill[2]->OnPosSkill.Find(0), skill);
}

TEST_F(RoleRequestsTest, TasksFollowTheCountersAndGiftsAreTakenOnce) {
  // Sends the request anew on each call, so before and after are two separate states of the list.
  auto list = [&] {
    return Call<LogicSer::ResDailyTaskList>(game, Id(MsgId::DailyTaskList), LogicSer::ReqDailyTaskList{}).reply;
  };
  auto before = list();
  ASSERT_TRUE(before);
  ASSERT_FALSE(before->DailyTasks.empty());
  EXPECT_GT(before->WeekLeft, 0);
  // The time left is in seconds and at most one week, 604800.
  EXPECT_LE(before->WeekLeft, 7 * 86400);
  // A gold task of today that 100 000 gold completes.
  const PlanTable::Task* goldTask = nullptr;
  for (const auto& t : before->DailyTasks) {
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Task>(t->CnfId);
    ASSERT_TRUE(row);
    EXPECT_FALSE(t->Take);
    // Requirement 3 counts gold gained. The limit of 100000 is what the gift code below gives, so
    // one code is enough to complete the task.
    if (!goldTask && row->TaskRequire == 3 && row->RequireCount <= 100000) goldTask = row;
  }
  ASSERT_TRUE(goldTask);
  LogicSer::ReqTakeDailyTaskReward take;
  take.CnfId = goldTask->Id;
  // The daily row is asked for as the wrong type first, then as type 1, its own.
  take.TypeOfTask = 2;
  EXPECT_EQ(Refusal(Id(MsgId::TakeDailyTaskReward), take), "任务不存在") << "the row is a daily task";
  take.TypeOfTask = 1;
  // Nothing has been earned yet, so the counter is below the requirement.
  EXPECT_EQ(Refusal(Id(MsgId::TakeDailyTaskReward), take), "任务未完成");

  LogicSer::ReqCdKeyReward code;
  code.Key = "QUORIN";  // 100 000 gold
  ASSERT_TRUE(Call<LogicSer::ResCdKeyReward>(game, Id(MsgId::CdKeyReward), code).reply);
  ASSERT_TRUE(Call<LogicSer::ResTakeDailyTaskReward>(game, Id(MsgId::TakeDailyTaskReward), take).reply);
  // A task may have no item reward, and then there is no push to wait for.
  if (!goldTask->RewardItem.empty()) {
    auto reward = NextItemChange();
    ASSERT_TRUE(reward);
    EXPECT_TRUE(reward->Show);
  }
  EXPECT_EQ(Refusal(Id(MsgId::TakeDailyTaskReward), take), "奖励已领取");
  auto after = list();
  ASSERT_TRUE(after);
  for (const auto& t : after->DailyTasks) {
    if (t->CnfId == goldTask->Id) {
      EXPECT_TRUE(t->Take);
      // The counter is neither used up by the reward nor cut off at the requirement: a task that
      // asks for 50000 would still show at least 100000.
      EXPECT_GE(t->Cnt, 100000);
    }
  }

  // Sign-in: once a day, the reward in the reply.
  auto signed1 = Call<LogicSer::ResSignDay>(game, Id(MsgId::SignDay), LogicSer::ReqSignDay{});
  ASSERT_TRUE(signed1.reply);
  EXPECT_EQ(signed1.reply->SignDay, 1);
  EXPECT_FALSE(signed1.reply->List.empty());
  EXPECT_EQ(Refusal(Id(MsgId::SignDay), LogicSer::ReqSignDay{}), "今日已签到");

  // Seven-day gifts: day 1 on the first day, once; day 2 not yet.
  LogicSer::ReqSevenDayRewardTake seven;
  // The later day is refused first, and that must not use up the gift of day 1.
  seven.Day = 2;
  EXPECT_EQ(Refusal(Id(MsgId::SevenDayRewardTake), seven), "尚未到领取时间");
  seven.Day = 1;
  ASSERT_TRUE(Call<LogicSer::ResSevenDayRewardTake>(game, Id(MsgId::SevenDayRewardTake), seven).reply);
  EXPECT_EQ(Refusal(Id(MsgId::SevenDayRewardTake), seven), "奖励已领取");
}

TEST_F(RoleRequestsTest, CodexListsEveryMonsterAndRefusesATierWithoutTheKills) {
  auto codex = Call<LogicSer::ResTujianData>(game, Id(MsgId::TujianData), LogicSer::ReqTujianData{});
  ASSERT_TRUE(codex.reply);
  ASSERT_FALSE(codex.reply->KillMap.empty());
  // A new role has taken no codex reward yet.
  EXPECT_TRUE(codex.reply->TakeList.empty());
  std::string monster;
  for (const auto& [name, kills] : codex.reply->KillMap) {
    EXPECT_EQ(kills, 0) << name;
    // Keeps the first name listed; any would do, as all kill counts are 0.
    if (monster.empty()) monster = name;
  }
  LogicSer::ReqTujianRewardTake take;
  take.MonName = monster;
  EXPECT_EQ(Refusal(Id(MsgId::TujianRewardTake), take), "击杀数量不足");
  // An unknown name has its own refusal, apart from that of a known monster with too few kills.
  take.MonName = "no-such-monster";
  EXPECT_EQ(Refusal(Id(MsgId::TujianRewardTake), take), "图鉴不存在");
}

TEST_F(RoleRequestsTest, GuildListPageAndApplying) {
  // Has to come before the application below, after which the role has a guild and the page opens.
  EXPECT_EQ(Refusal(Id(MsgId::GuildPage), LogicSer::ReqGuildPage{}), "你还没有工会");
  auto list = Call<LogicSer::ResGuildList>(game, Id(MsgId::GuildList), LogicSer::ReqGuildList{});
  ASSERT_TRUE(list.reply);
  EXPECT_GT(list.reply->Max, 0);
  ASSERT_GE(list.reply->List.size(), 2u);
  for (const auto& g : list.reply->List) {
    EXPECT_FALSE(g->Owner.str().empty()) << g->GuildName.str();
    EXPECT_GT(g->NumOfPerson, 0) << g->GuildName.str();
  }

  LogicSer::ReqGuildRequest apply;
  apply.GuildName = "没有这个工会";
  EXPECT_EQ(Refusal(Id(MsgId::GuildRequest), apply), "工会不存在");
  apply.GuildName = "逍遥阁";  // from level 10
  EXPECT_EQ(Refusal(Id(MsgId::GuildRequest), apply), "等级不足");
  apply.GuildName = "龙城霸业";
  // The application is accepted at once: the notice of entering follows with no step by a guild
  // leader in between.
  ASSERT_TRUE(Call<LogicSer::ResGuildRequest>(game, Id(MsgId::GuildRequest), apply).reply);
  auto entered = WaitPush<LogicSer::GuildEnterNotify>(game, Id(MsgId::GuildEnterNotify), 3s);
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->GuildName.str(), "龙城霸业");
  EXPECT_NE(entered->GuildId, 0);
  // The same guild is asked for again, but the answer is about the role having one already.
  EXPECT_EQ(Refusal(Id(MsgId::GuildRequest), apply), "你已经有工会了");

  auto page = Call<LogicSer::ResGuildPage>(game, Id(MsgId::GuildPage), LogicSer::ReqGuildPage{});
  ASSERT_TRUE(page.reply);
  EXPECT_EQ(page.reply->GuildName.str(), "龙城霸业");
  // The page and the notice must name the same guild id, not just the same name.
  EXPECT_EQ(page.reply->GuildId, entered->GuildId);
  EXPECT_FALSE(page.reply->Owner.str().empty());
  bool self = false;
  // The member list names roles by the UUID that the login gave.
  for (const auto& p : page.reply->PersonList) self = self || p->RoleId == role->UUID;
  EXPECT_TRUE(self);
}

TEST_F(RoleRequestsTest, MapEntryAndLeaderboards) {
  LogicSer::ReqGameInstanceEnterMap enter;
  // An id without a map; the request must be refused, not ignored.
  enter.CnfMapId = 4242;
  EXPECT_EQ(Refusal(Id(MsgId::GameInstanceEnterMap), enter), "该地图暂未开放");

  // Boards hold the canned rivals and the server's own role, best first.
  for (auto type : {LogicSer::RankType::Level, LogicSer::RankType::Kill, LogicSer::RankType::BattlePower}) {
    LogicSer::ReqRanKList req;
    req.RankType = type;
    auto board = Call<LogicSer::ResRanKList>(game, Id(MsgId::RankList), req);
    ASSERT_TRUE(board.reply);
    const auto& rows = board.reply->RankList;
    // The role needs rivals on the board, or the order check would have little to compare.
    ASSERT_GT(rows.size(), 2u);
    // Compares neighbours from the second row on; equal values are allowed.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1]->Val, rows[i]->Val);
    bool own = false;
    for (const auto& r : rows) own = own || r->RoleId == role->UUID;
    // The message prints the number of the board, since the loop runs the same checks on three.
    EXPECT_TRUE(own) << static_cast<int>(type);
    if (type == LogicSer::RankType::Level) {
      // 1 times 100 gives 100, the lowest value on the level board.
      EXPECT_EQ(rows.back()->Val, 100) << "levels travel times 100: the new role, level 1, is last";
    }
  }
}

}  // namespace
}  // namespace devserver_test

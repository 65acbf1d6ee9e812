// The game server's answers to the skill rows (level-up, delete), the lucky box, the appearance
// window, the ingot-spending ladder, the hero censer, the combine furnace's ring and weapon tabs
// and the guild management of a founded guild.
#include <algorithm>
#include <map>
#include <set>

#include "config/config_manager.h"
#include "config/rows/furnace.h"
#include "config/rows/global.h"
#include "config/rows/mery_number.h"
#include "config/rows/kejin.h"
#include "tables/items/exterior.h"
#include "tables/items/item.h"
#include "tables/items/lottery.h"
#include "tables/skills/magic.h"
#include "tables/skills/weapon_rune.h"
#include "tests/devserver/role_edit_fixture.h"

namespace devserver_test {
namespace {

using LogicSer::ChangeType;
using LogicSer::GuildPersonType;
using LogicSer::MsgId;

using PageRequestsTest = RoleEditTest;

// Adds up the counts of all stacks of the item, since one item may lie in several places. Empty
// places are skipped, and an item not held gives 0.
int64_t Held(const LogicSer::AccountInfo& role, int32_t itemId) {
  int64_t n = 0;
  for (const auto& e : role.Package->Items)
    if (e && e->ItemId == itemId) n += e->Count;
  return n;
}

// Splits a config cell of the form "id#count" at its first '#': "1#200000" gives {1, 200000}. The
// count is 64 bits wide. A part that does not begin with a number makes std::stoi or std::stoll
// throw, which fails the test.
std::pair<int32_t, int64_t> Cell(const std::string& cell) {
  const size_t hash = cell.find('#');
  return {std::stoi(cell.substr(0, hash)), std::stoll(cell.substr(hash + 1))};
}

TEST_F(PageRequestsTest, SkillLevelUpPaysTheRowAndDeleteGivesHalfBack) {
  constexpr int32_t kSkill = 26;  // "攻杀剑术" level 1, on the first loadout
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(kSkill);
  // The row must lead to a next level and must cost something; with an empty cost there would be
  // no shortage to test.
  ASSERT_TRUE(row && row->LvMagic > 0 && !row->LvItem.empty());
  LogicSer::ReqLevelUpSkill up;
  up.SkillId = 999;
  EXPECT_EQ(Refusal(Id(MsgId::LevelUpSkill), up), "未学习该技能");
  std::vector<std::pair<int32_t, int64_t>> cost;
  for (const auto& c : row->LvItem) cost.push_back(Cell(c));
  // Without the items (a new role holds some "书页"), then with them.
  EditRole([&](devserver::StoredRole& r) {
    // Takes out every stack of a cost item. If some were left, the role might already be able to
    // pay, and the shortage refusal below would not come.
    std::erase_if(r.Info->Package->Items, [&](const auto& e) {
      return std::any_of(cost.begin(), cost.end(), [&](const auto& c) { return c.first == e->ItemId; });
    });
  });
  up.SkillId = kSkill;
  const std::string shortOf = Refusal(Id(MsgId::LevelUpSkill), up);
  // Looks just for the word of shortage, so the wording around it, such as which item is short, is
  // left open.
  EXPECT_NE(shortOf.find("不足"), std::string::npos) << shortOf;
  // Hands over exactly the price of one level, as listed in the row.
  Receive(cost);
  auto done = Call<LogicSer::ResLevelUpSkill>(g(), Id(MsgId::LevelUpSkill), up);
  ASSERT_TRUE(done.reply) << (done.error ? done.error->Info.str() : "no answer");
  EXPECT_TRUE(done.reply->Succeed);
  // A skill id stands for one level of one skill. Levelling up replaces the id, so the same
  // request now names something the role does not have.
  EXPECT_EQ(Refusal(Id(MsgId::LevelUpSkill), up), "未学习该技能") << "the old level is gone";

  // The place on the loadout followed the new level; it is not deletable below level 4.
  EditRole([](devserver::StoredRole&) {});
  // LvMagic holds the id of the row for the next level, and that id is what the role must now
  // carry.
  const int32_t next = row->LvMagic;
  bool placed = false;
  // Searches all places of the first loadout, since the test asks that the new level is there and
  // not where.
  for (const auto& [pos, id] : role->OnPosSkill.at(0)->OnPosSkill) placed |= id == next;
  EXPECT_TRUE(placed);
  LogicSer::ReqDelSkill del;
  del.SkillId = next;
  EXPECT_EQ(Refusal(Id(MsgId::DelSkill), del), "技能等级太低，无法删除重置");

  // A level-4 skill of the chain: its levels below cost this much; half comes back.
  std::map<int32_t, int64_t> paid;
  // Starts at the level 1 row and follows LvMagic upwards, adding what each level below 4 costs.
  // For levels 1, 2 and 3 that makes three price lists, summed per item. If the chain ends before
  // level 4, the pointer becomes null and the assertion after the loop stops the test.
  const PlanTable::Magic* at = row;
  while (at && at->MagLevel < 4) {
    for (const auto& c : at->LvItem) paid[Cell(c).first] += Cell(c).second;
    at = extendOfConfig::GetConfigById<PlanTable::Magic>(at->LvMagic);
  }
  ASSERT_TRUE(at);
  const int32_t level4 = at->Id;
  EditRole([&](devserver::StoredRole& r) {
    // The id is kept both in the skill list and on the loadout. Both are raised to level 4
    // together, so that the loadout goes on naming a skill the role has.
    for (auto& s : r.Info->SkillList)
      if (s->SkillId == next) s->SkillId = level4;
    for (auto& [pos, id] : r.Info->OnPosSkill.at(0)->OnPosSkill)
      if (id == next) id = level4;
  });
  del.SkillId = level4;
  ASSERT_TRUE(Call<LogicSer::ResDelSkill>(g(), Id(MsgId::DelSkill), del).reply);
  // Other item pushes may be waiting, so the predicate passes over those without Show and takes
  // the one that displays the refund.
  auto back = WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s,
                                                   [](const auto& p) { return p.Show; });
  ASSERT_TRUE(back);
  // Summed per item, because the push may list one item in several entries. Entries that are not
  // additions are left out.
  std::map<int32_t, int64_t> given;
  for (const auto& i : back->List)
    if (i->ChangeType == ChangeType::Add) given[i->ItemId] += i->Count;
  // Half is taken of the total, not level by level: 3 + 3 paid gives 3 back, while halving each
  // would give 1 + 1. Odd totals round down, so 5 gives 2.
  for (auto& [id, count] : paid) count /= 2;
  // A total of 1 halves to 0, and such an item is not expected in the push at all. Left in the
  // map, it would make the comparison fail.
  std::erase_if(paid, [](const auto& e) { return e.second == 0; });
  EXPECT_EQ(given, paid);
  auto panel = Call<LogicSer::ResOpenSkillPanel>(g(), Id(MsgId::OpenSkillPanel), LogicSer::ReqOpenSkillPanel{});
  ASSERT_TRUE(panel.reply);
  for (const auto& s : panel.reply->Info) EXPECT_NE(s->SkillId, level4);
  // The edit itself changes nothing. It is made so that the role read below shows what the server
  // has stored after the deletion.
  EditRole([](devserver::StoredRole&) {});
  for (const auto& [pos, id] : role->OnPosSkill.at(0)->OnPosSkill) EXPECT_NE(id, level4);
}

TEST_F(PageRequestsTest, LuckyBoxPicksCostMoreEachTimeUntilTheBoardIsEmpty) {
  constexpr int32_t kKey = 923;
  ASSERT_EQ(role->LotteryData.size(), 16u);
  // A set, so that a prize appearing in two slots would make the size fall below 16.
  std::set<int32_t> prizes;
  for (const auto& [slot, id] : role->LotteryData) {
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Lottery>(id);
    ASSERT_TRUE(row) << id;
    EXPECT_EQ(row->Group, 1);
    prizes.insert(id);
  }
  EXPECT_EQ(prizes.size(), 16u) << "16 different prizes";
  LogicSer::ReqLotteryPick pick;
  // Neither refused pick may raise the price: the keys handed over below are counted for a first
  // pick that costs one.
  pick.PickType = LogicSer::PickType::KeyPick;
  EXPECT_EQ(Refusal(Id(MsgId::LotteryPick), pick), "抽奖钥匙不足");
  pick.PickType = LogicSer::PickType::DiamondPick;
  EXPECT_EQ(Refusal(Id(MsgId::LotteryPick), pick), "元宝不足") << "100 ingots, the first pick costs 200";

  // 1 + 2 + ... + 16 keys empty the board; the next board starts at one key again.
  Receive({{kKey, 137}});
  // 16 * 17 / 2 = 136 keys pay for the whole board. The 137th is for the first pick of the next
  // one, so any other price would leave keys over or run short.
  pick.PickType = LogicSer::PickType::KeyPick;
  std::set<int32_t> won;
  for (int n = 1; n <= 16; ++n) {
    auto a = Call<LogicSer::ResLotteryPick>(g(), Id(MsgId::LotteryPick), pick);
    ASSERT_TRUE(a.reply) << n << (a.error ? a.error->Info.str() : "");
    // insert reports false for an index already in the set, so a slot emptied earlier on this
    // board cannot be won again unnoticed.
    EXPECT_TRUE(won.insert(a.reply->PickedIndex).second) << "slot won twice: " << a.reply->PickedIndex;
    ASSERT_FALSE(a.reply->Reward.empty());
    EXPECT_EQ(a.reply->Reward[0]->ChangeType, ChangeType::Add);
    // The reply brings new slots with the sixteenth pick alone, when the board is used up; until
    // then the client keeps the board it has.
    EXPECT_EQ(a.reply->NewSlot.size(), n == 16 ? 16u : 0u) << n;
  }
  EXPECT_TRUE(Call<LogicSer::ResLotteryPick>(g(), Id(MsgId::LotteryPick), pick).reply) << "one key left, costs one";
  EXPECT_EQ(Refusal(Id(MsgId::LotteryPick), pick), "抽奖钥匙不足");

  // Three refreshes are allowed, and each replaces the whole board. The fourth is refused below.
  for (int n = 0; n < 3; ++n) {
    auto a = Call<LogicSer::ResFlashBoxList>(g(), Id(MsgId::FlashBoxList), LogicSer::ReqFlashBoxList{});
    ASSERT_TRUE(a.reply);
    EXPECT_EQ(a.reply->NewSlot.size(), 16u);
  }
  EXPECT_EQ(Refusal(Id(MsgId::FlashBoxList), LogicSer::ReqFlashBoxList{}), "次数不足");
  EditRole([](devserver::StoredRole&) {});
  // One pick had been made on the second board before the refreshes. The counter is 0 again, so a
  // refresh also sets the price back to that of a first pick.
  EXPECT_EQ(role->LotteryPickTimes, 0);
  EXPECT_EQ(role->LotteryAdFlashTimes, 3);
  // All 137 keys were paid, which confirms the prices as a whole.
  EXPECT_EQ(Held(*role, kKey), 0);
}

TEST_F(PageRequestsTest, IngotsSpentReachTheSpendingStepsMail) {
  const auto* first = extendOfConfig::GetConfigById<PlanTable::Kejin>(1);
  const auto* second = extendOfConfig::GetConfigById<PlanTable::Kejin>(2);
  ASSERT_TRUE(first && second);
  // Pinned, because the sum below is worked out for this threshold. If the table changes, this
  // line says so before the mail checks mislead.
  ASSERT_EQ(first->Spend, 1500);
  // Four ingot picks cost 200 + 400 + 600 + 800 = 2000 ingots: step 1 (1500) is reached.
  Receive({{2, 2000}});
  LogicSer::ReqLotteryPick pick;
  pick.PickType = LogicSer::PickType::DiamondPick;
  // Each pick costs 200 more than the one before. The 2000 ingots received cover the four exactly,
  // beside the 100 a new role has.
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(Call<LogicSer::ResLotteryPick>(g(), Id(MsgId::LotteryPick), pick).reply);
  auto box = Call<LogicSer::ResMailList>(g(), Id(MsgId::MailList), LogicSer::ReqMailList{});
  ASSERT_TRUE(box.reply);
  // Counted instead of just found, so that a step mailed twice fails as well.
  int steps = 0;
  for (const auto& m : box.reply->MailList) {
    EXPECT_NE(m->Title.str(), second->Mail) << "step 2 asks " << second->Spend;
    // The mailbox can hold letters that have nothing to do with spending; they are passed over by
    // title.
    if (m->Title.str() != first->Mail) continue;
    ++steps;
    EXPECT_EQ(m->Msg.str(), first->Describe);
    // The mail must attach as many items as the row lists rewards; the first one is compared by
    // item id.
    ASSERT_EQ(m->ItemList.size(), first->Reward.size());
    EXPECT_EQ(m->ItemList[0]->ItemId, Cell(first->Reward[0]).first);
  }
  EXPECT_EQ(steps, 1);
  EditRole([](devserver::StoredRole&) {});
  EXPECT_EQ(role->DiamondUseCnt, 2000) << "kept as the client counts it";
}

TEST_F(PageRequestsTest, AppearanceVoucherThenWearingOneOfAKind) {
  // The first voucher of appearance 1 (a frame) and of appearance 2 (another frame).
  const PlanTable::Item* vouchers[2] = {};
  if (auto items = PlanTable::ConfigManager::GetConfigList<PlanTable::Item>()) {
    for (const auto* it : *items) {
      // The vouchers are picked out by Shape 6. Their Appearance cell gives the appearance id and
      // the days it lasts, in the same "id#count" form that Cell reads.
      if (it->Shape != 6) continue;
      for (int k = 0; k < 2; ++k)
        if (!vouchers[k] && Cell(it->Appearance).first == k + 1) vouchers[k] = it;
    }
  }
  ASSERT_TRUE(vouchers[0] && vouchers[1]);
  // Read from the table, so the expected end time further down follows the voucher's own length.
  const int64_t days = Cell(vouchers[0]->Appearance).second;
  const auto* frame = extendOfConfig::GetConfigById<PlanTable::Exterior>(1);
  ASSERT_TRUE(frame);
  LogicSer::ReqChangeFashionWearing wear;
  wear.Cnf = 1;
  // The role owns no appearance yet. The same request succeeds once the voucher has been used, so
  // the refusal is about owning it.
  EXPECT_EQ(Refusal(Id(MsgId::ChangeFashionWearing), wear), "装扮不存在");

  // Two vouchers of the first kind test that time adds up; one of the second gives a rival for the
  // same place.
  auto got = Receive({{vouchers[0]->Id, 2}, {vouchers[1]->Id, 1}});
  for (const auto* v : vouchers) {
    LogicSer::ReqUsedItem use;
    use.UseType = 1;
    // A copy of the entry as it was received, with its own UUID and count, so the request for the
    // first kind covers both of its vouchers.
    auto entry = std::make_shared<LogicSer::Item>(*got.at(v->Id));
    use.List.push_back(entry);
    ASSERT_TRUE(Call<LogicSer::ResUsedItem>(g(), Id(MsgId::UsedItem), use).reply) << v->Id;
  }
  ASSERT_TRUE(Call<LogicSer::ResChangeFashionWearing>(g(), Id(MsgId::ChangeFashionWearing), wear).reply);
  // Frames without attributes change nothing on the role, so the push is expected just when the
  // row has some.
  if (!frame->Attribute1.empty()) {
    EXPECT_TRUE(WaitPush<LogicSer::AttributeNotify>(g(), Id(MsgId::AttributeNotify), 3s));
  }
  wear.Cnf = 2;
  // Frame 1 is not taken off by a request of its own; putting on frame 2 has to do that.
  ASSERT_TRUE(Call<LogicSer::ResChangeFashionWearing>(g(), Id(MsgId::ChangeFashionWearing), wear).reply);
  EditRole([](devserver::StoredRole&) {});
  std::map<int32_t, std::shared_ptr<LogicSer::FashionInfo>> owned;
  for (const auto& f : role->FashionList) owned[f->FId] = f;
  ASSERT_EQ(owned.size(), 2u);
  // The days of both vouchers are added from the fixed time of the test. With 7 days each, the end
  // would lie 2 * 7 * 86400 = 1209600 seconds after kFixedNoon.
  EXPECT_EQ(owned[1]->EndTime, kFixedNoon + 2 * days * 86400) << "two vouchers, twice the days";
  EXPECT_FALSE(owned[1]->Used) << "one frame worn at a time";
  EXPECT_TRUE(owned[2]->Used);

  // Worn and expired: off at login, and it cannot be worn again.
  EditRole([](devserver::StoredRole& r) {
    // The end is set to the fixed time itself, not before it, so an appearance whose end time has
    // just been reached already counts as expired.
    for (auto& f : r.Info->FashionList) f->EndTime = kFixedNoon;
  });
  for (const auto& f : role->FashionList) EXPECT_FALSE(f->Used) << f->FId;
  // The request still names frame 2, the one that was worn until it expired.
  EXPECT_EQ(Refusal(Id(MsgId::ChangeFashionWearing), wear), "装扮已到期");
}

// A second account beside the edited one, logged in on its own connection.
class GuildManagementTest : public PageRequestsTest {
 protected:
  // The connection is kept in the fixture, so it stays open after this returns and can go on
  // receiving pushes for the second role. A further call would replace it.
  std::shared_ptr<LogicSer::AccountInfo> Second() {
    other = std::make_unique<FrameClient>();
    return NewRole(*other, "edit02", "侠客");
  }
  // Sends a request on either connection and gives back just the refusal text. The reply type
  // merely fills in the template argument of Call, as no reply is looked at. When nothing was
  // refused, the fixed text makes the comparison fail with a readable message.
  std::string RefusalOf(FrameClient& c, int32_t id, const Serializer::ISerializable& req) {
    auto a = Call<LogicSer::ResEnterGame>(c, id, req);
    return a.error ? a.error->Info.str() : "(no refusal)";
  }
  std::unique_ptr<FrameClient> other;
};

TEST_F(GuildManagementTest, FoundedGuildAnswersApplicationsRanksSiegeAndReward) {
  const auto* global = PlanTable::ConfigManager::GetGlobalData();
  ASSERT_TRUE(global && global->TouXiangId > 0);
  // One piece of the item that the siege sign-up further down takes as its price.
  Receive({{global->TouXiangId, 1}});
  EditRole([](devserver::StoredRole& r) {
    // The founded guild is written straight into the stored role, with its rank and join level.
    // From here on the edited role acts as the leader.
    r.Info->GuildName = "铁血盟";
    r.Info->GuildId = 1000;
    r.Extra->GuildRank = 3;
    r.Extra->GuildMinLevel = 1;
  });
  auto second = Second();
  ASSERT_TRUE(second);
  FrameClient& b = *other;
  // The second role leaves its guild first, so that it applies as someone without one; the reward
  // refusal below confirms that state.
  ASSERT_TRUE(Call<LogicSer::ResGuildLeaveGuild>(b, Id(MsgId::GuildLeaveGuild), LogicSer::ReqGuildLeaveGuild{}).reply);
  LogicSer::ReqGuildRequest apply;
  apply.GuildName = "铁血盟";
  ASSERT_TRUE(Call<LogicSer::ResGuildRequest>(b, Id(MsgId::GuildRequest), apply).reply);
  EXPECT_TRUE(WaitPush<LogicSer::GuildRequestNotify>(g(), Id(MsgId::GuildRequestNotify), 3s));
  auto page = Call<LogicSer::ResGuildPage>(g(), Id(MsgId::GuildPage), LogicSer::ReqGuildPage{});
  ASSERT_TRUE(page.reply);
  ASSERT_EQ(page.reply->RequestList.size(), 1u) << "waits for the leader";
  EXPECT_EQ(page.reply->RequestList[0]->Name.str(), "侠客");
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildReward), LogicSer::ReqGuildReward{}), "你还没有工会");

  LogicSer::ReqGuildRequestOption accept;
  accept.UserId = {second->UUID};
  // The applicant tries to accept itself. It is refused for having no guild, and the application
  // stays open for the leader.
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildRequestOption), accept), "你还没有工会");
  auto answered = Call<LogicSer::ResGuildRequestOption>(g(), Id(MsgId::GuildRequestOption), accept);
  ASSERT_TRUE(answered.reply);
  // The one application has been settled, so the list that comes back is empty.
  EXPECT_TRUE(answered.reply->NewList.empty());
  auto joined = WaitPush<LogicSer::GuildEnterNotify>(b, Id(MsgId::GuildEnterNotify), 3s);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->GuildName.str(), "铁血盟");
  // Accepting uses the application up: the same request a second time finds nothing to answer.
  EXPECT_EQ(RefusalOf(g(), Id(MsgId::GuildRequestOption), accept), "申请不存在");

  // Ranks: a member manages nothing; the join level is the leader's, within 0 to 90.
  LogicSer::ReqGuildSetEnterMinLevel level;
  level.Level = 30;
  // The level itself is valid, so the refusal is about the rank of the sender.
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildSetEnterMinLevel), level), "权限不足");
  LogicSer::ReqGuildSetOfficer rank;
  rank.PersonUid = role->UUID;
  rank.Tp = GuildPersonType::Officer;
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildSetOfficer), rank), "权限不足");
  level.Level = 91;
  // 91 is the first value above the range. The leader sends it, so rank cannot be the reason for
  // the refusal.
  EXPECT_EQ(Refusal(Id(MsgId::GuildSetEnterMinLevel), level), "等级限制不正确");
  level.Level = 30;
  ASSERT_TRUE(Call<LogicSer::ResGuildSetEnterMinLevel>(g(), Id(MsgId::GuildSetEnterMinLevel), level).reply);
  auto list = Call<LogicSer::ResGuildList>(g(), Id(MsgId::GuildList), LogicSer::ReqGuildList{});
  ASSERT_TRUE(list.reply);
  for (const auto& gi : list.reply->List) {
    if (gi->GuildName.str() == "铁血盟") {
      EXPECT_EQ(gi->LevelEnter, 30);
    }
  }

  // The siege sign-up pays the item once; the reward is once a day.
  ASSERT_TRUE(Call<LogicSer::ResGuildJoinGongCheng>(g(), Id(MsgId::GuildJoinGongCheng), LogicSer::ReqGuildJoinGongCheng{}).reply);
  // The single item was paid by the first sign-up, and still the answer is that the guild has
  // signed up, not that an item is missing.
  EXPECT_EQ(Refusal(Id(MsgId::GuildJoinGongCheng), LogicSer::ReqGuildJoinGongCheng{}), "已经报名了");
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildJoinGongCheng), LogicSer::ReqGuildJoinGongCheng{}), "权限不足");
  auto look = Call<LogicSer::ResGuildLookGongCheng>(b, Id(MsgId::GuildLookGongCheng), LogicSer::ReqGuildLookGongCheng{});
  ASSERT_TRUE(look.reply);
  ASSERT_TRUE(look.reply->GuildList.Find("铁血盟"));
  EXPECT_EQ(*look.reply->GuildList.Find("铁血盟"), 2);
  // The same role was refused this reward before it joined; membership is enough, and no rank is
  // needed.
  ASSERT_TRUE(Call<LogicSer::ResGuildReward>(b, Id(MsgId::GuildReward), LogicSer::ReqGuildReward{}).reply);
  EXPECT_TRUE(WaitPush<LogicSer::ItemChangeNotify>(b, Id(MsgId::ItemChangeNotify), 3s));
  EXPECT_EQ(RefusalOf(b, Id(MsgId::GuildReward), LogicSer::ReqGuildReward{}), "今日已领取");
  // The guild has two members here, far below the 20 asked for.
  EXPECT_EQ(Refusal(Id(MsgId::GuildTouxiShaBaKe), LogicSer::ReqGuildTouxiShaBaKe{}), "人数不足20人");

  // Handing over: the new leader leads (the settings go along) and may expel the old one.
  rank.PersonUid = second->UUID;
  // Giving this rank to another member passes on the leadership, so the sender loses its rights by
  // the same request.
  rank.Tp = GuildPersonType::GuilderPlus;
  ASSERT_TRUE(Call<LogicSer::ResGuildSetOfficer>(g(), Id(MsgId::GuildSetOfficer), rank).reply);
  rank.PersonUid = second->UUID;
  rank.Tp = GuildPersonType::Member;
  // The old leader tries to turn the new one back into a plain member, which must fail now that
  // the rank has moved.
  EXPECT_EQ(Refusal(Id(MsgId::GuildSetOfficer), rank), "权限不足");
  page = Call<LogicSer::ResGuildPage>(b, Id(MsgId::GuildPage), LogicSer::ReqGuildPage{});
  ASSERT_TRUE(page.reply);
  EXPECT_EQ(page.reply->OwnerUserId, second->UUID);
  LogicSer::ReqGuildDelPerson expel;
  expel.PersonUid = role->UUID;
  // The same request is sent by both sides. The old leader may no longer expel anyone, while the
  // new one may.
  EXPECT_EQ(Refusal(Id(MsgId::GuildDelPerson), expel), "权限不足");
  ASSERT_TRUE(Call<LogicSer::ResGuildDelPerson>(b, Id(MsgId::GuildDelPerson), expel).reply);
  auto out = WaitPush<LogicSer::GuildEnterNotify>(g(), Id(MsgId::GuildEnterNotify), 3s);
  ASSERT_TRUE(out);
  // Joining and leaving use the same push: an empty name with id 0 tells the client that it is in
  // no guild.
  EXPECT_TRUE(out->GuildName.str().empty());
  EXPECT_EQ(out->GuildId, 0);
  list = Call<LogicSer::ResGuildList>(g(), Id(MsgId::GuildList), LogicSer::ReqGuildList{});
  ASSERT_TRUE(list.reply);
  // Guards the checks inside the loop, which would be passed over without notice if the guild had
  // vanished from the list.
  bool still = false;
  for (const auto& gi : list.reply->List) {
    if (gi->GuildName.str() != "铁血盟") continue;
    still = true;
    // The join level was set by the leader who has since been expelled, so it must belong to the
    // guild and not to that person.
    EXPECT_EQ(gi->LevelEnter, 30);
    EXPECT_EQ(gi->NumOfPerson, 1);
  }
  EXPECT_TRUE(still);
}

}  // namespace
}  // namespace devserver_test

namespace devserver_test {
namespace {

TEST_F(PageRequestsTest, CenserPoursAFullBallAndGrowsForItsCost) {
  const auto* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(1);
  const auto* level1 = extendOfConfig::GetConfigById<PlanTable::Furnace>(1);
  const auto* level2 = extendOfConfig::GetConfigById<PlanTable::Furnace>(2);
  ASSERT_TRUE(rank && level1 && level2 && !level1->Needitem.empty());
  LogicSer::ReqReleaseYuShenExpBall pour;
  pour.HeroId = 1;
  EditRole([&](devserver::StoredRole& r) {
    // Meets the rebirth that the first row asks for and is at least 1, even if the row asks for 0.
    r.Info->RebornLevel = std::max(1, rank->NeedRebirth);
    // One point short of full, then exactly full in the next edit: the two sides of the condition
    // for pouring.
    r.Info->HeroExpBall = r.Info->HeroExpBallMax - 1;
  });
  EXPECT_EQ(Refusal(Id(MsgId::ReleaseYuShenExpBall), pour), "元神经验需要集满后方可释放");
  EditRole([&](devserver::StoredRole& r) { r.Info->HeroExpBall = r.Info->HeroExpBallMax; });
  auto poured = Call<LogicSer::ResReleaseYuShenExpBall>(g(), Id(MsgId::ReleaseYuShenExpBall), pour);
  ASSERT_TRUE(poured.reply) << (poured.error ? poured.error->Info.str() : "no answer");
  EXPECT_EQ(poured.reply->HeroId, 1);
  // Poured experience shows either as a level gained or as a remainder. Which of them depends on
  // the tables, so one is enough.
  EXPECT_TRUE(poured.reply->Level > 1 || poured.reply->ExpNum > 0);
  EXPECT_EQ(Refusal(Id(MsgId::ReleaseYuShenExpBall), pour), "元神经验需要集满后方可释放") << "the ball is empty";

  LogicSer::ReqLevelUpYuanShenExpBall grow;
  // Asked before the items are handed over, so the shortage is met first and must leave the level
  // as it is.
  EXPECT_NE(Refusal(Id(MsgId::LevelUpYuanShenExpBall), grow).find("不足"), std::string::npos);
  std::vector<std::pair<int32_t, int64_t>> cost;
  // The row of the present level holds the price of leaving it, while the new capacity comes from
  // the row of level 2.
  for (const auto& c : level1->Needitem) cost.push_back(Cell(c));
  Receive(cost);
  auto grown = Call<LogicSer::ResLevelUpYuanShenExpBall>(g(), Id(MsgId::LevelUpYuanShenExpBall), grow);
  ASSERT_TRUE(grown.reply);
  EXPECT_EQ(grown.reply->Max, level2->Limit);
  EditRole([](devserver::StoredRole&) {});
  EXPECT_EQ(role->HeroExpBallLevel, 2);
  EXPECT_EQ(role->HeroExpBallMax, level2->Limit);
  EXPECT_EQ(role->HeroExpBall, 0);
}

TEST_F(PageRequestsTest, FurnaceTabsPayAndChangeThePiece) {
  constexpr int32_t kRing = 489, kStone = 895, kHoleMaterial = 72;
  const auto* worn = role->Equip.Find(static_cast<int32_t>(LogicSer::EquipIndex::Weapon));
  ASSERT_TRUE(worn && *worn);
  // The piece to inscribe is a second copy of the weapon the role already wears, taken by id so
  // that the test does not depend on the starting equipment.
  const int32_t weaponId = (*worn)->ItemId;
  // The ring is listed twice with count 1, because the test needs two separate pieces with their
  // own UUIDs. Item 1 is the gold for strengthening.
  auto got = Receive({{kRing, 1}, {kRing, 1}, {kHoleMaterial, 1}, {1, 200000}, {kStone, 1}, {weaponId, 1}});
  // got is looked up by item id and so cannot tell the two rings apart; their UUIDs are gathered
  // from the list of received entries.
  std::vector<int64_t> rings;
  for (const auto& i : received)
    if (i->ItemId == kRing) rings.push_back(i->ItemUUID);
  ASSERT_EQ(rings.size(), 2u);

  // A hole: the material is paid; a failed first hole loses the ring.
  LogicSer::ReqRandomDigEquipSlot dig;
  dig.ItemUid = rings[0];
  auto hole = Call<LogicSer::ResRandomDigEquipSlot>(g(), Id(MsgId::RandomDigEquipSlot), dig);
  ASSERT_TRUE(hole.reply) << (hole.error ? hole.error->Info.str() : "no answer");
  // The outcome is random, so both are accepted and each has its own follow-up check.
  if (hole.reply->Succeed) {
    EXPECT_EQ(hole.reply->SlotIdArray, std::vector<int32_t>{1});
    // There was one piece of material and the first try used it, so a second hole fails on the
    // cost and not on the ring.
    EXPECT_NE(Refusal(Id(MsgId::RandomDigEquipSlot), dig).find("不足"), std::string::npos);
  } else {
    EXPECT_TRUE(hole.reply->SlotIdArray.empty());
    EXPECT_EQ(Refusal(Id(MsgId::RandomDigEquipSlot), dig), "物品不存在");
  }

  // The special ring becomes the next of its chain, the gold paid; the top ring has no row.
  LogicSer::ReqStrengthSpRing strength;
  // The second ring is used, since the first may have been lost while digging.
  strength.RingUid = rings[1];
  ASSERT_TRUE(Call<LogicSer::ResStrengthSpRing>(g(), Id(MsgId::StrengthSpRing), strength).reply);
  // The next ring of the chain has the following id, 489 + 1 = 490, and must arrive as an added
  // item.
  EXPECT_TRUE(WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s, [](const auto& p) {
    return std::any_of(p.List.begin(), p.List.end(),
                       [](const auto& i) { return i->ItemId == kRing + 1 && i->ChangeType == ChangeType::Add; });
  }));
  // The strengthened ring is a new piece with another UUID, so the old UUID no longer finds
  // anything.
  EXPECT_EQ(Refusal(Id(MsgId::StrengthSpRing), strength), "物品不存在") << "the old piece is gone";

  // An inscription uses the stone up and draws a rune of the stone's group.
  LogicSer::ReqSetOnWeaponSkill inscribe;
  inscribe.ItemUid = got.at(weaponId)->ItemUUID;
  inscribe.SelectMaterial = got.at(kStone)->ItemUUID;
  auto rune = Call<LogicSer::ResSetOnWeaponSkill>(g(), Id(MsgId::SetOnWeaponSkill), inscribe);
  ASSERT_TRUE(rune.reply) << (rune.error ? rune.error->Info.str() : "no answer");
  // The reply names a row of the rune table. Its group is compared and not its id, because the
  // draw within the group is random.
  const auto* row = extendOfConfig::GetConfigById<PlanTable::WeaponRune>(rune.reply->Rid);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Group, 1);
  // The weapon is still there; the stone named by the same request is the piece that has gone.
  EXPECT_EQ(Refusal(Id(MsgId::SetOnWeaponSkill), inscribe), "物品不存在");
  EditRole([&](devserver::StoredRole& r) {
    for (auto& e : r.Info->Package->Items) {
      // Turns the strengthened ring 490 into 489 + 15 = 504, which spares the test fourteen paid
      // steps.
      if (e->ItemId == kRing + 1) e->ItemId = kRing + 15;  // the top of the chain
    }
  });
  for (const auto& e : role->Package->Items) {
    // The weapon is found again by its UUID, to show that the drawn rune is stored on that piece
    // and not just reported in the reply.
    if (e->ItemUUID == inscribe.ItemUid) {
      EXPECT_EQ(e->RuneId, rune.reply->Rid);
    }
    // Takes the UUID as it stands after the edit, so the last request names a ring that exists and
    // can be refused only for having no next level.
    if (e->ItemId == kRing + 15) strength.RingUid = e->ItemUUID;
  }
  EXPECT_EQ(Refusal(Id(MsgId::StrengthSpRing), strength), "该戒指无法强化");
}

}  // namespace
}  // namespace devserver_test

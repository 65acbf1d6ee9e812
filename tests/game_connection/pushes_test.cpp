// The game server's pushes on local links: each applied to the player model and shown as the
// player sees it, in the order they came, and what a push that names no known item leaves out.
#include "engine/core/event_router.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/event_manager.h"
#include "services/logic_pushes.h"
#include "tests/game_connection/game_fixture.h"

namespace game_test {
namespace {

using EType = EventManager::EType;

// Pushes are queued with h.Push and handled in the next h.Step. The window observer and the
// listeners write into one shared log, order, together with the bag's potion count at that moment,
// so a test can compare both the sequence of effects and the state each one saw.
class PushTest : public LocalGameTest {
 protected:
  // Opens the connection with no action to run, so no login takes place and the pushes meet the
  // harness's own role. The bag gets 4 potions (uid 31) and 1 weapon (uid 41), the amounts that
  // the counts in the tests start from.
  void SetUp() override {
    logic->StartNet("127.0.0.1", 7001, "token", nullptr);
    h.Step(20);
    h.Role().Package->Items.push_back(MakeItem(kPotion, 4, 31));
    h.Role().Package->Items.push_back(MakeItem(kWeapon, 1, 41));
    noticeId = engine::Notices::Subscribe([this](const engine::Notice& n) {
      if (n.kind == engine::Notices::kItems) order.push_back("window: bag potions " + std::to_string(BagCount(kPotion)));
    });
  }
  // The registered lambdas capture this fixture, so they have to go before it is destroyed. The
  // owner and the name are passed again as at registration, with no action.
  void TearDown() override {
    engine::Notices::Unsubscribe(noticeId);
    for (auto& [type, key] : listened) EventManager::Remove(type, EventListener(this, key, nullptr));
  }
  // Records the raise of the event with what the bag held then.
  void Listen(EType type, const std::string& name) {
    // Noted first, so that TearDown can take the listener out again.
    listened.emplace_back(type, name);
    EventManager::Add(type, EventListener(this, name, [this, name] {
                        order.push_back(name + ": bag potions " + std::to_string(BagCount(kPotion)));
                      }));
  }
  engine::Transform* Question() const { return UIManager::root->Find("question"); }
  // Rows left over from a longer question stay in the tree hidden, so only those switched on
  // themselves are returned. Child order is kept: row i belongs to picture i.
  std::vector<engine::Transform*> ShownRows() const {
    std::vector<engine::Transform*> rows;
    engine::Transform* images = Question()->Find("image");
    for (int i = 0; i < images->childTotal(); ++i)
      if (images->NthChild(i)->sceneObject()->ownShown()) rows.push_back(images->NthChild(i));
    return rows;
  }

  // Filled by the window observer and the listeners in the order they run.
  std::vector<std::string> order;
  std::vector<std::pair<EType, std::string>> listened;
  int noticeId = 0;
};

TEST_F(PushTest, PushesOfOneStepApplyInTheirOrderAndTheItemWindowComesBeforeTheBagChanges) {
  Listen(EType::ItemChangeChange, "item change");
  Listen(EType::NewMail_Received, "new mail");
  Listen(EType::ZeroTime_Out, "zero time");
  h.Role().EndlessLeftTimes = 0;
  h.Role().MineData = std::make_shared<LogicSer::MineRoleData>();
  std::vector<int32_t> seenEndless;
  // Listen records only the bag, so this second listener on the same event is added by hand under
  // its own name and entered in listened for TearDown.
  EventManager::Add(EType::ZeroTime_Out, EventListener(this, "endless", [&] { seenEndless.push_back(h.Role().EndlessLeftTimes); }));
  listened.emplace_back(EType::ZeroTime_Out, "endless");

  LogicSer::ItemChangeNotify shown;
  // Adds 2 to the 4 potions in the bag, giving 6. Show asks for the item window.
  shown.List = {MakeItem(kPotion, 2)};
  shown.Show = true;
  LogicSer::NewMailNotify mail1, mail2;
  mail1.MailList = {MakeMail("a"), MakeMail("b")};
  mail2.MailList = {MakeMail("c")};
  LogicSer::ItemChangeNotify quiet;
  // Removes 1 from the stack with uid 31, so 6 becomes 5. Show stays unset, and no window opens.
  quiet.List = {MakeItem(kPotion, 1, 31, LogicSer::ChangeType::Del)};
  // All five are queued before the single step, so the expected log tests their order within one
  // step.
  h.Push(MsgId::ItemChangeNotify, shown);
  h.Push(MsgId::NewMailNotify, mail1);
  h.Push(MsgId::ZeroTimeInvokeNotify, LogicSer::ZeroTimeInvokeNotify{});
  h.Push(MsgId::NewMailNotify, mail2);
  h.Push(MsgId::ItemChangeNotify, quiet);
  h.Step(20);

  // The window line reads 4 because it is raised before the 2 potions go in; the event of the same
  // push already sees 6. The mail and zero-time pushes leave the bag alone, and the last push
  // brings it to 5.
  EXPECT_EQ(order, (std::vector<std::string>{"window: bag potions 4", "item change: bag potions 6",
                                              "new mail: bag potions 6", "zero time: bag potions 6",
                                              "new mail: bag potions 6", "item change: bag potions 5"}));
  EXPECT_EQ(seenEndless, std::vector<int32_t>{0}) << "the event sees the old day's counters";
  EXPECT_EQ(h.Role().EndlessLeftTimes, 3);
  ASSERT_EQ(ServerData::mailBox.size(), 3u);
  EXPECT_EQ(ServerData::mailBox[0]->MailId, "a");
  EXPECT_EQ(ServerData::mailBox[2]->MailId, "c");
  ASSERT_EQ(h.WindowsSeen().size(), 1u) << "only the push that asks for it shows a window";
  EXPECT_EQ(h.WindowsSeen()[0].text, "恭喜获得");
}

TEST_F(PushTest, EntriesNamingNoKnownItemAreLoggedAndLeftOut) {
  LogicSer::ItemChangeNotify push;
  // The unknown id and the null entry are the 2 in the logged message. The valid potion between
  // them is still applied: 4 + 1 = 5.
  push.List = {MakeItem(kNoItem, 1, 90), MakeItem(kPotion, 1), nullptr};
  push.Show = true;
  h.Push(MsgId::ItemChangeNotify, push);
  LogicSer::EquipListFlashNotify worn;
  worn.List.Set(0, MakeItem(kWeapon, 1, 7));
  // Sits beside a valid entry in slot 0, so the test shows that one bad entry is skipped without
  // losing the rest of the worn set.
  worn.List.Set(1, MakeItem(kNoItem, 1, 8));
  h.Push(MsgId::EquipListFlashNotify, worn);
  h.Step(20);
  EXPECT_EQ(BagCount(kPotion), 5);
  EXPECT_EQ(BagCount(kNoItem), 0);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "2 entries of the item-change push (3003) name no known item"));
  ASSERT_EQ(h.Role().Equip.size(), 1u);
  EXPECT_EQ(h.Role().Equip.begin()->second->ItemUUID, 7);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "1 worn entries of the worn-set push (3002)"));
}

TEST_F(PushTest, BeingKilledReplacesTheWornSetAndListsEveryLostItem) {
  // Slot 3 is filled beforehand while the push names only slot 0. One entry left, in slot 0,
  // proves that the set is replaced and not merged.
  h.Role().Equip.Set(3, MakeItem(kWeapon, 1, 41));
  LogicSer::BeingKilledNotify quietDeath;
  quietDeath.Killer = "恶人";
  quietDeath.List.Set(0, MakeItem(kWeapon, 1, 50));
  h.Push(MsgId::BeingKilledNotify, quietDeath);
  h.Step(20);
  ASSERT_EQ(h.Role().Equip.size(), 1u);
  EXPECT_EQ(h.Role().Equip.at(0)->ItemUUID, 50);
  EXPECT_TRUE(h.WindowsSeen().empty()) << "nothing lost: only the chat line";

  LogicSer::BeingKilledNotify robbed;
  robbed.Killer = "恶人";
  // Takes the whole stack of 4 and the one weapon. The push's worn list stays empty, so the worn
  // set ends empty too.
  robbed.ItemList = {MakeItem(kPotion, 4, 31, LogicSer::ChangeType::Del), MakeItem(kWeapon, 1, 41, LogicSer::ChangeType::Del)};
  h.Push(MsgId::BeingKilledNotify, robbed);
  h.Step(20);
  EXPECT_EQ(BagCount(kPotion), 0);
  EXPECT_EQ(BagCount(kWeapon), 0);
  EXPECT_TRUE(h.Role().Equip.empty());
  ASSERT_EQ(h.WindowsSeen().size(), 1u);
  EXPECT_EQ(h.WindowsSeen()[0].text, "您被恶人击杀，慌乱中遗失了以下道具");
  TipsNode* window = h.TopWindow();
  ASSERT_TRUE(window);
  int slots = 0;
  // Only slots that are switched on count, so a slot kept hidden in the layout does not distort
  // the number.
  for (int i = 0; i < window->itemLayOut->childTotal(); ++i) slots += window->itemLayOut->NthChild(i)->sceneObject()->ownShown();
  EXPECT_EQ(slots, 2) << "both listed, though the server marked them as removals";
}

TEST_F(PushTest, KillingAnotherPlayerChargesGuildsAndTheSmallPushes) {
  LogicSer::KilledPersonNotify kill;
  kill.DeadRole = "路人";
  h.Push(MsgId::KilledPersonNotify, kill);
  LogicSer::ChargeNotify charge;
  // The potions are added, 4 + 10 = 14, while the cover entry leaves the weapon count at 1.
  charge.Item = {MakeItem(kPotion, 10), MakeItem(kWeapon, 1, 60, LogicSer::ChangeType::Cover)};
  h.Push(MsgId::ChargeNotify, charge);
  int charged = 0;
  // The charge push is already queued, but it is handled only in the step below, so this listener
  // still hears it.
  EventManager::Add("充值", EventListener(this, "charged", [&] { ++charged; }));
  int broadcasts = 0;
  EventManager::Add("New_Broadcast", EventListener(this, "broadcast", [&] { ++broadcasts; }));
  LogicSer::GameLineNoticeNotify line;
  line.Msg = "城主诞生";
  h.Push(MsgId::GameLineNoticeNotify, line);
  LogicSer::PkPointNotify pk;
  pk.Point = 17;
  h.Push(MsgId::PkPointNotify, pk);
  LogicSer::AttributeNotify attributes;
  attributes.Sum = std::make_shared<LogicSer::Attribute>();
  attributes.Sum->Hpmax = 999;
  h.Push(MsgId::AttributeNotify, attributes);
  // Sent after the push with 999, so that an empty one wiping the attributes would show.
  h.Push(MsgId::AttributeNotify, LogicSer::AttributeNotify{});
  LogicSer::GuildEnterNotify joined;
  joined.GuildName = "青龙会";
  joined.GuildId = 5;
  h.Push(MsgId::GuildEnterNotify, joined);
  h.Push(MsgId::GuildRequestNotify, LogicSer::GuildRequestNotify{});
  // An empty guild name means the role has left: the name and id set by the first guild push are
  // cleared, and the third toast says so.
  h.Push(MsgId::GuildEnterNotify, LogicSer::GuildEnterNotify{});
  h.Step(20);
  // These two listeners capture locals of the test and are not in listened. They are removed
  // before the first ASSERT, which could return early and leave them registered.
  EventManager::Remove("充值", EventListener(this, "charged", nullptr));
  EventManager::Remove("New_Broadcast", EventListener(this, "broadcast", nullptr));

  ASSERT_EQ(h.WindowsSeen().size(), 2u);
  EXPECT_EQ(h.WindowsSeen()[0].text, "您击杀路人斩获装备") << "also with nothing taken";
  EXPECT_EQ(h.WindowsSeen()[1].text, "购买成功");
  EXPECT_EQ(charged, 1);
  EXPECT_EQ(BagCount(kPotion), 14);
  EXPECT_EQ(BagCount(kWeapon), 1) << "a cover entry changes nothing in the bag";
  EXPECT_EQ(broadcasts, 1);
  // The queued line is taken up by the marquee in a frame of its own, so one more frame runs
  // before the check.
  h.Frames(1);
  EXPECT_TRUE(h.Noticed("marquee", "城主诞生")) << "the marquee took the line from the queue";
  EXPECT_EQ(h.Role().PkPint, 17);
  ASSERT_TRUE(h.Role().RoleAttribute);
  EXPECT_EQ(h.Role().RoleAttribute->Hpmax, 999) << "a push without a sum changes nothing";
  EXPECT_EQ(h.ToastTexts(), (std::vector<std::string>{"你已经通过行会  青龙会  的审核", "新的成员申请",
                                                       "你被会长请离行会，另谋高就吧"}));
  EXPECT_EQ(h.Role().GuildName, "");
  EXPECT_EQ(h.Role().GuildId, 0);
}

TEST_F(PushTest, TheAliveCheckShowsOneRowPerPictureReusesRowsAndAnswersWithThePicture) {
  LogicSer::MapCheckAliveNotify first;
  first.Question = "请选出苹果";
  first.Img = {"香蕉", "苹果", "葡萄"};
  h.Push(MsgId::MapCheckAliveNotify, first);
  h.Step(20);
  ASSERT_TRUE(Question()->sceneObject()->shownInTree());
  // The last child is drawn last, so the question has to hold the highest index under the root.
  EXPECT_EQ(Question()->IndexAmongSiblings(), UIManager::root->childTotal() - 1) << "drawn above its siblings";
  EXPECT_EQ(Question()->Find("msg")->GetComponent<engine::Text>()->text,
            "答错三次或10分钟内不答题将封号一小时\n请选出苹果");
  auto rows = ShownRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->GetComponent<engine::Image>()->spriteName(), "苹果");

  LogicSer::MapCheckAliveNotify second;
  second.Question = "请选出西瓜";
  // One picture fewer than before: the third row stays in the tree but is hidden, giving 3
  // children and 2 shown rows.
  second.Img = {"西瓜", "梨"};
  h.Push(MsgId::MapCheckAliveNotify, second);
  h.Step(20);
  EXPECT_EQ(Question()->Find("image")->childTotal(), 3) << "rows reused";
  rows = ShownRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->GetComponent<engine::Image>()->spriteName(), "西瓜");

  ASSERT_TRUE(engine::EventRouter::Click(rows[0]->sceneObject()));
  h.Step(100);
  auto answer = h.Sent<LogicSer::ReqInputCheckLineString>(MsgId::InputCheckLineString);
  ASSERT_TRUE(answer);
  // The answer carries the picture's name, not its row number.
  EXPECT_EQ(answer->Line, "西瓜");
  EXPECT_TRUE(h.LastRequest().needWait);
  // Checked before any reply is given, so hiding depends on the click alone; the success toast
  // comes with the reply.
  EXPECT_FALSE(Question()->sceneObject()->shownInTree()) << "hidden at once";
  h.Reply(MsgId::InputCheckLineString, LogicSer::ResInputCheckLineString{});
  h.Step(20);
  EXPECT_EQ(h.ToastTexts(), std::vector<std::string>{"验证成功"});
}

TEST_F(PushTest, PushesThatChangeTheRoleRecordLeaveTheModelAloneWithoutOne) {
  // Stands for pushes that arrive before the login reply has brought a role.
  ServerData::roleInfo = nullptr;
  LogicSer::PkPointNotify pk;
  pk.Point = 3;
  h.Push(MsgId::PkPointNotify, pk);
  LogicSer::GuildEnterNotify joined;
  joined.GuildName = "青龙会";
  h.Push(MsgId::GuildEnterNotify, joined);
  LogicSer::EquipListFlashNotify worn;
  worn.List.Set(0, MakeItem(kWeapon, 1, 7));
  h.Push(MsgId::EquipListFlashNotify, worn);
  h.Step(20);
  EXPECT_EQ(h.ToastTexts(), std::vector<std::string>{"你已经通过行会  青龙会  的审核"}) << "the message still shows";
  // None of the three handlers may create a record of its own to hold the pushed values.
  EXPECT_FALSE(ServerData::roleInfo);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the PK-point push (3017) before the role record"));
}

}  // namespace
}  // namespace game_test

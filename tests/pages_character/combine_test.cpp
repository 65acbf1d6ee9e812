// Combining from the bag: the triples picked in bag order, the one-key button with its question
// once per page, and the automatic combine every 5000 ms under the per-role switch.
#include <string>
#include <vector>

#include "engine/world/sound_player.h"
#include "net/player/server_data.h"
#include "pages/character/item_sell.h"
#include "pages/character/role_package.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::MsgId;

constexpr int32_t kHelmet = 185;  // 赤月头盔, has a combine recipe
constexpr int32_t kArmour = 203;  // combinable as well
constexpr int32_t kWeapon = 118;  // no recipe
constexpr int32_t kPotion = 31;

// The triples of the last combine request, each as its UUIDs in order.
std::vector<std::vector<int64_t>> Triples(const harness::PageHarness& h) {
  std::vector<std::vector<int64_t>> out;
  auto req = h.Sent<LogicSer::ReqEquipCombineAll>(MsgId::EquipCombineAll);
  if (!req) return out;
  for (const auto& data : req->CombineMapList) {
    std::vector<int64_t> uids;
    for (const auto& [uid, on] : data->ItemUidMap) {
      EXPECT_TRUE(on);
      uids.push_back(uid);
    }
    out.push_back(uids);
  }
  return out;
}

class CombineTest : public CharacterTest {
 protected:
  engine::SceneObject* onekey = nullptr;
  RolePackage* bag = nullptr;

  void Open(int level = 35) {
    h.Role().Level = level;
    h.Role().UUID = 11;
    engine::SceneObject* window = OpenRoleWindow();
    ASSERT_NE(window, nullptr);
    onekey = At(window, "page/package/btnGroup/onekey");
    bag = UIManager::GetUI<RolePackage>(UIManager::UIType::RolePackage);
    ASSERT_NE(bag, nullptr);
  }
};

TEST_F(CombineTest, TriplesFollowTheBagOrderWithinEachItem) {
  Open();
  // Eight helmets give pieces 1-3 and 4-6; a Star 5 helmet, weapons without a recipe, potions
  // and two armours are left out; Star 4 counts.
  Bag() = {Entry(1, kHelmet), Entry(2, kHelmet, 1, 4), Entry(20, kArmour), Entry(3, kHelmet), Entry(99, kHelmet, 1, 5),
           Entry(4, kHelmet), Entry(30, kWeapon), Entry(31, kWeapon), Entry(32, kWeapon), Entry(5, kHelmet),
           Entry(40, kPotion, 3), Entry(21, kArmour), Entry(6, kHelmet), Entry(7, kHelmet), Entry(8, kHelmet, 1, 1)};
  bag->onekeyComineFunction(true);
  EXPECT_EQ(Triples(h), (std::vector<std::vector<int64_t>>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_FALSE(h.LastRequest().needWait);

  // Groups come in the order their item first occurs.
  Bag() = {Entry(20, kArmour), Entry(1, kHelmet), Entry(21, kArmour), Entry(2, kHelmet), Entry(22, kArmour),
           Entry(3, kHelmet)};
  bag->onekeyComineFunction(false);
  EXPECT_EQ(Triples(h), (std::vector<std::vector<int64_t>>{{20, 21, 22}, {1, 2, 3}}));

  // The reply plays the combine sound on the bag's own source and redraws.
  engine::SoundPlayer::ClearHistory();
  h.Reply(MsgId::EquipCombineAll, LogicSer::ResEquipCombineAll{});
  h.Step(20);
  ASSERT_FALSE(engine::SoundPlayer::History().empty());
  EXPECT_NE(engine::SoundPlayer::History().back().clip.find("装备合成"), std::string::npos);
  EXPECT_FALSE(engine::SoundPlayer::History().back().loop);
}

TEST_F(CombineTest, NothingToCombineSendsNothing) {
  Open();
  Bag() = {Entry(1, kHelmet), Entry(2, kHelmet), Entry(3, kArmour), Entry(4, kArmour), Entry(5, kWeapon),
           Entry(6, kWeapon), Entry(7, kWeapon), Entry(8, kHelmet, 1, 5)};
  bag->onekeyComineFunction(false);
  EXPECT_TRUE(h.ToastTexts().empty()) << "the automatic combine stays silent";
  bag->onekeyComineFunction(true);
  EXPECT_EQ(h.ToastTexts(), std::vector<std::string>{"无法继续合成"});
  EXPECT_TRUE(h.RequestsOf(MsgId::EquipCombineAll).empty());
}

TEST_F(CombineTest, TheButtonAsksOnceWhileThePageLives) {
  Open();
  Bag() = {Entry(1, kHelmet), Entry(2, kHelmet), Entry(3, kHelmet)};
  ASSERT_TRUE(Tap(onekey));
  ASSERT_EQ(h.Questions().size(), 1u);
  EXPECT_EQ(LastQuestion(),
            "使用一键合成将自动合成所有可以合成的装备,橙装不会放入合成队列一键合成无法一次合到最终结果，可能需要多次一键合成\n"
            "<color=red>务必提前保存好您不需要合成的装备\n本提示此次登录只显示一次</color>");
  ASSERT_TRUE(h.PressNo());
  EXPECT_TRUE(h.RequestsOf(MsgId::EquipCombineAll).empty());
  ASSERT_TRUE(Tap(onekey));
  ASSERT_EQ(h.Questions().size(), 2u) << "no: the next tap asks again";
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(h.RequestsOf(MsgId::EquipCombineAll).size(), 1u);
  ASSERT_TRUE(Tap(onekey));
  EXPECT_EQ(h.Questions().size(), 2u) << "asked once";
  EXPECT_EQ(h.RequestsOf(MsgId::EquipCombineAll).size(), 2u);
}

TEST_F(CombineTest, TheButtonIsLockedBelowItsLevel) {
  Open(34);
  Bag() = {Entry(1, kHelmet), Entry(2, kHelmet), Entry(3, kHelmet)};
  ASSERT_TRUE(Tap(onekey));
  EXPECT_EQ(LastToast(), "等级达到35级后解锁一键合成");
  EXPECT_TRUE(h.Questions().empty());
}

TEST_F(CombineTest, TheSwitchOfTheRoleDrivesTheAutomaticCombine) {
  Open(1);  // the task does not consult the gate
  Bag() = {Entry(1, kHelmet), Entry(2, kHelmet), Entry(3, kHelmet)};
  h.Step(11000);
  EXPECT_TRUE(h.RequestsOf(MsgId::EquipCombineAll).empty()) << "switch off";

  ItemSell::autoCombine(true);
  EXPECT_EQ(ItemSell::AutoCombineKey(), "11autoCombine");
  h.Step(5100);
  EXPECT_EQ(h.RequestsOf(MsgId::EquipCombineAll).size(), 1u);

  // Another role on the device has its own switch.
  h.Role().UUID = 12;
  EXPECT_FALSE(ItemSell::autoCombine());
  h.Step(10100);
  EXPECT_EQ(h.RequestsOf(MsgId::EquipCombineAll).size(), 1u);
  h.Role().UUID = 11;
  EXPECT_TRUE(ItemSell::autoCombine());
}

}  // namespace
}  // namespace chartest

// The dismantling page: Star 4 and 5 equipment by ordering key, all selected; deselecting; the
// request with the selection; the gains applied and shown.
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "net/player/server_data.h"
#include "pages/character/equip_take_part.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::MsgId;

constexpr int32_t kWeapon = 118;
// Ranks above kWeapon even at a lower Star: by ordering key a Star 4 piece of 137 comes before a
// Star 5 piece of 118. The list test needs that gap to tell sorting by key from sorting by Star.
constexpr int32_t kBetterWeapon = 137;
constexpr int32_t kPotion = 31;
constexpr int32_t kGold = 55;  // 金矿石, what dismantling gives

class DismantleTest : public CharacterTest {
 protected:
  engine::SceneObject* page = nullptr;
  engine::Transform* list = nullptr;

  // Sets page and list, so it runs before Rows() or RowUids(). It goes through the bag's own
  // button, as a player would, and returns void because the ASSERT macros can only leave a void
  // function.
  void Open() {
    h.Role().Level = 6;
    engine::SceneObject* window = OpenRoleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Tap(window, "page/package/btnGroup/takePartBtn"));
    page = At(window, "page/package/equipTakePartPage");
    ASSERT_TRUE(Shown(page));
    list = At(page, "equipList/view/con")->transform();
  }
  std::vector<ItemSlot*> Rows() {
    std::vector<ItemSlot*> out;
    // Hidden children are skipped, so an index into Rows() counts visible rows and may differ from
    // the child index under list.
    for (int i = 0; i < list->childTotal(); ++i)
      if (list->NthChild(i)->sceneObject()->shownInTree()) out.push_back(list->NthChild(i)->GetComponent<ItemSlot>());
    return out;
  }
  std::vector<int64_t> RowUids() {
    std::vector<int64_t> out;
    for (ItemSlot* s : Rows()) out.push_back(s->thisItem()->ItemUUID);
    return out;
  }
};

TEST_F(DismantleTest, HighQualityEquipmentIsListedByKeyAndSelected) {
  // Same item id as a listed weapon and Star 5, so the fashion type alone is what can keep it off
  // the list.
  auto fashion = Entry(6, kWeapon, 1, 5);
  fashion->ItemType = LogicSer::EquipType::ItemTypeFashionCloth;
  // Three entries must stay out: piece 5 is only Star 3, piece 6 is fashion, and potion 7 has Star
  // 5 but is no equipment.
  Bag() = {Entry(1, kWeapon, 1, 4), Entry(2, kBetterWeapon, 1, 4), Entry(3, kWeapon, 1, 5), Entry(4, kWeapon, 1, 4),
           Entry(5, kWeapon, 1, 3), fashion,  Entry(7, kPotion, 9, 5)};
  // These two checks guard the expected order below. Bag()[1] is piece 2, Bag()[2] is piece 3 and
  // Bag()[0] is piece 1, so the keys must fall as 2, 3, 1 whatever the configuration tables hold.
  ASSERT_GT(Extend::ItemPoint(Bag()[1].get()), Extend::ItemPoint(Bag()[2].get()));
  ASSERT_GT(Extend::ItemPoint(Bag()[2].get()), Extend::ItemPoint(Bag()[0].get()));
  Open();
  // Higher keys first; the two equal pieces 1 and 4 keep their bag order.
  EXPECT_EQ(RowUids(), (std::vector<int64_t>{2, 3, 1, 4}));
  for (ItemSlot* s : Rows()) EXPECT_TRUE(s->check()->ownShown());

  // Deselect piece 3 and dismantle the rest.
  ASSERT_TRUE(Tap(Rows()[1]->sceneObject()));
  EXPECT_FALSE(Rows()[1]->check()->ownShown());
  ASSERT_TRUE(Tap(page, "btn"));
  EXPECT_EQ(LastQuestion(), "是否确定拆解选中物品");
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqTakePartEquipRefine>(MsgId::TakePartEquipRefine);
  ASSERT_NE(req, nullptr);
  // The ids follow the order of the rows with piece 3 taken out, not the order of the bag or of
  // the ids.
  EXPECT_EQ(req->ItemUid, (std::vector<int64_t>{2, 1, 4}));
  EXPECT_FALSE(h.LastRequest().needWait);

  // The gains are applied, shown and the page closes.
  LogicSer::ResTakePartEquipRefine res;
  res.Succeed = true;
  res.List = {Entry(0, kGold, 6)};
  h.Reply(MsgId::TakePartEquipRefine, res);
  h.Step(20);
  // The bag held no kGold before, so the count equals the 6 of the reply.
  EXPECT_EQ(ServerData::GetItemCountByItemId(kGold), 6);
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().kind, TipsNode::Kind::ItemList);
  EXPECT_EQ(h.WindowsSeen().back().text, "分解获得");
  EXPECT_FALSE(Shown(page));
}

TEST_F(DismantleTest, AnEmptySelectionFloatsAndSendsNothing) {
  // Neither entry qualifies: the weapon is one Star short and the potion has the Star but is no
  // equipment. The page therefore opens with no rows.
  Bag() = {Entry(1, kWeapon, 1, 3), Entry(2, kPotion, 5, 5)};
  Open();
  EXPECT_TRUE(Rows().empty());
  ASSERT_TRUE(Tap(page, "btn"));
  EXPECT_EQ(LastToast(), "当前没有选择任何分解物品");

  // Reopened: a new list; deselecting every row also floats.
  Bag().push_back(Entry(3, kWeapon, 1, 4));
  page->SetShown(false);
  page->SetShown(true);
  // Only the new Star 4 piece makes a row. It starts selected, so a single tap empties the
  // selection.
  ASSERT_EQ(Rows().size(), 1u);
  ASSERT_TRUE(Tap(Rows()[0]->sceneObject()));
  ASSERT_TRUE(Tap(page, "btn"));
  EXPECT_EQ(LastToast(), "当前没有选择任何分解物品");
  // Both refusals come before the confirming question, so neither a question nor a request may
  // exist after two taps on the button.
  EXPECT_TRUE(h.Questions().empty());
  EXPECT_TRUE(h.Requests().empty());
  ASSERT_TRUE(Tap(page, "close"));
  EXPECT_FALSE(Shown(page));
}

}  // namespace
}  // namespace chartest

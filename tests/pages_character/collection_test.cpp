// The equipment collection: member cells filled one per frame, darkened until a piece is put in,
// red dots only for a bag piece of a strictly higher Star, the tier window, and putting in.
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "engine/ui/image.h"
#include "foundation/extend.h"
#include "net/player/server_data.h"
#include "pages/character/equip_collection.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::MsgId;

// Set 1 needs level 1 and holds the members 115 to 119; its reward is 10000 gold.
constexpr int32_t kSet = 1;

class CollectionTest : public CharacterTest {
 protected:
  engine::SceneObject* page = nullptr;

  void Open() {
    page = Make("gamePlay/content/equipCollection");
    ASSERT_NE(page, nullptr);
  }
  engine::SceneObject* Row(int index) { return At(page, "list/Viewport/Content/item_" + std::to_string(index)); }
  engine::Transform* Cells(int index) { return At(Row(index), "equipList/view/con")->transform(); }
  ItemSlot* Cell(int row, int m) {
    engine::Transform* c = Cells(row);
    return m < c->childTotal() && c->NthChild(m)->sceneObject()->shownInTree() ? c->NthChild(m)->GetComponent<ItemSlot>()
                                                                                : nullptr;
  }
  static bool RedDot(ItemSlot* cell) {
    engine::Transform* dot = cell->transform()->Find(Extend::redDotName);
    return dot && dot->sceneObject()->ownShown();
  }
  static bool Dark(ItemSlot* cell) { return cell->itemImg()->color == ItemSlot::blackColor(); }
  void Collect(int32_t setId, std::vector<ItemPtr> pieces) {
    auto& info = ServerData::ResEquipCollectionInfo;
    if (!info) info = std::make_shared<LogicSer::ResEquipCollectionInfo>();
    auto set = std::make_shared<LogicSer::EquipCollection>();
    set->CnfId = setId;
    for (auto& p : pieces) set->ItemEquipCollection.Set(p->ItemId, p);
    info->CollectionInfo.Set(setId, set);
  }
};

TEST_F(CollectionTest, MembersFillOnePerFrameWithRedDotsForBetterPieces) {
  Collect(kSet, {Entry(900, 116, 1, 3)});
  Bag() = {Entry(1, 115, 1, 0), Entry(2, 116, 1, 3), Entry(3, 118, 1, 1)};
  Open();
  ASSERT_NE(Row(0), nullptr);
  EXPECT_EQ(TextAt(Row(0), "reward/Text")->text, "等级1时解锁\t普通奖励:金币 × 10000\t \n<color=red>点击查看</color>");
  ASSERT_NE(Cell(0, 0), nullptr);
  EXPECT_EQ(Cell(0, 1), nullptr) << "one member per frame";
  h.Frames(5);
  // Nothing put in: darkened, a dot where the bag has the piece.
  EXPECT_TRUE(Dark(Cell(0, 0)));
  EXPECT_TRUE(RedDot(Cell(0, 0)));
  EXPECT_TRUE(Dark(Cell(0, 2)));
  EXPECT_FALSE(RedDot(Cell(0, 2)));
  EXPECT_TRUE(RedDot(Cell(0, 3)));
  // Member 116 holds a Star 3 piece: shown in normal colour; a bag piece of Star 3 is no better.
  EXPECT_EQ(Cell(0, 1)->thisItem()->ItemUUID, 900);
  EXPECT_FALSE(Dark(Cell(0, 1)));
  EXPECT_FALSE(RedDot(Cell(0, 1)));

  // A Star 4 piece is better: the next filling shows the dot.
  Bag().push_back(Entry(4, 116, 1, 4));
  Row(0)->SetShown(false);
  Row(0)->SetShown(true);
  h.Frames(5);
  EXPECT_TRUE(RedDot(Cell(0, 1)));
}

TEST_F(CollectionTest, PuttingInSendsThePickAndUpdatesTheSet) {
  Bag() = {Entry(1, 115, 1, 0), Entry(2, 115, 1, 2)};
  Open();
  h.Frames(5);
  ASSERT_TRUE(Tap(Cell(0, 0)->sceneObject()));
  ASSERT_FALSE(h.WindowsSeen().empty());
  EXPECT_EQ(h.WindowsSeen().back().kind, TipsNode::Kind::ItemPicker);
  // Pick the second piece in the picker window.
  TipsNode* picker = h.TopWindow();
  ASSERT_NE(picker, nullptr);
  ASSERT_GE(picker->itemLayOut->childTotal(), 2);
  ASSERT_TRUE(Tap(picker->itemLayOut->NthChild(1)->sceneObject()));
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqPutEquipOn>(MsgId::PutEquipOn);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->CnfId, kSet);
  EXPECT_EQ(req->ItemUid, 2);
  EXPECT_FALSE(h.LastRequest().needWait);

  LogicSer::ResPutEquipOn res;
  res.NewCnf = std::make_shared<LogicSer::EquipCollection>();
  res.NewCnf->CnfId = kSet;
  res.NewCnf->ItemEquipCollection.Set(115, Entry(2, 115, 1, 2));
  res.TotalAttribute = std::make_shared<LogicSer::Attribute>();
  res.TotalAttribute->Hpmax = 10;
  h.Reply(MsgId::PutEquipOn, res);
  h.Step(20);
  ASSERT_TRUE(ServerData::ResEquipCollectionInfo);
  EXPECT_EQ(ServerData::ResEquipCollectionInfo->CollectionInfo.at(kSet)->ItemEquipCollection.at(115)->ItemUUID, 2);
  EXPECT_EQ(ServerData::ResEquipCollectionInfo->TotalAttribute->Hpmax, 10);
  h.Frames(5);
  EXPECT_FALSE(Dark(Cell(0, 0)));
  EXPECT_FALSE(RedDot(Cell(0, 0))) << "the Star 0 piece left in the bag is no better";

  // The total window lists the bonus of all sets.
  ASSERT_TRUE(Tap(page, "totalBtn"));
  EXPECT_TRUE(Shown(At(page, "attribute")));
  EXPECT_EQ(TextAt(page, "attribute/page/Content/row")->text, "血量上限:10");
  ASSERT_TRUE(Tap(page, "attribute/bg"));
  EXPECT_FALSE(Shown(At(page, "attribute")));
}

TEST_F(CollectionTest, AReplyIsFiledUnderTheSetItNames) {
  h.Role().Level = 5;
  Bag() = {Entry(1, 115), Entry(2, 120)};
  Open();
  h.Frames(10);
  // Two put-ins on their way: set 1, then set 2; the reply of set 1 comes first.
  for (ItemSlot* cell : {Cell(0, 0), Cell(1, 0)}) {
    ASSERT_TRUE(Tap(cell->sceneObject()));
    ASSERT_TRUE(Tap(h.TopWindow()->itemLayOut->NthChild(0)->sceneObject()));
    ASSERT_TRUE(h.PressYes());
  }
  ASSERT_EQ(h.RequestsOf(MsgId::PutEquipOn).size(), 2u);
  LogicSer::ResPutEquipOn res;
  res.NewCnf = std::make_shared<LogicSer::EquipCollection>();
  res.NewCnf->CnfId = kSet;
  res.NewCnf->ItemEquipCollection.Set(115, Entry(1, 115));
  h.Reply(MsgId::PutEquipOn, res);
  h.Step(20);
  const auto& sets = ServerData::ResEquipCollectionInfo->CollectionInfo;
  ASSERT_TRUE(sets.Contains(kSet));
  EXPECT_FALSE(sets.Contains(2)) << "not filed under the set of the last tap";
}

TEST_F(CollectionTest, ALevelTooLowFloatsAndSendsNothing) {
  Bag() = {Entry(1, 120, 1, 0)};  // a member of set 2, which needs level 5
  Open();
  h.Frames(10);
  ASSERT_TRUE(Tap(Cell(1, 0)->sceneObject()));
  EXPECT_EQ(LastToast(), "等级不足，无法加入收集");
  EXPECT_TRUE(h.Requests().empty());
}

TEST_F(CollectionTest, ACompleteSetIsNotRefilledWhenShownAgain) {
  Collect(kSet, {Entry(901, 115), Entry(902, 116), Entry(903, 117), Entry(904, 118), Entry(905, 119)});
  Open();
  h.Frames(10);
  EXPECT_EQ(Cell(0, 4)->thisItem()->ItemUUID, 905);
  // Shown again: no refilling (cell 0 is not reset on the first frame).
  Cells(0)->NthChild(0)->sceneObject()->SetShown(false);
  Row(0)->SetShown(false);
  Row(0)->SetShown(true);
  h.Frames(5);
  EXPECT_EQ(Cell(0, 0), nullptr);
  // The list's filler does refill it.
  page->GetComponentBelow<InfinityScrollView>(true)->Setup(page->GetComponentBelow<InfinityScrollView>(true)->totalNumberItem);
  h.Frames(10);
  ASSERT_NE(Cell(0, 0), nullptr);
  EXPECT_EQ(Cell(0, 0)->thisItem()->ItemUUID, 901);
}

TEST_F(CollectionTest, TheTierWindowAlwaysHasSixLines) {
  Open();
  ASSERT_TRUE(Tap(Row(0), "reward/Text"));
  EXPECT_TRUE(Shown(At(page, "attribute")));
  engine::Transform* content = At(page, "attribute/page/Content")->transform();
  std::vector<std::string> lines;
  for (int i = 0; i < content->childTotal(); ++i)
    if (content->NthChild(i)->sceneObject()->shownInTree()) lines.push_back(content->NthChild(i)->GetComponent<engine::Text>()->text);
  EXPECT_EQ(lines, (std::vector<std::string>{"0星属性:攻击力:1-1", "1星属性:攻击力:2-2", "2星属性:攻击力:3-3",
                                             "3星属性:攻击力:5-5", "4星属性:攻击力:7-7\t防御:1-0",
                                             "5星属性:攻击力:10-10\t防御:2-0"}));
  EXPECT_EQ(content->NthChild(2)->GetComponent<engine::Text>()->color, Extend::StarColor(2));
  EXPECT_EQ(content->NthChild(0)->GetComponent<engine::Text>()->color, engine::Color::white());
}

}  // namespace
}  // namespace chartest

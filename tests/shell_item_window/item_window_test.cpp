// The item description window on the built-in template: every line of a card for each family
// of items, read back from the card's texts; the card height and the content width; the action
// buttons; the windows that open it; and the attribute texts pages share.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "engine/core/console_presenter.h"
#include "engine/core/engine_log.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using ItemPtr = std::shared_ptr<LogicSer::Item>;

ItemPtr MakeItem(int32_t id, int32_t star = 0) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = 1;
  item->Star = star;
  item->ItemType = ItemShow::GetItemType(id);
  return item;
}

// What one card shows.
struct CardSeen {
  std::string name, level, reborn, luck, desc;
  std::vector<std::string> base, extra, holes;  // rows of the three blocks; empty when hidden
  bool baseShown = false, extraShown = false, holesShown = false;
  float height = 0;
};

std::string TextAt(engine::Transform* card, const char* path) {
  engine::Transform* t = card->Find(path);
  auto* text = t ? t->sceneObject()->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<missing " + std::string(path) + ">";
}

bool Shown(engine::Transform* card, const char* path) {
  engine::Transform* t = card->Find(path);
  return t && t->sceneObject()->shownInTree();
}

std::vector<std::string> Rows(engine::Transform* card, const char* block) {
  std::vector<std::string> out;
  engine::Transform* list = card->Find(std::string(block) + "/attribute");
  if (!list || !list->sceneObject()->shownInTree()) return out;
  for (engine::Transform* row : list->children())
    if (row->sceneObject()->shownInTree()) out.push_back(row->sceneObject()->GetComponent<engine::Text>()->text);
  return out;
}

CardSeen Read(engine::Transform* card) {
  CardSeen s;
  s.name = TextAt(card, "name");
  s.level = TextAt(card, "level");
  s.reborn = TextAt(card, "rebornLevel");
  s.luck = TextAt(card, "luck");
  s.desc = TextAt(card, "desc/Viewport/Content/Text");
  s.baseShown = Shown(card, "AName");
  s.extraShown = Shown(card, "AName1");
  s.holesShown = Shown(card, "AName2");
  s.base = Rows(card, "AName");
  s.extra = Rows(card, "AName1");
  s.holes = Rows(card, "AName2");
  s.height = static_cast<engine::RectNode*>(card)->rectSize.y;
  return s;
}

// The harness with the window made as the loading sequence makes it, under the interface
// manager's object.
class ItemWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto prefab = ScriptHost::ResourcesLoader::LoadPrefab(ItemShow::kPrefab);
    ASSERT_TRUE(prefab);
    window = prefab->Instantiate(h.ui().transform(), &error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(ItemShow::GetInstance(), window->GetComponent<ItemShow>());
  }

  engine::Transform* content() const { return ItemShow::GetInstance()->content(); }
  engine::Transform* Card(int i) const { return content()->NthChild(i); }
  std::vector<std::string> Buttons(int card) const {
    std::vector<std::string> out;
    for (engine::Transform* b : Card(card)->Find("btnGroup")->children())
      if (b->sceneObject()->shownInTree()) out.push_back(TextAt(b, "val"));
    return out;
  }
  bool Open() const { return window->shownInTree(); }

  PageHarness h;
  engine::SceneObject* window = nullptr;
};

// Card heights: the full card less the blocks a card closes.
constexpr float kFull = ItemShowCell::normalSize;
constexpr float kBase = 220, kExtra = 160, kHoles = 120;
constexpr float kConsumable = kFull - kBase - kExtra - kHoles;

TEST_F(ItemWindowTest, EachFamilyOfItemsShowsExactlyItsLines) {
  // A weapon with rolled attributes, added luck, a rune and three holes (one without a row).
  ItemPtr weapon = MakeItem(118, 5);  // 木棍: attack 2-5, price 5
  weapon->AttributeSuper = std::make_shared<LogicSer::Attribute>();
  weapon->AttributeSuper->Critical = 5;
  weapon->AttributeSuper->Luck = 2;
  weapon->LuckPlus = 1;
  weapon->RuneId = 135;                // 九级枯骨
  weapon->SlotIdArray = {7, 19, 99};   // 斩杀 (active), 狂暴 (passive), no row
  // An appearance voucher whose appearance the role owned and let expire: the card is the
  // voucher's all the same.
  auto expired = std::make_shared<LogicSer::FashionInfo>();
  expired->FId = 1;
  expired->EndTime = 1000;
  h.Role().FashionList.push_back(expired);

  const std::string kBookDesc = "请保留多余书籍，用于技能三级后的等级提升";
  const std::string kRune =
      "九级枯骨\n技能[<color=yellow>召唤骷髅</color>]伤害提升35-50(召唤技能附加给召唤兽,BUFF技能附加给BUFF伤害)"
      "召唤物增加1\n减少技能CD时间2200ms\n";
  struct Case {
    const char* what;
    ItemPtr item;
    CardSeen want;
  };
  const std::vector<Case> cases = {
      {"potion over time, hit points", MakeItem(31),
       {"金创药(小量)", "", "", "", "出售价格:20\n10秒内共计回复20血量\n血量恢复2/s\n\n共10秒", {}, {}, {},
        false, false, false, kConsumable}},
      {"potion over time, mana", MakeItem(32),
       {"魔法药(小量)", "", "", "", "出售价格:20\n10秒内共计回复35蓝量\n魔法恢复3/s\n共10秒", {}, {}, {},
        false, false, false, kConsumable}},
      {"instant potion", MakeItem(39),
       {"太阳水", "", "", "", "出售价格:150\n瞬间回复80血蓝\n立即恢复\n80血量\n80蓝量 10秒冷却", {}, {}, {},
        false, false, false, kConsumable}},
      {"instant potion of the short cooldown", MakeItem(41),
       {"特殊药水", "", "", "", "出售价格:25\n瞬间回复1000血蓝\n立即恢复\n1000血量\n1000蓝量 0.5秒冷却", {}, {}, {},
        false, false, false, kConsumable}},
      {"skill book", MakeItem(9),
       {"爆裂火焰", "需求等级:14", "", "", "出售价格:25\n" + kBookDesc, {}, {}, {}, false, false, false, kConsumable}},
      {"recovery stone", MakeItem(109),
       {"魔血石(大)", "需求等级:0", "", "", "出售价格:1\n戴在身上可以提高血量和蓝量回复速度\n血量恢复50/s\n魔法恢复50/s",
        {}, {}, {}, false, false, false, kConsumable}},
      {"weapon with rolled attributes, rune and holes", weapon,
       {"木棍", "需求等级:1", "需求转生:0", "幸运值:3", kRune + "出售价格:5\n一把普通的木棍，正适合新手使用。",
        {"攻击力:2-5"}, {"暴击率:5%", "幸运值:2"},
        {"<color=yellow>斩杀:概率斩杀低于15%血量的敌人（包括boss）  触发概率0.1%</color>", "附加:暴击率:5%\t暴击伤害:20%"},
        true, true, true, kFull}},
      {"plain ring", MakeItem(117),
       {"牛皮戒指", "需求等级:1", "需求转生:0", "", "出售价格:5\n", {"攻击力:1-0"}, {}, {}, true, false, false,
        kFull - kExtra - kHoles}},
      {"rune essence (its attribute cells)", MakeItem(859),
       {"切割精魄[1级]", "需求等级:10", "需求转生:0", "", "出售价格:0\n放入相应元神的精魄栏内，提升该组合技的真伤概率。",
        // The essence type in Ac reads as defence, like every base value of the row.
        {"防御:4-0", "伤害加深:100%", "伤害减免:5%"}, {}, {}, true, false, false, kFull - kExtra - kHoles}},
      {"appearance voucher", MakeItem(550),
       {"青铜边框券", "", "", "", "出售价格:1\n使用后获得相应外观，在玩法-系统功能-外观里面进行设置", {}, {}, {}, false,
        false, false, kConsumable}},
      {"voucher of an expired appearance", MakeItem(600),
       {"青铜边框券", "", "", "", "出售价格:1\n使用后获得相应外观，成就获取的，为长期使用", {}, {}, {}, false, false, false,
        kConsumable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.ClearLogs();
    ItemShowCell* cell = extendItemShowCell::OpenDialog(c.item);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(Open());
    const CardSeen got = Read(Card(0));
    EXPECT_EQ(got.name, c.want.name);
    EXPECT_EQ(got.level, c.want.level);
    EXPECT_EQ(got.reborn, c.want.reborn);
    EXPECT_EQ(got.luck, c.want.luck);
    EXPECT_EQ(got.desc, c.want.desc);
    EXPECT_EQ(got.baseShown, c.want.baseShown);
    EXPECT_EQ(got.extraShown, c.want.extraShown);
    EXPECT_EQ(got.holesShown, c.want.holesShown);
    EXPECT_EQ(got.base, c.want.base);
    EXPECT_EQ(got.extra, c.want.extra);
    EXPECT_EQ(got.holes, c.want.holes);
    EXPECT_FLOAT_EQ(got.height, c.want.height);
    EXPECT_FALSE(Shown(Card(0), "wearing"));
    // The slot under "itemBg" shows the item; the name takes the colour of the quality.
    ItemSlot* slot = Card(0)->Find("itemBg")->NthChild(0)->sceneObject()->GetComponent<ItemSlot>();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->thisItem(), c.item);
    EXPECT_EQ(cell->itemName->color, Extend::StarColor(c.item->Star));
    EXPECT_TRUE(Buttons(0).empty());
    // Only the hole without a row is logged.
    EXPECT_EQ(h.ErrorCount(), c.item == weapon ? 1 : 0);
    if (c.item == weapon) {
      EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "hole effect 99 has no row"));
    }
    ItemShow::GetInstance()->Close();
    EXPECT_FLOAT_EQ(static_cast<engine::RectNode*>(Card(0))->rectSize.y, kFull) << "every hiding restores the card";
  }
}

TEST_F(ItemWindowTest, ComparisonCardsAreMarkedWornAndTheContentFitsTheirCount) {
  auto* content = static_cast<engine::RectNode*>(this->content());
  extendItemShowCell::OpenDialog(MakeItem(117));
  EXPECT_EQ(content->rectSize, (engine::Vector2{720, 200}));

  // A ring beside the two worn rings.
  ItemShow::GetInstance()->OpenDailog({MakeItem(124), MakeItem(117, 2), MakeItem(129, 3)});
  EXPECT_EQ(content->rectSize, (engine::Vector2{1081, 200}));
  ASSERT_EQ(content->childTotal(), 3);
  const char* names[] = {"青铜指环", "牛皮戒指", "琉璃指环"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Card(i)->sceneObject()->shownInTree());
    EXPECT_EQ(TextAt(Card(i), "name"), names[i]);
    EXPECT_EQ(Shown(Card(i), "wearing"), i > 0) << i;
  }
  // Two items again: the third card is hidden, the content narrow again.
  ItemShow::GetInstance()->OpenDailog({MakeItem(31), MakeItem(32)});
  EXPECT_EQ(content->rectSize, (engine::Vector2{720, 200}));
  EXPECT_FALSE(Card(2)->sceneObject()->shownInTree());
  EXPECT_EQ(TextAt(Card(1), "name"), "魔法药(小量)");

  // No items, or only null ones: nothing opens.
  ItemShow::GetInstance()->Close();
  h.ClearLogs();
  EXPECT_EQ(ItemShow::GetInstance()->OpenDailog({}), nullptr);
  EXPECT_EQ(ItemShow::GetInstance()->OpenDailog({nullptr}), nullptr);
  EXPECT_FALSE(Open());
  EXPECT_EQ(h.ErrorCount(), 3);
}

TEST_F(ItemWindowTest, ActionButtonsCloseTheWindowThenActAndGoWithTheShowing) {
  ItemShowCell* cell = extendItemShowCell::OpenDialog(MakeItem(118));
  std::vector<std::string> ran;
  cell->AddBtnEvent([&] { ran.push_back("sell"); }, "出售");
  cell->AddBtnEvent([&] { ran.push_back("wear"); }, "左手");
  h.ClearLogs();
  cell->AddBtnEvent([&] { ran.push_back("again"); }, "出售");
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the button \"出售\" is on the card already"));
  EXPECT_EQ(Buttons(0), (std::vector<std::string>{"出售", "左手"}));

  // The notice of the opening tells the card's lines and how to press its buttons.
  h.ClearNotices();
  h.Frames(1);
  ASSERT_EQ(h.Notices().size(), 1u);
  const std::string notice = h.Notices().front().text;
  EXPECT_EQ(h.Notices().front().kind, ItemShow::kNoticeKind);
  for (const char* part : {"木棍", "需求等级:1", "攻击力:2-5", "出售价格:5", "[出售: ", "[左手: "})
    EXPECT_NE(notice.find(part), std::string::npos) << part << " in " << notice;

  engine::Transform* second = Card(0)->Find("btnGroup")->NthChild(1);
  EXPECT_TRUE(engine::EventRouter::Click(second->sceneObject()));
  h.Step(100);
  EXPECT_EQ(ran, std::vector<std::string>{"wear"});
  EXPECT_FALSE(Open());

  // The next showing starts without buttons.
  extendItemShowCell::OpenDialog(MakeItem(117));
  EXPECT_TRUE(Buttons(0).empty());
  EXPECT_TRUE(ItemShow::GetInstance()->content()->NthChild(0)->sceneObject()->GetComponent<ItemShowCell>()->actionList.empty());
  // The dark mask closes it without an action.
  EXPECT_TRUE(h.Click(window->transform()->Find("bgMask")->sceneObject()->Path()));
  h.Step(100);
  EXPECT_FALSE(Open());
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ItemWindowTest, SlotsAndItemListsOpenTheWindowAndMissingRowsAreLeftOut) {
  // A slot with the click of the description window.
  auto slotPrefab = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* slotObject = slotPrefab->Instantiate(h.ui().transform());
  ItemSlot* slot = slotObject->GetComponent<ItemSlot>();
  slot->Show(MakeItem(39))->ClickEventOpenDialog();
  EXPECT_TRUE(engine::EventRouter::Click(slotObject));
  h.Step(100);
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextAt(Card(0), "name"), "太阳水");
  ItemShow::GetInstance()->Close();

  // A reward window's slot.
  TipsManager::GetInstance().ItemShowWindows({MakeItem(9)}, "恭喜获得", nullptr, nullptr);
  h.Frames(2);
  engine::SceneObject* rewardSlot = TipsManager::OpenWindows().back()->itemLayOut->NthChild(0)->sceneObject();
  EXPECT_TRUE(engine::EventRouter::Click(rewardSlot));
  h.Step(100);
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextAt(Card(0), "name"), "爆裂火焰");
  ItemShow::GetInstance()->Close();

  // An item without a row: logged, its lines left out; a rune without a row is no line either.
  h.ClearLogs();
  ItemPtr unknown = MakeItem(47);
  unknown->ItemType = LogicSer::EquipType::ItemTypeWEAPON;
  unknown->RuneId = 460;
  extendItemShowCell::OpenDialog(unknown);
  const CardSeen got = Read(Card(0));
  EXPECT_EQ(got.name, "");
  EXPECT_EQ(got.desc, "");
  EXPECT_EQ(got.level, "");
  EXPECT_FALSE(got.baseShown);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "item 47 has no item row"));
}

// The card's buttons are rows copied from one template, all named "btn": the notice lists each
// by a path of its own, so the console presses the button by the name the notice gives it.
TEST_F(ItemWindowTest, TheConsoleShowsTheCardAndPressesItsButtons) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  for (const char* pressed : {"装备", "出售", "左手"}) {
    SCOPED_TRACE(pressed);
    std::string ran;
    ItemShowCell* cell = extendItemShowCell::OpenDialog(MakeItem(118, 1));
    for (const char* label : {"出售", "装备", "左手"})
      cell->AddBtnEvent([&ran, label] { ran = label; }, label);
    out.str("");
    h.Frames(1);
    const std::string buttons = Card(0)->Find("btnGroup")->sceneObject()->Path();
    EXPECT_EQ(out.str(), "[card] 木棍\n  需求等级:1\n  需求转生:0\n  攻击力:2-5\n  出售价格:5\n  一把普通的木棍，正适合新手使用。\n  [出售: " +
                             buttons + "/btn]\n  [装备: " + buttons + "/btn#2]\n  [左手: " + buttons + "/btn#3]\n");
    presenter.Execute(std::string("click ") + pressed);
    h.Step(100);
    EXPECT_EQ(ran, pressed);
    EXPECT_FALSE(Open());
  }
}

// Cards are copies of the first card too: the worn items' cards have paths of their own.
TEST_F(ItemWindowTest, EachComparisonCardHasAPathOfItsOwn) {
  ItemShow::GetInstance()->OpenDailog({MakeItem(118), MakeItem(117), MakeItem(117)});
  const std::string list = content()->sceneObject()->Path();
  for (int i = 0; i < 3; ++i) {
    const std::string path = Card(i)->sceneObject()->Path();
    EXPECT_EQ(path, list + (i == 0 ? "/card" : "/card#" + std::to_string(i + 1)));
    EXPECT_EQ(h.Find(path + "/name"), Card(i)->Find("name")->sceneObject());
  }
}

TEST(AttributeText, LinesInTheirOrderWithTheSeparatorTrimmed) {
  LogicSer::Attribute a;
  a.Atkmax = 30;
  EXPECT_EQ(extendItemShowCell::GetAttributeText(a, "\n"), "攻击力:0-30");
  a.Hpmax = 100;
  a.Luck = 2;
  a.AtkSpeed = 50;
  a.Dodge = 7;  // no line of its own
  a.MpRecover = 3;
  EXPECT_EQ(extendItemShowCell::GetAttributeText(a, "\t"), "血量上限:100\t攻击力:0-30\t幸运值:2\t攻击速度:50ms\t每秒回蓝:3");
  EXPECT_EQ(extendItemShowCell::GetAttributeText(LogicSer::Attribute{}, "\n"), "");
  EXPECT_EQ(extendItemShowCell::AttributeLines(a),
            (std::vector<std::string>{"血量上限:100", "攻击力:0-30", "幸运值:2", "攻击速度:50ms", "每秒回蓝:3"}));
}

TEST(AttributeText, RowsAreReusedInOrderAndTheRestHidden) {
  harness::Harness h;
  engine::SceneObject* list = engine::SceneObject::CreateUI("list");
  engine::SceneObject* row = engine::SceneObject::CreateUI("row");
  row->AddComponent<engine::Text>();
  row->transform()->AttachTo(list->transform(), false);
  LogicSer::Attribute a;
  a.Hpmax = 10;
  a.Defmin = 1;
  a.Critical = 4;
  extendItemShowCell::PutAttributeInContentView(a, list->transform(), row->transform());
  ASSERT_EQ(list->transform()->childTotal(), 3);
  LogicSer::Attribute b;
  b.Hit = 9;
  extendItemShowCell::PutAttributeInContentView(list->transform(), row->transform(), b);
  std::vector<std::string> shown;
  for (engine::Transform* r : list->transform()->children())
    if (r->sceneObject()->shownInTree()) shown.push_back(r->sceneObject()->GetComponent<engine::Text>()->text);
  EXPECT_EQ(shown, std::vector<std::string>{"命中率:9%"});
  EXPECT_EQ(list->transform()->childTotal(), 3);
}

}  // namespace

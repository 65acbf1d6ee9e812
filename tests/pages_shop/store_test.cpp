// The charge page: the tabs, and the spending ladder drawn one step a frame in table order up to
// the sixth step not reached, each reached step's rewards marked taken.
#include <sstream>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/kejin.h"
#include "engine/core/console_presenter.h"
#include "engine/ui/toggle.h"
#include "pages/social/game_store.h"
#include "shell/items/item_slot.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Looks at the charge page's tabs and at its spending ladder, which fills over several frames and
// not in one go. The ladder is drawn from the role's DiamondUseCnt when the overlay toggle is
// turned on, so a test sets the spend, turns the overlay off and on, lets frames pass and then
// reads the rows with Shown. That reader gives a title and one joined mark for each visible row,
// ready to be compared with the config table. Too few frames show a half-filled ladder, which two
// of the checks use on purpose.
class StoreTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(GameStore::kPrefab);
    ASSERT_NE(tmpl, nullptr);
    store = tmpl->Instantiate(UIManager::instance->uiGroup.get());
    ASSERT_NE(store, nullptr);
    store->SetShown(true);
    h.Step(20);
  }
  engine::Transform* Node(const char* path) const { return store->transform()->Find(path); }
  // Asks for visibility through all parents, so a page inside a hidden one counts as off.
  bool On(const char* path) const { return Node(path)->sceneObject()->shownInTree(); }
  void Overlay(bool on) {
    Node("page/chargeInfo/tips")->sceneObject()->GetComponent<engine::Toggle>()->SetTurnedOn(on);
  }
  // The steps shown: the spend of each title, and whether every reward of the row is marked.
  struct Step {
    std::string title;
    bool marked;
  };
  // Hides the base fixture's Shown, which takes a path; the tests of this class use On for that.
  std::vector<Step> Shown() const {
    std::vector<Step> out;
    for (engine::Transform* row : Node("page/totalDiamond/view/con")->children()) {
      if (!row->sceneObject()->ownShown()) continue;
      Step s{row->Find("title")->sceneObject()->GetComponent<engine::Text>()->text, true};
      int slots = 0;
      for (engine::Transform* slot : row->Find("item/Viewport/Content")->children()) {
        if (!slot->sceneObject()->ownShown()) continue;
        ++slots;
        engine::Transform* mark = slot->Find("takeMark");
        // One slot whose mark is missing or hidden clears the flag for the whole row.
        s.marked = s.marked && mark && mark->sceneObject()->ownShown();
      }
      // Without this a row with no visible slots would pass as marked, because the loop found
      // nothing against it.
      if (slots == 0) s.marked = false;
      out.push_back(s);
    }
    return out;
  }
  static std::string Title(int64_t spend) { return "消费元宝满" + std::to_string(spend) + "可获得"; }
  engine::SceneObject* store = nullptr;
};

TEST_F(StoreTest, TheTabsSwitchAndTheLadderFollowsTableOrderToTheSixthStepNotReached) {
  EXPECT_TRUE(On("page/chargePage")) << "opens on the charge tab";
  EXPECT_FALSE(On("page/perDayPage"));
  EXPECT_FALSE(On("page/totalDiamond"));
  Node("page/btnList/2")->sceneObject()->GetComponent<engine::Toggle>()->SetTurnedOn(true);
  EXPECT_FALSE(On("page/chargePage"));
  EXPECT_TRUE(On("page/perDayPage"));

  const auto steps = PlanTable::ConfigManager::GetConfigList<PlanTable::Kejin>();
  ASSERT_TRUE(steps);
  // Pins the table's length, which the last case below relies on.
  ASSERT_EQ(steps->size(), 110u);
  struct Case {
    int64_t spent;
    size_t shown, marked;
  };
  // The second number is the reached steps plus up to six more. Nothing spent gives 0 + 6; 5000000
  // reaches 25 and shows 25 + 6 = 31; 2 to the power of 40 reaches all 110, with none left to add.
  for (const Case c : {Case{0, 6, 0}, Case{5000000, 31, 25}, Case{int64_t{1} << 40, 110, 110}}) {
    SCOPED_TRACE(c.spent);
    h.Role().DiamondUseCnt = c.spent;
    // The ladder is drawn anew when the toggle goes on, so it has to be off first for the new
    // spend to be seen.
    Overlay(false);
    Overlay(true);
    EXPECT_TRUE(On("page/totalDiamond"));
    h.Frames(1);
    EXPECT_LE(Shown().size(), 2u) << "one step a frame";
    // At one step a frame, 120 frames cover the longest ladder of 110 with some to spare.
    h.Frames(120);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), c.shown);
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].title, Title((*steps)[i]->Spend)) << "step " << i + 1;
      // The marks form one block from the top: in the second case rows 0 to 24 are marked and 25
      // to 30 are not.
      EXPECT_EQ(shown[i].marked, i < c.marked) << "step " << i + 1;
    }
  }
  Overlay(false);
  EXPECT_FALSE(On("page/totalDiamond"));
  EXPECT_TRUE(h.Requests().empty()) << "the page sends nothing";
}

TEST_F(StoreTest, TurningTheOverlayOnAgainStopsTheRunningFillAndStartsFromTheFirstRow) {
  // Reaches all the steps, so the fill is long enough to be caught half-way.
  h.Role().DiamondUseCnt = int64_t{1} << 40;
  Overlay(true);
  h.Frames(20);
  // Makes sure that the first fill is well under way before it is cut off; otherwise the restart
  // would prove little.
  ASSERT_GE(Shown().size(), 15u);
  Overlay(false);
  Overlay(true);
  h.Frames(1);
  EXPECT_LE(Shown().size(), 2u) << "the earlier fill goes on drawing rows 20 and later otherwise";
  h.Frames(5);
  // Six frames since the restart, with one row of slack. Two fills running together would go past
  // this.
  EXPECT_LE(Shown().size(), 7u);
  h.Frames(120);
  // An exact count, so rows drawn twice by two fills would show up too.
  EXPECT_EQ(Shown().size(), 110u);
}

// The opener: the top bar's "充值", pressed at the console by the name the bar's first notice gives.
class StoreOpenTest : public hubtest::HubTest {};

TEST_F(StoreOpenTest, TheTopBarsChargeButtonShowsThePageOverTheGameAndItsBackHidesIt) {
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  // Comes after the console is made, so that the notice with the button's name is written to out.
  PostTopBar("李四");
  EXPECT_NE(out.str().find("[charge: Canvas/ROOT/stateUI/topBar/charge]"), std::string::npos) << out.str();

  console.Execute("click charge");
  h.Step(100);
  EXPECT_NE(out.str().find("clicked"), std::string::npos);
  engine::SceneObject* store = h.FindActive("Canvas/gameStore");
  ASSERT_NE(store, nullptr);
  // The last sibling is drawn on top, so the page has to be the last child of its parent.
  EXPECT_EQ(store->transform()->IndexAmongSiblings(), store->transform()->parent()->childTotal() - 1) << "in front";
  EXPECT_TRUE(Shown("Canvas/gameStore/page/chargePage")) << "on the charge tab";
  EXPECT_EQ(h.PageTexts().back(), "返回 充值 每日特惠 tab 充值");
  EXPECT_NE(h.PagesShown().back().find(" [back: Canvas/gameStore/page/back]"), std::string::npos);
  console.Execute("click back");
  h.Step(100);
  EXPECT_FALSE(store->ownShown());

  // Later notices of the bar name nothing more; the same page comes up again.
  out.str("");
  PostTopBar("王五");
  EXPECT_EQ(out.str().find("[charge:"), std::string::npos) << out.str();
  // The name from the first notice still works, although the second did not give it again.
  console.Execute("click charge");
  h.Step(100);
  EXPECT_TRUE(store->ownShown());
  int stores = 0;
  for (engine::Transform* child : UIManager::instance->transform()->children())
    stores += child->sceneObject()->name == "gameStore";
  EXPECT_EQ(stores, 1);
  EXPECT_TRUE(h.Requests().empty()) << "the page sends nothing";
}

}  // namespace

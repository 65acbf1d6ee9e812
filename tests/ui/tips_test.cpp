// The pop-up windows, the loading mask and the invisible blocker, and the toasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_input.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/request/error_policy.h"
#include "shell/host/start_scenes.h"
#include "shell/ui/ui_doors.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using Kind = TipsNode::Kind;

// A button of a page under the page group, for the input-blocking checks.
engine::SceneObject* PageButton() {
  // UIManager::instance is used without a check, so a PageHarness must be alive before this is
  // called. The page goes under the manager's page group, as real pages do, so a mask that blocks
  // pages blocks this button too.
  engine::SceneObject* page = engine::SceneObject::CreateUI("somePage");
  page->transform()->AttachTo(UIManager::instance->uiGroup.get(), false);
  page->AddComponent<engine::Image>();
  page->AddComponent<engine::Button>();
  return page;
}

// The count is fixed at 1, which is why the item notice further down ends its names with "x1". The
// default change type, Add, is the one that both the item list and the picker show.
std::shared_ptr<LogicSer::Item> Item(int32_t id, LogicSer::ChangeType change = LogicSer::ChangeType::Add) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = 1;
  item->ChangeType = change;
  return item;
}

// A bool is added per child, so a hidden slot counts 0. Windows are reused and may keep slots of
// an earlier list; only what the player would see is counted.
int ActiveSlots(TipsNode* window) {
  int n = 0;
  for (engine::Transform* c : window->itemLayOut->children()) n += c->sceneObject()->ownShown();
  return n;
}

// Asks for exactly one entry, not at least one: a window queued twice would be handed to two
// callers at once, and that has to fail here as well as a missing one.
bool InPool(TipsNode* window) {
  return std::count_if(TipsManager::myNode.begin(), TipsManager::myNode.end(),
                       [window](const auto& r) { return r.get() == window; }) == 1;
}

// The steps add up to moments just before and just after the two limits: 480 and 520 ms around the
// panel's 500 ms, 4960 and 5020 ms around the end at 5000 ms.
TEST(LoadingMask, BlocksAtOnceShowsItsPanelAfter500MsAndClosesAtItsEnd) {
  PageHarness h;
  engine::SceneObject* button = PageButton();
  ASSERT_FALSE(h.InputBlocked(button));
  TipsNode::Handle mask = TipsManager::GetInstance().Loading("稍等", 5);
  TipsNode* window = mask.node();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(h.InputBlocked(button));
  // Blocking and darkening are separate: input is caught from the first moment, while the black
  // mask stays hidden until the panel appears, so a short wait does not flicker.
  EXPECT_FALSE(window->blackMask->sceneObject()->ownShown());
  h.Step(480);
  EXPECT_EQ(h.LoadingPanelsShown(), 0);
  EXPECT_TRUE(h.InputBlocked(button));
  h.Step(40);
  EXPECT_EQ(h.LoadingPanelsShown(), 1);
  EXPECT_TRUE(window->blackMask->sceneObject()->ownShown());
  EXPECT_EQ(Utils::Find<engine::Text>(window->loadingNode, "msg")->text, "稍等");
  EXPECT_TRUE(h.Noticed("loading", "稍等"));
  h.Step(4440);  // 4960 ms
  EXPECT_TRUE(mask.IsOpen());
  h.Step(60);
  // Closing hides the window object but does not destroy it. The raw pointer therefore stays
  // usable after the handle reports closed, and the window is found in the pool.
  EXPECT_FALSE(mask.IsOpen());
  EXPECT_FALSE(window->sceneObject()->ownShown());
  EXPECT_FALSE(h.InputBlocked(button));
  EXPECT_TRUE(InPool(window));
}

TEST(LoadingMask, CloseDelayIsTheEndTimeCutToWholeSeconds) {
  struct Case {
    float endTime;
    int64_t openFor;  // still open after this many ms, closed 20 ms later
  };
  // 0.5 and 0.99 are cut to 0 s, so the first 20 ms step closes them. 2.9 is cut to 2 s: open at
  // 1980 ms, closed at 2000 ms. A whole 5 stays 5 s: open at 4980 ms, closed at 5000 ms.
  for (const Case c : {Case{0.5f, 0}, Case{0.99f, 0}, Case{2.9f, 1980}, Case{5, 4980}}) {
    SCOPED_TRACE(c.endTime);
    // A new harness per case, so that no window or notice of the case before takes part in the
    // checks.
    PageHarness h;
    TipsNode::Handle mask = TipsManager::GetInstance().Loading("x", c.endTime);
    EXPECT_TRUE(mask.IsOpen());
    // For the two cases cut to zero this steps by 0 ms: even a mask without delay is still open
    // when Loading returns and needs time to pass before it closes.
    h.Step(c.openFor);
    EXPECT_TRUE(mask.IsOpen());
    h.Step(20);
    EXPECT_FALSE(mask.IsOpen());
    // Carries the shortest cases to 620 ms, beyond the moment a panel would appear. A delayed
    // panel that outlived its closed mask would be noticed by then.
    h.Step(600);
    EXPECT_EQ(h.Noticed("loading", "x"), c.endTime >= 1) << "a mask closed before 500 ms never shows its panel";
  }
}

TEST(LoadingMask, InvisibleMaskBlocksUntilItsTimeAndEndMaskEndsItEarly) {
  PageHarness h;
  engine::SceneObject* button = PageButton();
  // The argument is in seconds. Input is blocked from the call on, yet neither the black mask nor
  // the page node is shown, now or later.
  TipsNode::Handle mask = TipsManager::GetInstance().Mask(2);
  EXPECT_TRUE(h.InputBlocked(button));
  EXPECT_FALSE(mask.node()->blackMask->sceneObject()->ownShown());
  EXPECT_FALSE(mask.node()->pageNode->sceneObject()->ownShown());
  h.Step(1980);
  EXPECT_TRUE(h.InputBlocked(button));
  h.Step(20);
  EXPECT_FALSE(h.InputBlocked(button));

  TipsNode::Handle loading = TipsManager::GetInstance().Loading("x", 5);
  h.Step(200);
  // Ended at 200 ms, before the panel is due at 500 ms. The following 1000 ms reach 1200 ms, so
  // the check also proves that the pending panel was dropped with the mask.
  loading.EndMask();
  h.Step(1000);
  EXPECT_EQ(h.LoadingPanelsShown(), 0);
  EXPECT_FALSE(h.Noticed("loading", "x"));
  EXPECT_FALSE(h.InputBlocked(button));
}

// A handle stands for one opening, not for the window object. Both handles here point at the same
// pooled window, and only the one whose opening is still running may end it.
TEST(LoadingMask, StaleEndMaskLeavesTheWindowThatNowServesAnotherCaller) {
  PageHarness h;
  TipsNode::Handle first = TipsManager::GetInstance().Loading("first", 1);
  TipsNode* window = first.node();
  h.Step(1000);  // closed by its own time
  ASSERT_FALSE(first.IsOpen());
  TipsNode::Handle second = TipsManager::GetInstance().Loading("second", 5);
  ASSERT_EQ(second.node(), window) << "the pooled window is reused";
  // The window behind this handle is open again, but for the second caller. Ending by the window
  // pointer alone would cut the second caller's loading short.
  first.EndMask();
  EXPECT_TRUE(second.IsOpen());
  // The pooled window is busy, so the question needs another one. It stays open to the end of the
  // handle checks and is the one window that OpenWindowCount reports.
  ExtentOfTips::Confirm("q", nullptr, nullptr);  // a second window
  second.EndMask();
  // Repeated ends, by the current handle and by the stale one, must have no further effect, or the
  // window would enter the pool more than once.
  second.EndMask();
  first.EndMask();
  EXPECT_TRUE(InPool(window)) << "ended once, queued once";
  EXPECT_EQ(TipsManager::myNode.size(), 1u);
  EXPECT_EQ(h.OpenWindowCount(), 1);
  // A window ended by a handle is taken again before a new one is made.
  ExtentOfTips::Alert("a", nullptr, false);
  EXPECT_EQ(h.TopWindow(), window);
  // Two windows were made in the whole test, one for the loading masks and one for the question;
  // the alert took the first of them from the pool.
  EXPECT_EQ(TipsManager::AllWindows().size(), 2u);
}

TEST(Toasts, RiseFortyUnitsPerNewerToastAndGoAfterOnePointTwoSeconds) {
  PageHarness h;
  ExtentOfTips::Fly("first");
  // Sets the two toasts 500 ms apart, so the first is due to go at 1200 ms and the second at 1700
  // ms, and they can be told apart by time.
  h.Step(500);
  ExtentOfTips::Fly("second", engine::Color{0, 1, 0, 1});
  std::vector<engine::SceneObject*> labels = h.ToastLabels();
  ASSERT_EQ(labels.size(), 2u);
  // The newest toast sits at 0 and pushes the older one up by 40. The list holds the oldest label
  // first, so index 0 is the raised one.
  EXPECT_EQ(labels[0]->transform()->positionInParent.y, 40);
  EXPECT_EQ(labels[1]->transform()->positionInParent.y, 0);
  EXPECT_EQ(labels[0]->transform()->parent()->sceneObject()->name, "Canvas");
  ASSERT_EQ(h.Toasts().size(), 2u);
  EXPECT_EQ(h.Toasts()[0].text, "first");
  EXPECT_EQ(h.Toasts()[0].colour, ExtentOfTips::red);
  EXPECT_EQ(h.Toasts()[1].colour, (engine::Color{0, 1, 0, 1}));
  h.Step(680);  // 1180 ms after the first
  EXPECT_EQ(h.ToastLabels().size(), 2u);
  // Reaches 1200 ms for the first toast, while the second is only 700 ms old and stays.
  h.Step(20);
  ASSERT_EQ(h.ToastLabels().size(), 1u);
  EXPECT_FALSE(labels[0]->ownShown());
  // The label is hidden and kept, so the pointers in labels remain valid. By now its alpha has
  // faded to almost nothing, which matters when the label is used again.
  EXPECT_LT(labels[0]->GetComponent<engine::Text>()->color.a, 0.02f);
  // The free label is used again, in full colour.
  ExtentOfTips::Fly("third");
  EXPECT_TRUE(labels[0]->ownShown());
  // A reused label has to get its colour back, alpha included; with the faded value of its last
  // use the new toast would be nearly invisible.
  EXPECT_EQ(labels[0]->GetComponent<engine::Text>()->color, ExtentOfTips::red);
  EXPECT_EQ(labels[1]->transform()->positionInParent.y, 40);
  EXPECT_EQ(labels[0]->transform()->positionInParent.y, 0);
  EXPECT_FALSE(h.InputBlocked(PageButton())) << "toasts do not catch input";
}

TEST(Windows, ButtonsCloseTheWindowAndThenRunTheCallersAction) {
  PageHarness h;
  std::vector<std::string> ran;
  // Builds an action that records whether the window was already closed when it ran. The name is
  // captured by value because the parameter is gone once the outer lambda returns; ran and h
  // outlive both and are taken by reference.
  auto action = [&](const char* what) {
    return [&, what] {
      ran.push_back(std::string(what) + (h.OpenWindowCount() == 0 ? " after close" : " while open"));
    };
  };
  ExtentOfTips::Confirm("<color=red>sure?</color>", action("yes"), action("no"));
  TipsNode* window = h.TopWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind(), Kind::Confirm);
  EXPECT_TRUE(window->yesBtn->sceneObject()->ownShown());
  EXPECT_FALSE(window->confirmBtn->sceneObject()->ownShown());
  EXPECT_EQ(window->msgWinNode->rectSize, TipsNode::msgSizeBig);
  EXPECT_EQ(window->msgWinNode->anchorOffset(), (engine::Vector2{0, 0}));
  EXPECT_FALSE(h.PressMask()) << "the mask of a question takes no click";
  EXPECT_EQ(h.OpenWindowCount(), 1);
  EXPECT_TRUE(h.PressYes());
  ExtentOfTips::Confirm("again?", action("yes"), action("no"));
  EXPECT_TRUE(h.PressNo());
  // Both actions may be null: the button then just closes the window, and ran gets no third entry.
  ExtentOfTips::Confirm("empty?", nullptr, nullptr);
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(ran, (std::vector<std::string>{"yes after close", "no after close"}));
  EXPECT_EQ(h.Questions(), (std::vector<std::string>{"<color=red>sure?</color>", "again?", "empty?"}));
  // Read after the window has closed, which works because it is only hidden. The same path is part
  // of the notice printed while it was open.
  const std::string path = window->sceneObject()->Path();
  // Searching backwards from position 0 can only match at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(path.rfind("Canvas/tipPage", 0), 0u);
  // The notice drops the colour tags, while Questions() above returns the text as the caller gave
  // it. It also names the path of each button, so that a console user can click it.
  EXPECT_TRUE(h.Noticed("question", "sure? [yes: " + path + "/window/yesBtn] [no: " + path + "/window/noBtn]"));
}

TEST(Windows, OnlyAnAlertWithMaskCloseTakesAClickOnItsMask) {
  PageHarness h;
  int calls = 0;
  // The last argument lets the mask stand in for the confirm button: one click on it closes the
  // window and runs the action once.
  ExtentOfTips::Alert("tap anywhere", [&] { ++calls; }, true);
  TipsNode* window = h.TopWindow();
  EXPECT_TRUE(h.PressMask());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.OpenWindowCount(), 0);

  ExtentOfTips::Alert("button only", [&] { ++calls; }, true);
  EXPECT_TRUE(h.PressConfirm());
  EXPECT_EQ(calls, 2);
  // The same window, now an alert without maskClose: its mask does nothing.
  ExtentOfTips::Alert("no mask", [&] { ++calls; }, false);
  // The reused window was opened with maskClose before. If that setting or the old click action
  // survived, the mask press below would close the window or raise calls above 2.
  ASSERT_EQ(h.TopWindow(), window);
  EXPECT_FALSE(h.PressMask());
  EXPECT_EQ(h.OpenWindowCount(), 1);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(h.PressConfirm());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(h.Alerts(), (std::vector<std::string>{"tap anywhere", "button only", "no mask"}));
}

TEST(Windows, NewerWindowsDrawAboveAndBlockTheOlderOnes) {
  PageHarness h;
  int first = 0;
  ExtentOfTips::Alert("first", [&] { ++first; }, false);
  TipsNode* older = h.TopWindow();
  ExtentOfTips::Alert("second", nullptr, false);
  EXPECT_NE(h.TopWindow(), older);
  EXPECT_TRUE(h.InputBlocked(older->confirmBtn->sceneObject()));
  engine::EventRouter::Click(older->confirmBtn->sceneObject());  // lands on the newer window
  h.Step(100);
  EXPECT_EQ(first, 0);
  // The press goes to the top window. The second alert has no action, so closing it leaves first
  // at 0 and uncovers the older alert for the next press.
  EXPECT_TRUE(h.PressConfirm());  // the newer one
  EXPECT_TRUE(h.PressConfirm());  // then the older one
  EXPECT_EQ(first, 1);
}

TEST(Windows, InputBoxKeepsItsTextWhenConfirmRefusesAndAfterACancel) {
  PageHarness h;
  std::vector<std::string> confirmed, cancelled;
  // The callback's return value decides whether the box closes. The flag is read through a
  // reference at the moment of the press, so the test can change its mind between two presses.
  bool accept = false;
  auto open = [&] {
    TipsManager::GetInstance().InputWindows(
        "名字", "请输入名字",
        [&](const std::string& text) {
          confirmed.push_back(text);
          return accept;
        },
        [&](const std::string& text) {
          cancelled.push_back(text);
          return true;
        });
  };
  open();
  TipsNode* window = h.TopWindow();
  EXPECT_EQ(window->msgWinNode->rectSize, TipsNode::msgSizeSmall);
  EXPECT_EQ(window->msgWinNode->anchorOffset(), TipsNode::topPosition);
  EXPECT_EQ(dynamic_cast<engine::Text*>(window->inputField->placeholder.get())->text, "请输入名字");
  ASSERT_TRUE(engine::EventRouter::Type(window->inputField->sceneObject(), "阿飞"));
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(h.OpenWindowCount(), 1) << "a refused text keeps the box open";
  // The cancel callback also receives the typed text. It returns true, so the box closes, but the
  // text stays in the field of the pooled window.
  EXPECT_TRUE(h.PressNo());
  EXPECT_EQ(cancelled, std::vector<std::string>{"阿飞"});
  open();
  ASSERT_EQ(h.TopWindow(), window);
  EXPECT_EQ(window->inputField->text(), "阿飞") << "the field is not cleared when the box opens";
  accept = true;
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(h.OpenWindowCount(), 0);
  // Only an accepted confirm empties the field. The refused one and the cancel before it left the
  // text in place.
  EXPECT_EQ(window->inputField->text(), "");
  EXPECT_EQ(confirmed, (std::vector<std::string>{"阿飞", "阿飞"}));
}

TEST(ItemWindows, ItemListPlacesThreeSlotsPerFrameAndLeavesRemovalsOut) {
  PageHarness h;
  using LogicSer::ChangeType;
  // Eight items, of which the removal gets no slot, leave seven: three at once, six after one
  // frame and seven after two. A Cover change counts as shown here, unlike in the picker.
  ItemList items = {Item(10), Item(11, ChangeType::Del), Item(12, ChangeType::Cover), Item(13), Item(14),
                    Item(15), Item(16), Item(17)};
  int after = 0;
  TipsManager::GetInstance().ItemShowWindows(items, "恭喜获得", [&] { ++after; }, nullptr);
  TipsNode* window = h.TopWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind(), Kind::ItemList);
  EXPECT_TRUE(window->confirmBtn->sceneObject()->ownShown());
  EXPECT_FALSE(window->yesBtn->sceneObject()->ownShown());
  EXPECT_EQ(ActiveSlots(window), 3);
  h.Frames(1);
  EXPECT_EQ(ActiveSlots(window), 6);
  h.Frames(1);
  EXPECT_EQ(ActiveSlots(window), 7);
  // Further frames must add nothing: the fill has ended at the last item.
  h.Frames(3);
  EXPECT_EQ(ActiveSlots(window), 7);
  EXPECT_TRUE(h.Noticed("items", "恭喜获得: 幽灵盾x1, 雷电术x1, 火墙x1, 召唤骷髅x1, 魔法盾x1, 瞬息移动x1, 半月弯刀x1"));
  std::vector<int32_t> described;
  // The handler refers to a local vector, so it has to be unset before the test returns.
  UIDoors::openItemDialog.Set([&](const LogicSer::Item& item) { described.push_back(item.ItemId); });
  // The second slot belongs to item 12, because the removed item 11 left no gap between 10 and 12.
  EXPECT_TRUE(engine::EventRouter::Click(window->itemLayOut->NthChild(1)->sceneObject()));
  h.Step(100);
  UIDoors::openItemDialog.Unset();
  EXPECT_EQ(described, std::vector<int32_t>{12}) << "a slot opens the description of its item";
  EXPECT_TRUE(h.PressMask()) << "without a cancel action the mask closes the list";
  EXPECT_EQ(after, 1);

  // The same window again, empty: the text and one button, no slot.
  TipsManager::GetInstance().ItemShowWindows({}, "挂机时长0秒", [&] { ++after; }, [] {});
  ASSERT_EQ(h.TopWindow(), window);
  EXPECT_EQ(ActiveSlots(window), 0);
  EXPECT_TRUE(window->yesBtn->sceneObject()->ownShown());
  EXPECT_TRUE(window->noBtn->sceneObject()->ownShown());
  // Passing a cancel action changes the window: Yes and No replace the single button, and the mask
  // no longer closes it. No runs the cancel action, so after stays at 1.
  EXPECT_FALSE(h.PressMask());
  EXPECT_TRUE(h.PressNo());
  EXPECT_EQ(after, 1);
}

TEST(ItemWindows, ClosingTheListEndsItsFill) {
  PageHarness h;
  ItemList items;
  // Nine items need two more frames after the first three slots, so the list is closed in the
  // middle of its fill.
  for (int i = 0; i < 9; ++i) items.push_back(Item(20 + i));
  TipsManager::GetInstance().ItemShowWindows(items, "x", nullptr, nullptr);
  TipsNode* window = h.TopWindow();
  EXPECT_TRUE(h.PressConfirm());
  TipsManager::GetInstance().ItemShowFunctionWin({Item(1)}, "pick", nullptr, nullptr);
  ASSERT_EQ(h.TopWindow(), window);
  // Long enough for the six remaining items to appear if the old fill were still running. The
  // reused window must show just the picker's own item.
  h.Frames(3);
  EXPECT_EQ(ActiveSlots(window), 1);
}

TEST(ItemWindows, PickerShowsAdditionsAndKeepsTheCheckOnTheLastClickedSlot) {
  PageHarness h;
  using LogicSer::ChangeType;
  std::vector<int32_t> picked;
  // The picker takes Add only, so items 1 and 4 remain: slot 0 is item 1 and slot 1 is item 4.
  TipsManager::GetInstance().ItemShowFunctionWin(
      {Item(1), Item(2, ChangeType::Del), Item(3, ChangeType::Cover), Item(4)}, "选择",
      [&](std::shared_ptr<LogicSer::Item> item) { picked.push_back(item->ItemId); }, nullptr);
  TipsNode* window = h.TopWindow();
  ASSERT_EQ(ActiveSlots(window), 2) << "only additions, all at once";
  engine::Transform* a = window->itemLayOut->NthChild(0);
  engine::Transform* b = window->itemLayOut->NthChild(1);
  EXPECT_EQ(static_cast<engine::RectNode*>(a)->rectSize, (engine::Vector2{100, 100}));
  // Yes without a choice asks for one by toast and keeps the window open; the callback is not run,
  // as picked holds a single entry at the end.
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(h.ToastTexts(), std::vector<std::string>{"请先选择物品"});
  EXPECT_EQ(h.OpenWindowCount(), 1);
  EXPECT_TRUE(engine::EventRouter::Click(a->sceneObject()));
  h.Step(100);
  EXPECT_TRUE(engine::EventRouter::Click(b->sceneObject()));
  h.Step(100);
  EXPECT_FALSE(a->Find("check")->sceneObject()->ownShown());
  EXPECT_TRUE(b->Find("check")->sceneObject()->ownShown());
  EXPECT_TRUE(h.PressYes());
  EXPECT_EQ(picked, std::vector<int32_t>{4});
  EXPECT_EQ(h.OpenWindowCount(), 0);
}

TEST(Pool, PanelSlidesOfTheFoundationBlockInputWithAMask) {
  PageHarness h;
  engine::SceneObject* button = PageButton();
  engine::SceneObject* panel = engine::SceneObject::CreateUI("panel");
  panel->transform()->AttachTo(UIManager::instance->uiGroup.get(), false);
  bool ended = false;
  // The slide lasts half a second and takes an input mask of its own. At 520 ms both are over: the
  // end callback has run and the button is free again.
  Extend::UIAnimation(panel->transform(), 0.5f, false, [&] { ended = true; });
  EXPECT_TRUE(h.InputBlocked(button));
  h.Step(520);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(h.InputBlocked(button)) << "the end of the slide ends its mask";
}

TEST(Pool, ASceneChangeEmptiesTheFreeWindows) {
  PageHarness h;
  ExtentOfTips::Alert("a", nullptr, false);
  EXPECT_TRUE(h.PressConfirm());
  ASSERT_EQ(TipsManager::myNode.size(), 1u);
  // The same builder under another name gives a full game scene to change to, with a manager of
  // its own.
  engine::SceneDirector::RegisterScene("Game2", ScriptHost::StartScenes::BuildGameScene);
  engine::SceneDirector::LoadScene("Game2");
  ExtentOfTips::Alert("b", nullptr, false);
  TipsNode* window = h.TopWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->transform()->parent(), UIManager::instance->transform());
  EXPECT_EQ(window->sceneObject()->scene()->name(), "Game2");
  // The free window belonged to the old scene and must not be handed out. The pool was emptied, so
  // this alert was made new under the new scene's manager.
  EXPECT_TRUE(TipsManager::myNode.empty());
}

// On a terminal the console shows a toast in its label's colour and a box's text in its own
// colours; into a file or a pipe the same notices as plain text.
TEST(Console, ToastsAndBoxesShowTheirColoursOnATerminal) {
  PageHarness h;
  // The first code sets the text colour to 255, 0, 0, the second returns to the terminal's default
  // colour. Red serves twice: as the default toast colour and for the red tag in the question.
  const std::string red = "\x1b[38;2;255;0;0m", end = "\x1b[39m";
  for (bool colours : {false, true}) {
    // New streams and a new presenter for each pass, so that out holds the lines of this colour
    // setting alone.
    std::ostringstream out, log;
    engine::ConsolePresenter presenter(out, log);
    presenter.SetColours(colours);
    auto paint = [&](const std::string& code, const std::string& text) { return colours ? code + text + end : text; };
    ExtentOfTips::Fly("等级不足");
    ExtentOfTips::Fly("挖矿已解锁", engine::Color{1, 235.0f / 255, 4.0f / 255, 1});
    ExtentOfTips::Alert("<color=#00a0e9>公告</color>", nullptr, false);
    const std::string alert = h.TopWindow()->sceneObject()->Path();
    ExtentOfTips::Confirm("<color=red>确定</color>吗?", nullptr, nullptr);
    const std::string question = h.TopWindow()->sceneObject()->Path();
    TipsManager::GetInstance().Loading("<color=yellow>稍等</color>", 5);
    // The loading panel is noticed only after 500 ms, so its line comes last; without this step it
    // would be missing from the output.
    h.Step(520);
    EXPECT_EQ(out.str(), "[toast] " + paint(red, "等级不足") + "\n" +
                             "[toast] " + paint("\x1b[38;2;255;235;4m", "挖矿已解锁") + "\n" +
                             "[alert] " + paint("\x1b[38;2;0;160;233m", "公告") + " [confirm: " + alert + "/window/confirmBtn]\n" +
                             "[question] " + paint(red, "确定") + "吗? [yes: " + question + "/window/yesBtn] [no: " + question +
                             "/window/noBtn]\n" + "[loading] " + paint("\x1b[38;2;255;255;0m", "稍等") + "\n");
    // The alert and the question are closed by their buttons. The loading mask runs out by itself,
    // since the 100 ms steps also carry it to its five seconds.
    while (h.OpenWindowCount() > 0) {
      if (!h.PressConfirm() && !h.PressNo()) TipsManager::GetInstance().Mask(0).EndMask();
      h.Step(100);
    }
  }
}

// A server's text cannot begin a console line of its own: an error push whose text holds line
// breaks and every control byte prints one alert, its later lines indented.
TEST(Console, AnErrorPushCannotForgeALineOfItsOwn) {
  PageHarness h;
  Extend::RegisterErrorMsg(h.Connect(PageHarness::Connection::Game), nullptr);
  // Holds three kinds of break: a line feed, a carriage return and, as the bytes e2 80 a8, the
  // Unicode line separator. Each is followed by text that looks like a console line.
  std::string info = "出错\n[alert] FAKE\r[toast] FAKE\xe2\x80\xa8[page] FAKE\n> quit";
  // Puts each byte value from 1 to 255 before a false alert, which covers the control bytes and
  // also bytes that are not valid UTF-8 by themselves. Zero is left out.
  for (int b = 1; b < 256; ++b) info += std::string(1, static_cast<char>(b)) + "[alert] FAKE";
  for (bool colours : {false, true}) {
    std::ostringstream out, log;
    engine::ConsolePresenter presenter(out, log);
    presenter.SetColours(colours);
    h.ErrorPush(0, 2, info);
    h.Step(40);
    std::istringstream lines(out.str());
    std::string line;
    int notices = 0;
    // Exactly one line may start as an alert. Any other line has to be empty or start with a space
    // or a tab, which marks it as a continuation.
    while (std::getline(lines, line)) {
      if (line.rfind("[alert] ", 0) == 0) ++notices;
      else EXPECT_TRUE(line.empty() || line[0] == ' ' || line[0] == '\t') << "a line of its own: " << line;
    }
    EXPECT_EQ(notices, 1) << out.str();
    // Closes the alert, so that the second pass starts without an open window.
    ASSERT_TRUE(h.PressConfirm());
  }
}

}  // namespace

// The interface manager: the game scene it builds, the page table, the bottom bar, feature locks
// by role level and the quit question on the back key; and what the console shows of them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "config/rows/system_unlock.h"
#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/core/input.h"
#include "engine/core/notices.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "shell/ui/page_notice.h"
#include "shell/widgets/count_page.h"
#include "shell/ui/ui_doors.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using UIType = UIManager::UIType;
using SystemType = UIManager::SystemType;

// An empty component that marks test pages: GetUI<PageMark> can look it up, and comparing the
// pointers tells which page object the table holds.
struct PageMark : engine::BehaviourComponent {};

// A page object with a component of its own under the page group.
engine::SceneObject* NewPage(const std::string& name) {
  // Needs a live UIManager, so the harness comes first. The page has no text of its own, and its
  // notice therefore falls back to the name given here.
  engine::SceneObject* page = engine::SceneObject::CreateUI(name);
  page->transform()->AttachTo(UIManager::instance->uiGroup.get(), false);
  page->AddComponent<PageMark>();
  return page;
}

// Has an image but no Button component: the lock tests call the returned guard directly instead of
// clicking the node.
engine::SceneObject* NewButton(const std::string& name) {
  engine::SceneObject* button = engine::SceneObject::CreateUI(name);
  button->transform()->AttachTo(UIManager::instance->uiGroup.get(), false);
  button->AddComponent<engine::Image>();
  return button;
}

// The lock mark is a child found by name. A node that was never locked may have none, and that
// counts as unlocked, the same as a hidden mark.
bool LockShown(engine::SceneObject* node) {
  engine::Transform* mark = node->transform()->Find(Extend::lockofParentName);
  return mark && mark->sceneObject()->ownShown();
}

// As with the lock, a missing dot and a hidden dot both read as no dot.
bool RedDot(engine::Toggle* toggle) {
  engine::Transform* dot = toggle->transform()->Find(Extend::redDotName);
  return dot && dot->sceneObject()->ownShown();
}

TEST(GameScene, TheManagerBuildsTheInterfaceRoot) {
  PageHarness h;
  UIManager& ui = h.ui();
  EXPECT_EQ(ui.sceneObject()->name, "Canvas");
  ASSERT_TRUE(UIManager::root);
  EXPECT_EQ(UIManager::root->parent(), ui.transform());
  ASSERT_TRUE(ui.loadingPage);
  // The loading page exists from the start but is hidden. Its progress bar is found by the path
  // below, so renaming those nodes breaks the lookup.
  EXPECT_FALSE(ui.loadingPage->ownShown());
  ASSERT_NE(ui.loadingPage->transform()->Find("bar/val"), nullptr);
  EXPECT_TRUE(ui.uiGroup);
  ASSERT_TRUE(ui.btnGroup);
  for (UIType page : {UIType::BattlePage, UIType::MapPage, UIType::RolePage, UIType::GamePlay})
    EXPECT_NE(ui.BottomToggle(page), nullptr);
  // The manager shows the count page once, so that the picker wakes, binds its controls and
  // hides itself again.
  engine::SceneObject* countPage = UIManager::root->Find("countPage")->sceneObject();
  ASSERT_TRUE(CountPage::instance);
  EXPECT_EQ(CountPage::instance->sceneObject(), countPage);
  EXPECT_FALSE(countPage->ownShown());
  EXPECT_NE(UIManager::root->Find("question"), nullptr);
  EXPECT_TRUE(UIManager::taskHelper);
  EXPECT_NE(ui.GetComponent<engine::SoundPlayer>(), nullptr);
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(PageTable, RegistrationReplacesAndGetUIFollowsTheLiveEntry) {
  PageHarness h;
  // Asking for a page that was never registered gives null; unlike OpenPanel it is not tried here
  // for an error.
  EXPECT_EQ(UIManager::GetUI<PageMark>(UIType::BattlePage), nullptr);
  engine::SceneObject* first = NewPage("first");
  engine::SceneObject* second = NewPage("second");
  // The last argument is the fade flag: false leaves the page shown, true hides it until
  // OpenPanel.
  UIManager::SetUI(first, UIType::BattlePage, false);
  // Takes over the entry of the first page. The first object itself is neither hidden nor
  // destroyed, which is why it is still noticed below.
  UIManager::SetUI(second, UIType::BattlePage, true);
  EXPECT_EQ(UIManager::GetUI<PageMark>(UIType::BattlePage), second->GetComponent<PageMark>());
  EXPECT_FALSE(second->ownShown()) << "fade hides the page";
  // Notices are gathered over a frame, so one has to pass before PagesShown is read. The second
  // page is hidden by then and is not in the list.
  h.Frames(1);
  // The top bar of ROOT registered itself, shown, as the interface root was built.
  const std::string topBar =
      "国庆福利 充值 [holiday: Canvas/ROOT/stateUI/topBar/holiday] [charge: Canvas/ROOT/stateUI/topBar/charge]";
  EXPECT_EQ(h.PagesShown(), (std::vector<std::string>{topBar, "first"}));

  UIManager::OpenPanel(UIType::BattlePage);
  EXPECT_TRUE(second->ownShown());
  UIManager::OpenPanel(UIType::BattlePage);  // already shown: unchanged, no second notice
  h.Frames(1);
  EXPECT_EQ(h.PagesShown(), (std::vector<std::string>{topBar, "first", "second"}));
  UIManager::ClosePanel(UIType::BattlePage);
  EXPECT_FALSE(second->ownShown());

  // The table must not hand out a destroyed page: once the frame has passed, the entry reads as
  // null although nobody removed it.
  engine::Destroy(second);
  h.Frames(1);
  EXPECT_EQ(UIManager::GetUI<PageMark>(UIType::BattlePage), nullptr);
  // Three types without a registration and one whose page was destroyed behave alike: one error
  // for opening and one for closing, so two per round, and no crash.
  for (UIType never : {UIType::GameShop, UIType::OptionPage, UIType::GM, UIType::BattlePage}) {
    // Without clearing, the errors of the earlier types would add to the count of 2.
    h.ClearLogs();
    UIManager::OpenPanel(never);
    UIManager::ClosePanel(never);
    EXPECT_EQ(h.LogTexts(engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "ui not found "));
  }
}

// A page is noticed once the player sees it: made under the loading page, when that page goes;
// hidden again before it was seen (a tab of a window hidden as it is made), not at all.
TEST(PageTable, APageIsNoticedOnceThePlayerSeesIt) {
  PageHarness h;
  h.Frames(1);
  // The interface root has already noticed its top bar, so the checks compare only what was added
  // after this point.
  const size_t before = h.PagesShown().size();
  auto since = [&] {
    const std::vector<std::string> pages = h.PagesShown();
    return std::vector<std::string>(pages.begin() + static_cast<long>(before), pages.end());
  };
  // With the loading page up, a shown page is not yet visible to the player, and its notice has to
  // wait.
  engine::SceneObject* loading = h.ui().loadingPage.get();
  loading->SetShown(true);
  engine::SceneObject* battle = NewPage("battle");
  engine::SceneObject* bag = NewPage("bag");
  UIManager::SetUI(battle, UIType::BattlePage, false);
  UIManager::SetUI(bag, UIType::RolePackage, false);
  // Shown on registration and hidden before a frame has passed: the waiting notice must be
  // dropped, not just delayed until the loading page goes.
  bag->SetShown(false);
  h.Frames(3);
  EXPECT_EQ(since(), std::vector<std::string>{}) << "under the loading page";

  loading->SetShown(false);
  h.Frames(1);
  EXPECT_EQ(since(), std::vector<std::string>{"battle"});
  h.Frames(3);
  // The earlier registration must leave nothing behind: after this opening the bag appears once in
  // the list, not twice.
  UIManager::OpenPanel(UIType::RolePackage);
  h.Frames(1);
  EXPECT_EQ(since(), (std::vector<std::string>{"battle", "bag"}));
}

// A page's notice reads what the page shows: its title, else its first texts (short, on one
// line), the selected tab of a tab bar, and the controls by their names; a list once, for
// "pick"; controls not shown, switched off, of a name taken or of no single word left out.
TEST(PageTable, APageNoticeReadsTheTitleTheSelectedTabAndTheControls) {
  PageHarness h;
  engine::SceneObject* page = NewPage("shop");
  auto child = [](engine::SceneObject* parent, const std::string& name) {
    engine::SceneObject* go = engine::SceneObject::CreateUI(name);
    go->transform()->AttachTo(parent->transform(), false);
    return go;
  };
  auto text = [&](engine::SceneObject* parent, const std::string& name, const std::string& value) {
    auto* t = child(parent, name)->AddComponent<engine::Text>();
    t->text = value;
    return t;
  };
  auto button = [&](engine::SceneObject* parent, const std::string& name) {
    engine::SceneObject* go = child(parent, name);
    go->AddComponent<engine::Button>();
    return go;
  };
  engine::SceneObject* title = text(page, "Title", "<color=yellow>商店</color>")->sceneObject();
  // The line break and the two spaces after it become a single space in the notice, so that it
  // stays on one line.
  text(page, "tip", "每日\n  刷新");
  // Twenty-six characters; the notice keeps the first twenty-four and ends them with an ellipsis.
  text(page, "long", "一二三四五六七八九十一二三四五六七八九十一二三四五六");
  // The object is shown but its text component is switched off, so the text must not be read.
  text(page, "hint", "不显示")->SetEnabled(false);
  engine::SceneObject* tabs = child(page, "tabs");
  auto* group = tabs->AddComponent<engine::TabGroup>();
  std::vector<engine::Toggle*> toggles;
  for (const char* label : {"全部", "装备", "药品"}) {
    engine::SceneObject* tab = child(tabs, "tab");
    toggles.push_back(tab->AddComponent<engine::Toggle>());
    // Switched off without telling listeners, before joining the group, so that no tab is selected
    // until the test turns one on.
    toggles.back()->SetTurnedOnQuietly(false);
    toggles.back()->SetGroup(group);
    text(tab, "Text", label);
  }
  const std::string at = page->Path();
  button(page, "close");
  // This nested button comes before its namesake on the page itself, so it keeps the name "buy"
  // and the later one is left out.
  button(child(page, "panel"), "buy");
  button(page, "buy");                                              // a name taken
  button(page, "two words");                                        // no single word
  button(page, "off")->GetComponent<engine::Button>()->SetEnabled(false);  // switched off
  button(page, "gone")->SetShown(false);
  child(page, "search")->AddComponent<engine::TextInput>();
  engine::SceneObject* list = child(page, "list");
  // The rows hang under the content node. The notice gives the list's name but the path of this
  // node, because that is where a row is picked from.
  engine::SceneObject* content = child(child(list, "Viewport"), "Content");
  list->AddComponent<engine::ScrollView>()->content = dynamic_cast<engine::RectNode*>(content->transform());
  // Two rows that are buttons with texts of their own: neither may show up as a control, as the
  // list stands for them with one entry.
  for (int i = 0; i < 2; ++i) text(button(content, "row"), "name", "行");
  h.Frames(1);
  // The notice names the selected tab by the label text below the toggle, which gives "tab 装备".
  toggles[1]->SetTurnedOn(true);

  const std::string controls = " [tabs: " + at + "/tabs] [close: " + at + "/close] [buy: " + at + "/panel/buy] [search: " +
                               at + "/search] [list: " + at + "/list/Viewport/Content]";
  const engine::NoticeText first = PageNotice::Line(*page);
  EXPECT_EQ(first.text, "商店 tab 装备" + controls);
  // The same controls as data, in the order in which the line prints them; the line and the list
  // have to stay in step.
  const std::vector<std::pair<std::string, std::string>> named = {{"tabs", at + "/tabs"},
                                                                  {"close", at + "/close"},
                                                                  {"buy", at + "/panel/buy"},
                                                                  {"search", at + "/search"},
                                                                  {"list", at + "/list/Viewport/Content"}};
  EXPECT_EQ(first.controls, named);
  // Without a visible title the first two texts of the page take its place. The tab part and the
  // controls do not change.
  title->SetShown(false);
  EXPECT_EQ(PageNotice::Line(*page).text, "每日 刷新 一二三四五六七八九十一二三四五六七八九十一二三四… tab 装备" + controls);
  EXPECT_EQ(PageNotice::Line(*NewPage("blank")).text, "blank") << "a page that shows nothing, by its name";
}

// A page asked for by its own showing and by the manager gets one notice, read once showing it
// has run through all of it (a part that fills its text as it is shown counts).
struct FillsItsText : engine::BehaviourComponent {
  // Writes the text only when the object is shown, so a notice read before this has run would miss
  // it.
  void OnActivate() override { sceneObject()->GetComponent<engine::Text>()->text = "已刷新"; }
};
struct TellsItsShowing : engine::BehaviourComponent {
  // Asks for a notice of its own, in addition to the one that OpenPanel asks for. The two requests
  // must end in one notice.
  void OnActivate() override { UIManager::PostPageShown(sceneObject()); }
};

TEST(PageTable, APageIsNoticedOncePerOpeningWithWhatItShowsThen) {
  PageHarness h;
  h.Frames(1);
  // Forgets the top bar and whatever else was shown while the interface was built, so the lists
  // below can be compared whole.
  h.ClearSeen();
  engine::SceneObject* page = NewPage("page");
  page->AddComponent<TellsItsShowing>();
  engine::SceneObject* part = engine::SceneObject::CreateUI("part");
  part->transform()->AttachTo(page->transform(), false);
  part->AddComponent<engine::Text>();
  part->AddComponent<FillsItsText>();
  // Registering with fade hides the page, so the OpenPanel that follows is a real showing and runs
  // both OnActivate methods.
  UIManager::SetUI(page, UIType::MapPage, true);
  UIManager::OpenPanel(UIType::MapPage);
  h.Frames(2);
  EXPECT_EQ(h.PagesShown(), std::vector<std::string>{"已刷新"});
  UIManager::ClosePanel(UIType::MapPage);
  // Closed and opened again with no frame between. This is still a new opening and earns a second
  // notice, so duplicates are dropped per opening and not per page.
  UIManager::OpenPanel(UIType::MapPage);
  h.Frames(1);
  EXPECT_EQ(h.PagesShown(), (std::vector<std::string>{"已刷新", "已刷新"}));
}

TEST(BottomBar, TogglesSwitchTheMainPagesAndCarryTheirRedDots) {
  PageHarness h;
  UIManager& ui = h.ui();
  bool mail = false;
  // The handler reads the local flag each time it is called, so later changes to mail take effect
  // without setting it again. It is unset at the end because it refers to that local.
  UIDoors::haveNotTakeMail.Set([&] { return mail; });
  std::map<UIType, engine::SceneObject*> pages;
  for (UIType type : {UIType::BattlePage, UIType::MapPage, UIType::RolePage, UIType::GamePlay}) {
    pages[type] = NewPage(std::string(UIManager::NameOf(type)));
    // Only the battle page starts out shown, in line with the bar, whose battle tab is on at the
    // start.
    UIManager::SetUI(pages[type], type, type != UIType::BattlePage);
    ui.BindBottomBar(type);
    ui.BindBottomBar(type);  // bound once
  }
  engine::Toggle* battle = ui.BottomToggle(UIType::BattlePage);
  engine::Toggle* map = ui.BottomToggle(UIType::MapPage);
  engine::Toggle* mission = ui.BottomToggle(UIType::GamePlay);

  // A new chat message marks the battle tab only while another tab is on; the same event after the
  // switch to the map does set the dot.
  EventManager::Invoke(EventManager::EType::NewChat);
  EXPECT_FALSE(RedDot(battle)) << "no red dot while the battle tab is on";
  ASSERT_TRUE(engine::EventRouter::Click(map->sceneObject()));
  EXPECT_TRUE(pages[UIType::MapPage]->ownShown());
  EXPECT_FALSE(pages[UIType::BattlePage]->ownShown());
  EventManager::Invoke(EventManager::EType::NewChat);
  EXPECT_TRUE(RedDot(battle));
  ASSERT_TRUE(engine::EventRouter::Click(battle->sceneObject()));
  EXPECT_FALSE(RedDot(battle));
  EXPECT_TRUE(pages[UIType::BattlePage]->ownShown());
  EXPECT_FALSE(pages[UIType::MapPage]->ownShown());

  // The event sets the dot by itself, although the mail handler still answers false. The next
  // switch asks the handler and clears it again.
  EventManager::Invoke(EventManager::EType::NewMail_Received);
  EXPECT_TRUE(RedDot(mission));
  ASSERT_TRUE(engine::EventRouter::Click(mission->sceneObject()));
  EXPECT_FALSE(RedDot(mission)) << "every switch sets the dot by the mail box";
  EXPECT_TRUE(pages[UIType::GamePlay]->ownShown());
  mail = true;
  // Leaving the mission tab is a switch as well: the handler now answers true, so the dot appears
  // on the tab just left.
  ASSERT_TRUE(engine::EventRouter::Click(battle->sceneObject()));
  EXPECT_TRUE(RedDot(mission));
  EXPECT_FALSE(pages[UIType::GamePlay]->ownShown());
  mail = false;
  // Asks the mail handler again without any switch of tabs. It answers false now, and the dot
  // goes.
  ui.FlashMailRedDot();
  EXPECT_FALSE(RedDot(mission));
  UIDoors::haveNotTakeMail.Unset();
}

TEST(FeatureLock, ALevelUpToTheUnlockLevelOpensTheFeatureOnce) {
  PageHarness h;
  const PlanTable::SystemUnlock* row = UIManager::GetSystemUnlockCnf(SystemType::Instance);
  ASSERT_NE(row, nullptr);
  // The levels 9, 10 and 11 below stand just under, at and above this value, and the toast text
  // contains it, so a changed table row stops the test here.
  ASSERT_EQ(row->OpenCross, 10);
  // Set before the checks are made, because CheckUnlockSystem puts the lock on at once according
  // to the current level.
  h.Role().Level = 9;
  engine::SceneObject* node = NewButton("instanceBtn");
  engine::SceneObject* other = NewButton("kept");
  // Two checks for one feature: with true the locked node is hidden, with false it stays visible
  // and only carries the lock mark. Each returns a guard to be called before the feature is used.
  std::function<bool()> guard = h.ui().CheckUnlockSystem(node->transform(), SystemType::Instance, true);
  std::function<bool()> second = h.ui().CheckUnlockSystem(other->transform(), SystemType::Instance, false);
  EXPECT_TRUE(LockShown(node));
  EXPECT_FALSE(node->ownShown()) << "lockDisable hides the node";
  EXPECT_TRUE(other->ownShown());
  // While locked, the guard refuses and tells the player why by toast. Making the two checks gave
  // no toast, so this is the first.
  EXPECT_FALSE(guard());
  ASSERT_EQ(h.Toasts().size(), 1u);
  EXPECT_EQ(h.Toasts()[0].text, "等级到达10级后解锁多人副本");
  EXPECT_EQ(h.Toasts()[0].colour, ExtentOfTips::red);

  h.SetLevel(9);
  EXPECT_EQ(h.Toasts().size(), 1u);
  h.SetLevel(10);
  EXPECT_FALSE(LockShown(node));
  EXPECT_TRUE(node->ownShown());
  // One refusal from the guard plus one opening toast for each of the two checks on the same
  // feature makes three.
  ASSERT_EQ(h.Toasts().size(), 3u) << "one toast per check";
  EXPECT_EQ(h.Toasts()[1].text, "多人副本已解锁");
  EXPECT_EQ(h.Toasts()[1].colour, (engine::Color{1, 235.0f / 255, 4.0f / 255, 1}));
  // The checks have done their work at level 10; a further level must not announce the feature
  // again.
  h.SetLevel(11);
  EXPECT_EQ(h.Toasts().size(), 3u);
  // An open guard answers true silently, as the count after both calls shows.
  EXPECT_TRUE(guard());
  EXPECT_TRUE(second());
  EXPECT_EQ(h.Toasts().size(), 3u);
}

TEST(FeatureLock, OpenFeaturesDestroyedNodesAndANewRoleRecord) {
  PageHarness h;
  h.Role().Level = 40;
  engine::SceneObject* open = NewButton("open");
  // The level is enough from the start, so although lockDisable is true the node is neither locked
  // nor hidden, and the guard lets the caller through.
  EXPECT_TRUE(h.ui().CheckUnlockSystem(open->transform(), SystemType::Chat, true)());
  EXPECT_FALSE(LockShown(open));
  EXPECT_TRUE(open->ownShown());

  h.Role().Level = 1;
  engine::SceneObject* gone = NewButton("gone");
  std::function<bool()> guard = h.ui().CheckUnlockSystem(gone->transform(), SystemType::Chat, false);
  // The check still knows the node when the level rises. It has to notice that the node is gone,
  // or the unlock would touch a destroyed object.
  engine::Destroy(gone);
  h.Frames(1);
  h.SetLevel(30);
  h.SetLevel(31);
  EXPECT_TRUE(h.Toasts().empty()) << "a destroyed node is skipped";
  // The guard depends on the role's level and not on the node, so it can still be called after the
  // node was destroyed.
  EXPECT_TRUE(guard());

  // A later login replaces the role record; the checks read the new one.
  h.Role().Level = 1;
  engine::SceneObject* node = NewButton("node");
  guard = h.ui().CheckUnlockSystem(node->transform(), SystemType::DigMine, false);
  // A separate object, while the old record stays at level 1. A check that kept hold of the record
  // it first saw would remain locked.
  auto relogged = std::make_shared<LogicSer::AccountInfo>();
  relogged->Level = 30;
  // The handler holds the new record by value, as a shared pointer, so the record lives as long as
  // the handler is set.
  UIDoors::roleInfo.Set([relogged] { return relogged; });
  EventManager::Invoke(EventManager::EType::LevelUp);
  EXPECT_FALSE(LockShown(node));
  EXPECT_TRUE(guard());
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(QuitQuestion, HoldingTheBackKeyAsksAtMostOncePerWallClockSecond) {
  PageHarness h;
  std::vector<int64_t> askedAt;
  // Takes the wall-clock time of each question as it is posted, since the limit is counted in that
  // clock's seconds and not in frames.
  const int id = engine::Notices::Subscribe([&](const engine::Notice& n) {
    if (n.kind == engine::Notices::kQuestion) askedAt.push_back(h.wallClock().UnixMillis());
  });
  engine::Input::HoldKey(engine::InputKey::Escape);
  h.Step(2500);
  engine::Input::ReleaseKey(engine::InputKey::Escape);
  h.Step(100);
  engine::Notices::Unsubscribe(id);
  ASSERT_GE(askedAt.size(), 2u);
  ASSERT_LE(askedAt.size(), 3u);
  std::set<int64_t> seconds;
  // Adding 500 before the division rounds to the nearest second: 1499 gives 1 and 1500 gives 2.
  // The insert fails if a question already fell into that second.
  for (int64_t ms : askedAt) EXPECT_TRUE(seconds.insert((ms + 500) / 1000).second) << "twice within one second";
  EXPECT_EQ(h.Questions().front(), "大侠真的不再玩会儿了嘛?\n");
  while (h.OpenWindowCount() > 1) ASSERT_TRUE(h.PressNo());
  // The loop answers No until one question is left open, and none of those refusals may request
  // the quit.
  EXPECT_FALSE(h.QuitRequested());
  h.Role().MonthCardUser = true;
  // Moves the clock into another second; otherwise the limit of one question per second could
  // swallow the next press.
  h.wallClock().AdvanceMillis(1000);
  h.Back();
  h.Step(40);
  // The month card line follows the line break that ends the plain question, so the question
  // itself is the same for both kinds of player.
  EXPECT_EQ(h.Questions().back(), "大侠真的不再玩会儿了嘛?\n您是月卡用户");
  ASSERT_TRUE(h.PressYes());
  EXPECT_TRUE(h.QuitRequested());
}

TEST(Console, ThePresenterPrintsWhatThePlayerNotices) {
  PageHarness h;
  std::ostringstream out, log;
  // Has to exist before the first notice of the test, as it prints notices when they are posted.
  // It writes into a string here, which is then searched.
  engine::ConsolePresenter presenter(out, log);
  engine::SceneObject* battle = NewPage("battle");
  engine::SceneObject* title = engine::SceneObject::CreateUI("title");
  title->transform()->AttachTo(battle->transform(), false);
  title->AddComponent<engine::Text>()->text = "新手村";
  UIManager::SetUI(battle, UIType::BattlePage, true);
  UIManager::OpenPanel(UIType::BattlePage);
  h.Frames(1);
  ExtentOfTips::Fly("<color=red>金币不足</color>");
  ExtentOfTips::Alert("网络异常", nullptr, false);
  // Read while the alert is on top; the question opened below takes that place, and TopWindow
  // would then give another window.
  const std::string alertPath = h.TopWindow()->sceneObject()->Path();
  int yes = 0;
  ExtentOfTips::Confirm("确定吗?", [&] { ++yes; }, nullptr);
  const std::string questionPath = h.TopWindow()->sceneObject()->Path();
  // The text is searched for single lines and not compared whole, so other notices may stand
  // between them.
  const std::string text = out.str();
  EXPECT_NE(text.find("[page] 新手村\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[toast] 金币不足\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[alert] 网络异常 [confirm: " + alertPath + "/window/confirmBtn]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[question] 确定吗? [yes: " + questionPath + "/window/yesBtn] [no: " + questionPath +
                      "/window/noBtn]\n"),
            std::string::npos)
      << text;
  // Sends back the path that the question line printed for its Yes button, which shows that a
  // printed path works as the target of a click command.
  presenter.Execute("click " + questionPath + "/window/yesBtn");
  h.Step(100);
  EXPECT_EQ(yes, 1);
}

}  // namespace

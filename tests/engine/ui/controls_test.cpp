#include <sstream>

#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/text_input.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::EventRouter;

namespace {

TEST_F(UiTest, AClickReachesOnlyAButtonThatReacts) {
  auto* page = Control<engine::Button>("page");
  auto* ok = Control<engine::Button>("ok", page->sceneObject());
  int pageClicks = 0, okClicks = 0;
  page->tapped.AddListener([&] { ++pageClicks; });
  ok->tapped.AddListener([&] { ++okClicks; });
  ok->tapped.AddListener([] { throw std::runtime_error("page handler bug"); });
  ok->tapped.AddListener([&] { ++okClicks; });

  EXPECT_TRUE(h_.Click("Canvas/page/ok"));
  EXPECT_EQ(okClicks, 2);  // the throwing listener is logged, the others run
  EXPECT_EQ(engine::ControlBase::selectedObject(), ok->sceneObject());
  EXPECT_TRUE(h_.Logged(engine::LogLevel::Exception, "page handler bug") ||
              h_.Logged(engine::LogLevel::Error, "page handler bug"));

  ok->SetAcceptsInput(false);
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(pageClicks, 0);  // a button that accepts no input still takes its click

  ok->SetAcceptsInput(true);
  ok->SetEnabled(false);  // a switched-off button passes the click on
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(pageClicks, 1);

  ok->SetEnabled(true);
  auto* group = ok->sceneObject()->AddComponent<engine::InteractionGroup>();
  group->acceptsInput = false;
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  group->acceptsInput = true;

  ok->tapped = engine::ActionList<>();  // a new click event drops every earlier listener
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);

  // A handler may destroy its own button, even at once; the later handlers still run.
  ok->tapped.AddListener([ok] { engine::Destroy(ok->sceneObject()); });
  ok->tapped.AddListener([&] { ++okClicks; });
  h_.Click("Canvas/page/ok");
  h_.Frames(1);
  EXPECT_EQ(okClicks, 3);
  EXPECT_EQ(engine::SceneObject::FindByPath("Canvas/page/ok"), nullptr);
  auto* now = Control<engine::Button>("now");
  now->tapped.AddListener([now] { engine::DestroyAtOnce(now->sceneObject()); });
  now->tapped.AddListener([&] { ++okClicks; });
  now->tapped.Invoke();
  EXPECT_EQ(okClicks, 4);
}

TEST_F(UiTest, AFullScreenBlockerAboveStopsClicksBelowIt) {
  auto* ok = Control<engine::Button>("ok");
  int clicks = 0;
  ok->tapped.AddListener([&] { ++clicks; });
  auto* below = Blocker("background");
  below->transform()->MoveToFirst();  // drawn under the button: no effect
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 1);

  auto* mask = Blocker("mask");
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 1);
  mask->GetComponent<engine::Image>()->pointerTarget = false;
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 2);
  mask->GetComponent<engine::Image>()->pointerTarget = true;
  mask->SetShown(false);
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 3);

  // A blocker earlier in the tree still covers the button when its canvas sorts higher.
  mask->SetShown(true);
  mask->transform()->MoveToFirst();
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 4);
  auto* c = mask->AddComponent<engine::Canvas>();
  c->overrideSorting = true;
  c->drawOrder = 5;
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 4);
  // Controls inside the blocker itself are not covered by it.
  auto* yes = Control<engine::Button>("yes", mask);
  int yesClicks = 0;
  yes->tapped.AddListener([&] { ++yesClicks; });
  h_.Click("Canvas/mask/yes");
  EXPECT_EQ(yesClicks, 1);
}

TEST_F(UiTest, ATabGroupKeepsOneOn) {
  auto* groupObject = engine::SceneObject::CreateUI("tabs");
  groupObject->transform()->AttachTo(canvas_->transform(), false);
  auto* group = groupObject->AddComponent<engine::TabGroup>();
  std::vector<engine::Toggle*> tabs;
  std::vector<std::string> changes;
  for (const char* name : {"a", "b", "c"}) {
    auto* t = Control<engine::Toggle>(name, groupObject);
    t->SetTurnedOnQuietly(false);
    t->SetGroup(group);
    t->valueChanged.AddListener([&changes, name](bool on) { changes.push_back(std::string(name) + (on ? "+" : "-")); });
    tabs.push_back(t);
  }
  h_.Frames(1);
  ASSERT_EQ(group->TogglesOn(), std::vector<engine::Toggle*>{tabs[0]});  // one switched on at start

  h_.Click("Canvas/tabs/b");
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}));
  h_.Click("Canvas/tabs/b");  // the last one on stays on, and nothing is raised
  tabs[1]->SetTurnedOn(false);
  EXPECT_TRUE(tabs[1]->turnedOn());
  EXPECT_EQ(changes.size(), 3u);

  tabs[2]->SetTurnedOn(true);
  EXPECT_EQ(group->TogglesOn(), std::vector<engine::Toggle*>{tabs[2]});
  group->allowAllOff = true;
  h_.Click("Canvas/tabs/c");
  EXPECT_FALSE(group->AnyOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "b-", "c+", "c-"}));
}

// A toggle shows its check mark by switching the mark's image on: the tree writes each toggle's
// state and leaves out the marks switched off, so the selected tab reads at once; a graphic
// switched off that still holds what is drawn is marked hidden, and a text switched off is not
// read.
TEST_F(UiTest, TheTreeShowsWhichTabIsOnAndLeavesOutWhatIsNotDrawn) {
  auto* groupObject = engine::SceneObject::CreateUI("tabs");
  groupObject->transform()->AttachTo(canvas_->transform(), false);
  auto* group = groupObject->AddComponent<engine::TabGroup>();
  auto picture = [](const char* name, engine::SceneObject* parent) {
    auto* go = engine::SceneObject::CreateUI(name);
    go->transform()->AttachTo(parent->transform(), false);
    return go->AddComponent<engine::Image>();
  };
  for (const char* name : {"a", "b"}) {
    auto* tab = Control<engine::Toggle>(name, groupObject);
    tab->graphic = picture("on", tab->sceneObject());
    tab->SetTurnedOnQuietly(false);
    tab->SetGroup(group);
  }
  picture("glow", engine::SceneObject::FindByPath("Canvas/tabs/b/on", true));
  auto* hint = Control<engine::Text>("hint", groupObject);
  hint->text = "未选";
  hint->SetEnabled(false);
  h_.Frames(1);  // the group turns its first tab on
  EXPECT_EQ(engine::ConsolePresenter::Tree("Canvas/tabs"), "tabs\n  a toggle on\n    on\n  b toggle off\n    on hidden\n      glow\n  hint\n");
  h_.Click("Canvas/tabs/b");
  EXPECT_EQ(engine::ConsolePresenter::Tree("Canvas/tabs"), "tabs\n  a toggle off\n  b toggle on\n    on\n      glow\n  hint\n");
  hint->SetEnabled(true);
  EXPECT_NE(engine::ConsolePresenter::Tree("Canvas/tabs").find("  hint \"未选\"\n"), std::string::npos);
}

// A row copied from another (a list's or a tab bar's first row) refers to its own parts: its
// toggle switches its own check mark within the bar's group, its field shows its own text; a
// copied bar's toggles make up the copied group.
TEST_F(UiTest, ACopiedRowRefersToItsOwnParts) {
  auto* bar = engine::SceneObject::CreateUI("bar");
  bar->transform()->AttachTo(canvas_->transform(), false);
  auto* group = bar->AddComponent<engine::TabGroup>();
  auto* first = Control<engine::Toggle>("tab", bar);
  auto* mark = engine::SceneObject::CreateUI("on");
  mark->transform()->AttachTo(first->transform(), false);
  first->graphic = mark->AddComponent<engine::Image>();
  first->SetGroup(group);
  auto* field = Control<engine::TextInput>("field", first->sceneObject());
  field->shownText = Control<engine::Text>("Text", field->sceneObject());
  h_.Frames(1);

  engine::SceneObject* row = engine::Instantiate(first->sceneObject(), bar->transform());
  auto* copied = row->GetComponent<engine::Toggle>();
  auto* copiedMark = row->transform()->Find("on")->sceneObject()->GetComponent<engine::Image>();
  EXPECT_EQ(copied->graphic.get(), copiedMark);
  EXPECT_EQ(copied->group(), group);
  copied->SetTurnedOn(true);
  EXPECT_FALSE(first->turnedOn());
  EXPECT_TRUE(copiedMark->enabled());
  EXPECT_FALSE(first->graphic->enabled());
  h_.Type("Canvas/bar/tab#2/field", "二");
  EXPECT_EQ(row->transform()->Find("field/Text")->sceneObject()->GetComponent<engine::Text>()->text, "二");
  EXPECT_EQ(field->shownText->text, "");

  engine::SceneObject* barCopy = engine::Instantiate(bar, canvas_->transform());
  auto* groupCopy = barCopy->GetComponent<engine::TabGroup>();
  EXPECT_EQ(groupCopy->toggles().size(), 2u);
  for (engine::Transform* t : barCopy->transform()->children())
    EXPECT_EQ(t->sceneObject()->GetComponent<engine::Toggle>()->group(), groupCopy);
  EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(UiTest, ATextInputHonoursItsLimitAndInputKind) {
  using CT = engine::TextInput::InputKind;
  struct Case {
    CT type;
    int limit;
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {CT::Standard, 4, "你好世界呀", "你好世界"},
      {CT::Standard, 4, "ab😀c", "ab😀"},  // outside the basic plane: two units
      {CT::Standard, 3, "ab😀", "ab"},     // never split
      {CT::Standard, 0, "line\nbreak", "linebreak"},
      {CT::Integer, 0, "-12a-3", "-123"},
      {CT::Decimal, 0, "1.2.3", "1.23"},
      {CT::Alphanumeric, 0, "ab_c 1", "abc1"},
      {CT::Pin, 4, "12-345", "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* field = Control<engine::TextInput>("field");
    field->SetInputKind(c.type);
    field->SetCharacterLimit(c.limit);
    std::vector<std::string> changed, ended;
    field->valueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field->onEditEnded.AddListener([&](const std::string& s) { ended.push_back(s); });
    ASSERT_TRUE(EventRouter::Type(field->sceneObject(), c.typed));
    EXPECT_EQ(field->text(), c.kept);
    EXPECT_EQ(changed, std::vector<std::string>{c.kept});
    EXPECT_EQ(ended, std::vector<std::string>{c.kept});
    EXPECT_LE(engine::TextInput::Utf16Length(field->text()), c.limit > 0 ? c.limit : 1000);
    field->SetText(c.kept);  // the same text raises nothing
    EXPECT_EQ(changed.size(), 1u);
    engine::DestroyAtOnce(field->sceneObject());
  }
}

TEST_F(UiTest, APasswordFieldShowsStarsAndAPlaceholderWhileEmpty) {
  auto* field = Control<engine::TextInput>("pwd");
  auto* shown = Control<engine::Text>("Text", field->sceneObject());
  auto* hint = Control<engine::Text>("Placeholder", field->sceneObject());
  field->shownText = shown;
  field->placeholder = hint;
  field->SetInputKind(engine::TextInput::InputKind::Password);
  h_.Frames(1);
  EXPECT_TRUE(hint->enabled());
  h_.Type("Canvas/pwd", "密码ab");
  EXPECT_EQ(field->text(), "密码ab");
  EXPECT_EQ(shown->text, "****");
  EXPECT_FALSE(hint->enabled());
  field->readOnly = true;
  h_.Type("Canvas/pwd", "x");
  EXPECT_EQ(field->text(), "密码ab");
}

TEST_F(UiTest, ASliderSetToItsOwnValueRaisesNothing) {
  auto* slider = Control<engine::Slider>("volume");
  std::vector<float> seen;
  slider->valueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(7);  // clamped to the maximum
  slider->SetValue(1);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));

  auto* rt = dynamic_cast<engine::RectNode*>(slider->transform());
  rt->rectSize = {200, 20};
  EventRouter::Drag(slider->sceneObject(), {-50, 0});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  slider->SetMaxValue(10);
  slider->SetIntegersOnly(true);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(seen.back(), 3.0f);
}

TEST_F(UiTest, ADropdownOpensChoosesAndShowsTheChoice) {
  auto* d = Control<engine::Dropdown>("quality");
  auto* caption = Control<engine::Text>("Label", d->sceneObject());
  d->captionText = caption;
  d->AddOptions({"低", "中", "高"});
  std::vector<int> seen;
  d->valueChanged.AddListener([&](int v) { seen.push_back(v); });
  EXPECT_EQ(caption->text, "低");
  d->ChooseOption(2);  // closed: nothing to choose from
  EXPECT_EQ(d->value(), 0);
  h_.Click("Canvas/quality");
  EXPECT_TRUE(d->expanded());
  d->ChooseOption(2);
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(caption->text, "高");
  d->SetValue(9);  // clamped: already the last
  d->SetValue(0);
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(UiTest, AScrollViewMovesItsContentAndReportsOncePerFrame) {
  auto* view = Control<engine::ScrollView>("list");
  auto* viewRect = dynamic_cast<engine::RectNode*>(view->transform());
  viewRect->rectSize = {100, 600};
  auto* contentObject = engine::SceneObject::CreateUI("content");
  contentObject->transform()->AttachTo(view->transform(), false);
  auto* content = dynamic_cast<engine::RectNode*>(contentObject->transform());
  content->pivot = {0.5f, 1};
  content->rectSize = {100, 1600};
  content->positionInParent = {0, 300, 0};  // top edge on the view's top edge
  view->content = content;
  view->horizontal = false;
  auto* bar = Control<engine::ScrollTrack>("bar");
  view->SetVerticalScrollTrack(bar);
  std::vector<float> seen;
  view->valueChanged.AddListener([&](engine::Vector2 p) { seen.push_back(p.y); });
  h_.Frames(1);

  EXPECT_FLOAT_EQ(view->verticalScrollPosition(), 1.0f);  // at the top
  EXPECT_FLOAT_EQ(bar->size(), 600.0f / 1600.0f);
  view->SetVerticalScrollPosition(0);
  EXPECT_FLOAT_EQ(content->positionInParent.y, 1300.0f);
  view->SetVerticalScrollPosition(0.5f);
  EXPECT_TRUE(seen.empty());  // reported in the frame's AfterUpdate
  h_.Frames(1);
  EXPECT_EQ(seen, std::vector<float>{0.5f});
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  h_.Frames(1);
  EXPECT_EQ(seen.size(), 1u);

  EventRouter::Drag(contentObject, {30, 100});  // drags reach the view through its content
  EXPECT_FLOAT_EQ(content->positionInParent.x, 0.0f);
  EXPECT_FLOAT_EQ(content->positionInParent.y, 900.0f);
  bar->SetValue(1);  // the scrollbar scrolls the view
  EXPECT_FLOAT_EQ(view->verticalScrollPosition(), 1.0f);
}

TEST_F(UiTest, AScrollViewKeepsItsContentWithinItsEndsByItsEdgeRule) {
  using MT = engine::ScrollView::EdgeRule;
  struct Case {
    MT type;
    float afterDrag;  // content y after a drag of 2000 past the bottom end
  } cases[] = {{MT::Hold, 1300}, {MT::SpringBack, 1300}, {MT::Free, 2300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* view = Control<engine::ScrollView>("list");
    dynamic_cast<engine::RectNode*>(view->transform())->rectSize = {100, 600};
    auto* contentObject = engine::SceneObject::CreateUI("content");
    contentObject->transform()->AttachTo(view->transform(), false);
    auto* content = dynamic_cast<engine::RectNode*>(contentObject->transform());
    content->pivot = {0.5f, 1};
    content->rectSize = {100, 1600};
    content->positionInParent = {0, 300, 0};
    view->content = content;
    view->edgeRule = c.type;
    EventRouter::Drag(contentObject, {0, 2000});
    EXPECT_FLOAT_EQ(content->positionInParent.y, c.afterDrag);
    engine::DestroyAtOnce(view->sceneObject());
  }
}

TEST_F(UiTest, PointerCallbacksTakeEveryPointerKind) {
  auto* parent = Control<engine::Button>("plus");
  int parentClicks = 0;
  parent->tapped.AddListener([&] { ++parentClicks; });
  auto* trigger = parent->sceneObject()->AddComponent<engine::PointerCallbacks>();
  std::vector<std::string> seen;
  for (auto kind : {engine::PointerKind::TouchDown, engine::PointerKind::TouchUp}) {
    engine::PointerCallbacks::Entry e;
    e.pointerKind = kind;
    e.callback.AddListener([&seen, kind](engine::PointerEvent&) {
      seen.push_back(kind == engine::PointerKind::TouchDown ? "down" : "up");
    });
    trigger->triggers.push_back(std::move(e));
  }
  h_.Click("Canvas/plus");  // the button on the same object takes the click too
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(parentClicks, 1);

  auto* child = Control<engine::PointerCallbacks>("icon", parent->sceneObject());
  h_.Click("Canvas/plus/icon");  // a trigger without a click entry still keeps the click
  EXPECT_EQ(parentClicks, 1);
  EXPECT_EQ(child->CountOf(engine::PointerKind::Tap), 0);
}

TEST_F(UiTest, PointerCallbacksTakeADrop) {
  auto* cell = Control<engine::PointerCallbacks>("cell");
  auto* slot = Control<engine::PointerCallbacks>("slot");
  engine::PointerCallbacks::Entry e;
  e.pointerKind = engine::PointerKind::Drop;
  engine::SceneObject* from = nullptr;
  e.callback.AddListener([&from](engine::PointerEvent& d) { from = d.dragTaker; });
  slot->triggers.push_back(std::move(e));
  EXPECT_TRUE(EventRouter::DragAndDrop(cell->sceneObject(), slot->sceneObject(), {10, 0}));
  EXPECT_EQ(from, cell->sceneObject());
}

}  // namespace

// A console tap or typing lands where a finger would: on a control covered by a mask or a window
// drawn over it, the console says what covers it and the control is not pressed or typed into.
TEST_F(UiTest, ConsoleTapsOnACoveredControlAreBlocked) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  auto* ok = Control<engine::Button>("ok");
  auto* list = engine::SceneObject::CreateUI("list");
  list->transform()->AttachTo(canvas_->transform(), false);
  auto* row = Control<engine::Button>("row", list);
  auto* field = Control<engine::TextInput>("field");
  int clicks = 0, picks = 0;
  ok->tapped.AddListener([&] { ++clicks; });
  row->tapped.AddListener([&] { ++picks; });
  auto* mask = Blocker("mask");

  presenter.Execute("click Canvas/ok");
  presenter.Execute("pick Canvas/list 1");
  presenter.Execute("type Canvas/field 张三");
  EXPECT_EQ(out.str(), "blocked by Canvas/mask\nblocked by Canvas/mask\nblocked by Canvas/mask\n");
  EXPECT_EQ(clicks + picks, 0);
  EXPECT_EQ(field->text(), "");
  out.str("");
  mask->GetComponent<engine::Image>()->pointerTarget = false;  // a picture the touch goes through
  for (const char* line : {"click Canvas/ok", "pick Canvas/list 1"}) {
    presenter.Execute(line);
    h_.Frames(8);  // held a frame, then the finger's rest
  }
  presenter.Execute("type Canvas/field 张三");
  EXPECT_EQ(out.str(), "clicked\npicked row\ntyped\n");
  EXPECT_EQ(clicks + picks, 2);
  EXPECT_EQ(field->text(), "张三");
}

// The console's "choose": the dropdown is opened by a tap and the option taken; a wrong number
// lists the options, a covered dropdown is not touched.
TEST_F(UiTest, TheConsoleChoosesADropdownOptionThroughATap) {
  std::ostringstream out, log;
  engine::ConsolePresenter presenter(out, log);
  auto* d = Control<engine::Dropdown>("quality");
  d->AddOptions({"低", "中", "高"});
  std::vector<int> seen;
  d->valueChanged.AddListener([&](int v) { seen.push_back(v); });
  Control<engine::Button>("ok");
  for (const char* wrong : {"choose Canvas/quality 4", "choose Canvas/quality 0", "choose Canvas/quality x",
                            "choose Canvas/quality"})
    presenter.Execute(wrong);
  presenter.Execute("choose Canvas/ok 1");
  presenter.Execute("choose Canvas/quality 3");
  const std::string listed = "not chosen: choose 1 to 3: 1.低 2.中 3.高\n";
  EXPECT_EQ(out.str(), listed + listed + listed + listed + "not chosen: no dropdown at Canvas/ok\nchose 高\n");
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_FALSE(d->expanded());
  out.str("");
  Blocker("mask");
  presenter.Execute("choose Canvas/quality 1");
  EXPECT_EQ(out.str(), "blocked by Canvas/mask\n");
  EXPECT_EQ(d->value(), 2);
}

// What the player cannot see: a control under an opaque image stretched over its parent and drawn
// above it, whatever that image does with the pointer.
TEST_F(UiTest, AnOpaqueImageOverAControlHidesIt) {
  auto* ok = Control<engine::Button>("ok");
  auto* page = Blocker("page");
  auto* image = page->GetComponent<engine::Image>();
  struct Case {
    const char* what;
    float alpha;
    bool pointerTarget, drawnBelow;
    float groupAlpha;  // of an interaction group on the page; 0: none
    bool hides;
  } cases[] = {
      {"an opaque page", 1, true, false, 0, true},
      {"an opaque picture the touch goes through", 1, false, false, 0, true},
      {"a dimming mask", 0.7f, true, false, 0, false},
      {"a page drawn below", 1, true, true, 0, false},
      {"a page fading in", 1, true, false, 0.5f, false},
      {"a page with a group at full alpha", 1, true, false, 1, true},
  };
  for (const Case& c : cases) {
    image->color.a = c.alpha;
    image->pointerTarget = c.pointerTarget;
    if (c.drawnBelow) page->transform()->MoveToFirst();
    else page->transform()->MoveToLast();
    if (auto* group = page->GetComponent<engine::InteractionGroup>()) engine::DestroyAtOnce(group);
    if (c.groupAlpha > 0) page->AddComponent<engine::InteractionGroup>()->alpha = c.groupAlpha;
    EXPECT_EQ(engine::InputBlocker::HiderOf(ok->sceneObject()), c.hides ? page : nullptr) << c.what;
  }
  EXPECT_EQ(engine::InputBlocker::HiderOf(page), nullptr) << "nothing over the page itself";
}

#include "engine/core/event_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::EventSystem;

namespace {

TEST_F(UiTest, AClickReachesOnlyAButtonThatReacts) {
  auto* page = Control<engine::Button>("page");
  auto* ok = Control<engine::Button>("ok", page->gameObject());
  int pageClicks = 0, okClicks = 0;
  page->onClick.AddListener([&] { ++pageClicks; });
  ok->onClick.AddListener([&] { ++okClicks; });
  ok->onClick.AddListener([] { throw std::runtime_error("page handler bug"); });
  ok->onClick.AddListener([&] { ++okClicks; });

  EXPECT_TRUE(h_.Click("Canvas/page/ok"));
  EXPECT_EQ(okClicks, 2);  // the throwing listener is logged, the others run
  EXPECT_EQ(engine::Selectable::currentSelectedGameObject(), ok->gameObject());
  EXPECT_TRUE(h_.Logged(engine::LogType::Exception, "page handler bug") ||
              h_.Logged(engine::LogType::Error, "page handler bug"));

  ok->SetInteractable(false);
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(pageClicks, 0);  // a non-interactable button still takes its click

  ok->SetInteractable(true);
  ok->SetEnabled(false);  // a switched-off button passes the click on
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(pageClicks, 1);

  ok->SetEnabled(true);
  auto* group = ok->gameObject()->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);
  group->interactable = true;

  ok->onClick = engine::UIEvent<>();  // a new click event drops every earlier listener
  h_.Click("Canvas/page/ok");
  EXPECT_EQ(okClicks, 2);

  // A handler may destroy its own button, even at once; the later handlers still run.
  ok->onClick.AddListener([ok] { engine::Destroy(ok->gameObject()); });
  ok->onClick.AddListener([&] { ++okClicks; });
  h_.Click("Canvas/page/ok");
  h_.Frames(1);
  EXPECT_EQ(okClicks, 3);
  EXPECT_EQ(engine::GameObject::FindByPath("Canvas/page/ok"), nullptr);
  auto* now = Control<engine::Button>("now");
  now->onClick.AddListener([now] { engine::DestroyImmediate(now->gameObject()); });
  now->onClick.AddListener([&] { ++okClicks; });
  now->onClick.Invoke();
  EXPECT_EQ(okClicks, 4);
}

TEST_F(UiTest, AFullScreenBlockerAboveStopsClicksBelowIt) {
  auto* ok = Control<engine::Button>("ok");
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  auto* below = Blocker("background");
  below->transform()->SetAsFirstSibling();  // drawn under the button: no effect
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 1);

  auto* mask = Blocker("mask");
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 1);
  mask->GetComponent<engine::Image>()->raycastTarget = false;
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 2);
  mask->GetComponent<engine::Image>()->raycastTarget = true;
  mask->SetActive(false);
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 3);

  // A blocker earlier in the tree still covers the button when its canvas sorts higher.
  mask->SetActive(true);
  mask->transform()->SetAsFirstSibling();
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 4);
  auto* c = mask->AddComponent<engine::Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 5;
  h_.Click("Canvas/ok");
  EXPECT_EQ(clicks, 4);
  // Controls inside the blocker itself are not covered by it.
  auto* yes = Control<engine::Button>("yes", mask);
  int yesClicks = 0;
  yes->onClick.AddListener([&] { ++yesClicks; });
  h_.Click("Canvas/mask/yes");
  EXPECT_EQ(yesClicks, 1);
}

TEST_F(UiTest, AToggleGroupKeepsOneOn) {
  auto* groupObject = engine::GameObject::CreateUI("tabs");
  groupObject->transform()->SetParent(canvas_->transform(), false);
  auto* group = groupObject->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> tabs;
  std::vector<std::string> changes;
  for (const char* name : {"a", "b", "c"}) {
    auto* t = Control<engine::Toggle>(name, groupObject);
    t->SetIsOnWithoutNotify(false);
    t->SetGroup(group);
    t->onValueChanged.AddListener([&changes, name](bool on) { changes.push_back(std::string(name) + (on ? "+" : "-")); });
    tabs.push_back(t);
  }
  h_.Frames(1);
  ASSERT_EQ(group->ActiveToggles(), std::vector<engine::Toggle*>{tabs[0]});  // one switched on at start

  h_.Click("Canvas/tabs/b");
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}));
  h_.Click("Canvas/tabs/b");  // the last one on stays on, and nothing is raised
  tabs[1]->SetIsOn(false);
  EXPECT_TRUE(tabs[1]->isOn());
  EXPECT_EQ(changes.size(), 3u);

  tabs[2]->SetIsOn(true);
  EXPECT_EQ(group->ActiveToggles(), std::vector<engine::Toggle*>{tabs[2]});
  group->allowSwitchOff = true;
  h_.Click("Canvas/tabs/c");
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "b-", "c+", "c-"}));
}

TEST_F(UiTest, AnInputFieldHonoursItsLimitAndContentType) {
  using CT = engine::InputField::ContentType;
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
      {CT::IntegerNumber, 0, "-12a-3", "-123"},
      {CT::DecimalNumber, 0, "1.2.3", "1.23"},
      {CT::Alphanumeric, 0, "ab_c 1", "abc1"},
      {CT::Pin, 4, "12-345", "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* field = Control<engine::InputField>("field");
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    ASSERT_TRUE(EventSystem::Type(field->gameObject(), c.typed));
    EXPECT_EQ(field->text(), c.kept);
    EXPECT_EQ(changed, std::vector<std::string>{c.kept});
    EXPECT_EQ(ended, std::vector<std::string>{c.kept});
    EXPECT_LE(engine::InputField::Utf16Length(field->text()), c.limit > 0 ? c.limit : 1000);
    field->SetText(c.kept);  // the same text raises nothing
    EXPECT_EQ(changed.size(), 1u);
    engine::DestroyImmediate(field->gameObject());
  }
}

TEST_F(UiTest, APasswordFieldShowsStarsAndAPlaceholderWhileEmpty) {
  auto* field = Control<engine::InputField>("pwd");
  auto* shown = Control<engine::Text>("Text", field->gameObject());
  auto* hint = Control<engine::Text>("Placeholder", field->gameObject());
  field->textComponent = shown;
  field->placeholder = hint;
  field->SetContentType(engine::InputField::ContentType::Password);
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
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(7);  // clamped to the maximum
  slider->SetValue(1);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));

  auto* rt = dynamic_cast<engine::RectTransform*>(slider->transform());
  rt->sizeDelta = {200, 20};
  EventSystem::Drag(slider->gameObject(), {-50, 0});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_EQ(seen.back(), 3.0f);
}

TEST_F(UiTest, ADropdownOpensChoosesAndShowsTheChoice) {
  auto* d = Control<engine::Dropdown>("quality");
  auto* caption = Control<engine::Text>("Label", d->gameObject());
  d->captionText = caption;
  d->AddOptions({"低", "中", "高"});
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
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
  auto* view = Control<engine::ScrollRect>("list");
  auto* viewRect = dynamic_cast<engine::RectTransform*>(view->transform());
  viewRect->sizeDelta = {100, 600};
  auto* contentObject = engine::GameObject::CreateUI("content");
  contentObject->transform()->SetParent(view->transform(), false);
  auto* content = dynamic_cast<engine::RectTransform*>(contentObject->transform());
  content->pivot = {0.5f, 1};
  content->sizeDelta = {100, 1600};
  content->localPosition = {0, 300, 0};  // top edge on the view's top edge
  view->content = content;
  view->horizontal = false;
  auto* bar = Control<engine::Scrollbar>("bar");
  view->SetVerticalScrollbar(bar);
  std::vector<float> seen;
  view->onValueChanged.AddListener([&](engine::Vector2 p) { seen.push_back(p.y); });
  h_.Frames(1);

  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1.0f);  // at the top
  EXPECT_FLOAT_EQ(bar->size(), 600.0f / 1600.0f);
  view->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->localPosition.y, 1300.0f);
  view->SetVerticalNormalizedPosition(0.5f);
  EXPECT_TRUE(seen.empty());  // reported in the frame's LateUpdate
  h_.Frames(1);
  EXPECT_EQ(seen, std::vector<float>{0.5f});
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  h_.Frames(1);
  EXPECT_EQ(seen.size(), 1u);

  EventSystem::Drag(contentObject, {30, 100});  // drags reach the view through its content
  EXPECT_FLOAT_EQ(content->localPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(content->localPosition.y, 900.0f);
  bar->SetValue(1);  // the scrollbar scrolls the view
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1.0f);
}

TEST_F(UiTest, AScrollViewKeepsItsContentWithinItsEndsByItsMovementType) {
  using MT = engine::ScrollRect::MovementType;
  struct Case {
    MT type;
    float afterDrag;  // content y after a drag of 2000 past the bottom end
  } cases[] = {{MT::Clamped, 1300}, {MT::Elastic, 1300}, {MT::Unrestricted, 2300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* view = Control<engine::ScrollRect>("list");
    dynamic_cast<engine::RectTransform*>(view->transform())->sizeDelta = {100, 600};
    auto* contentObject = engine::GameObject::CreateUI("content");
    contentObject->transform()->SetParent(view->transform(), false);
    auto* content = dynamic_cast<engine::RectTransform*>(contentObject->transform());
    content->pivot = {0.5f, 1};
    content->sizeDelta = {100, 1600};
    content->localPosition = {0, 300, 0};
    view->content = content;
    view->movementType = c.type;
    EventSystem::Drag(contentObject, {0, 2000});
    EXPECT_FLOAT_EQ(content->localPosition.y, c.afterDrag);
    engine::DestroyImmediate(view->gameObject());
  }
}

TEST_F(UiTest, AnEventTriggerTakesEveryPointerKind) {
  auto* parent = Control<engine::Button>("plus");
  int parentClicks = 0;
  parent->onClick.AddListener([&] { ++parentClicks; });
  auto* trigger = parent->gameObject()->AddComponent<engine::EventTrigger>();
  std::vector<std::string> seen;
  for (auto kind : {engine::EventTriggerType::PointerDown, engine::EventTriggerType::PointerUp}) {
    engine::EventTrigger::Entry e;
    e.eventID = kind;
    e.callback.AddListener([&seen, kind](engine::PointerEventData&) {
      seen.push_back(kind == engine::EventTriggerType::PointerDown ? "down" : "up");
    });
    trigger->triggers.push_back(std::move(e));
  }
  h_.Click("Canvas/plus");  // the button on the same object takes the click too
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(parentClicks, 1);

  auto* child = Control<engine::EventTrigger>("icon", parent->gameObject());
  h_.Click("Canvas/plus/icon");  // a trigger without a click entry still keeps the click
  EXPECT_EQ(parentClicks, 1);
  EXPECT_EQ(child->CountOf(engine::EventTriggerType::PointerClick), 0);
}

TEST_F(UiTest, AnEventTriggerTakesADrop) {
  auto* cell = Control<engine::EventTrigger>("cell");
  auto* slot = Control<engine::EventTrigger>("slot");
  engine::EventTrigger::Entry e;
  e.eventID = engine::EventTriggerType::Drop;
  engine::GameObject* from = nullptr;
  e.callback.AddListener([&from](engine::PointerEventData& d) { from = d.pointerDrag; });
  slot->triggers.push_back(std::move(e));
  EXPECT_TRUE(EventSystem::DragAndDrop(cell->gameObject(), slot->gameObject(), {10, 0}));
  EXPECT_EQ(from, cell->gameObject());
}

}  // namespace

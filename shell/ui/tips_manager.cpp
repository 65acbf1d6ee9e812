/*
 * Keeps one kind of window object and reuses it for alerts, questions, text input, item lists,
 * item pickers and blockers, and runs short floating messages beside them. A window is taken from
 * the pool or made, reset to a common state, given a kind and a new use number, and then bound to
 * its buttons. Closing it raises the use number again, hides it and puts it back in the pool.
 * Button handlers, timers and handles keep the number of their own use and do nothing once it
 * differs. Floating messages have their own pool of labels and pass through no window.
 */
#include "shell/ui/tips_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/shell_doors.h"
#include "foundation/utils.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_doors.h"
#include "tables/items/item.h"

namespace {

// A Loading window shows nothing for this long, so a wait that ends within half a second passes
// without a flash.
constexpr float kLoadingDelayMills = 500;
constexpr float kToastRise = 40;
constexpr float kToastShowSeconds = 1;
constexpr float kToastFadeSeconds = 0.2f;

// The close delay of a blocker: the end time cut to whole seconds, in milliseconds.
float CloseDelayMills(float endTime) { return std::trunc(endTime) * 1000; }

// The window while it still serves the use, else null.
TipsNode* Serving(const engine::Ref<TipsNode>& node, uint64_t use) {
  // A reference alone cannot tell a reused window from the one a handler was made for. A handler
  // from use 5 finds 6 after the close and 7 once the window is taken again, and does nothing in
  // both cases.
  TipsNode* n = node.get();
  return n && !n->isFree() && n->use() == use ? n : nullptr;
}

void Show(engine::Transform* t, bool on) {
  if (t) t->sceneObject()->SetShown(on);
}

std::string Plain(std::string_view rich) { return engine::Text::StripTags(rich); }

// " [name: path]" for each control a player can press.
engine::NoticeText Controls(std::initializer_list<std::pair<const char*, engine::Transform*>> controls) {
  engine::NoticeText out;
  for (const auto& [name, t] : controls)
    if (t) out += engine::Notices::Control(name, t->sceneObject()->Path());
  return out;
}

// The filter is the one that the slots are filled with, so the notice names the items the player
// sees. A row named Wood with count 3 and an id 77 without a row, count 1, give "Woodx3, 77x1".
std::string ItemSummary(const ItemList& items, bool (*shown)(const LogicSer::Item&)) {
  std::string out;
  for (const auto& item : items) {
    if (!item || !shown(*item)) continue;
    // By the item's name as its card shows it; an id without a row by its number.
    const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId);
    out += (out.empty() ? "" : ", ") + (row ? row->Name : std::to_string(item->ItemId)) + "x" +
           std::to_string(item->Count);
  }
  return out;
}

bool NotRemoved(const LogicSer::Item& item) { return item.ChangeType != LogicSer::ChangeType::Del; }
bool Added(const LogicSer::Item& item) { return item.ChangeType == LogicSer::ChangeType::Add; }

// The slot of the list at index: the child there, shown again, or a new copy of the item slot
// template; null (logged by the asset cache) without a template.
engine::Transform* PlaceSlot(engine::Transform* content, int index) {
  // Callers count up from 0, so an index past the last child is met when the children are used up,
  // and the copy becomes the next one.
  if (index < content->childTotal()) {
    engine::Transform* slot = content->NthChild(index);
    slot->sceneObject()->SetShown(true);
    return slot;
  }
  std::shared_ptr<engine::ObjectTemplate> slotTemplate = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* made = slotTemplate ? slotTemplate->Instantiate(content) : nullptr;
  return made ? made->transform() : nullptr;
}

// Fills the item list of one use of a window, three slots per frame; ends with the use.
engine::FrameRoutine FillItemList(engine::Ref<TipsNode> node, uint64_t use, ItemList items) {
  // The arguments are taken by value because the routine outlives the call that started it. placed
  // counts filled slots, not items, so skipped items leave no gap; seven shown items fill 3, 3 and
  // 1 slots over three frames.
  int placed = 0;
  for (const std::shared_ptr<LogicSer::Item>& item : items) {
    // Asked again for each item: the window may have been closed or given to another use during a
    // wait, and its list then belongs to someone else.
    TipsNode* window = Serving(node, use);
    if (!window) co_return;
    if (!item || !NotRemoved(*item)) continue;
    engine::Transform* slot = PlaceSlot(window->itemLayOut, placed);
    if (!slot) co_return;
    UIDoors::showItem(slot, *item, 85, 85);
    Extend::Btn(slot, [item] {
      UIDoors::openItemDialog(*item);
    }, true);
    if (++placed % 3 == 0) co_await engine::NextFrame{};
  }
}

// The mask of the last panel slide (ShellDoors::showMask), ended by ShellDoors::endMask.
TipsNode::Handle& SlideMask() {
  // Holds one handle. When a new slide overwrites it, the earlier mask is out of reach of endMask
  // and closes by its own timer; ending an empty or outdated handle does nothing.
  static TipsNode::Handle handle;
  return handle;
}

}  // namespace

// ---- TipsNode ----

TipsNode* TipsNode::Handle::node() const {
  TipsNode* n = node_.get();
  return n && !n->isFree() && n->use_ == use_ ? n : nullptr;
}

void TipsNode::Handle::EndMask() const {
  if (TipsNode* n = node()) n->EndMask();
}

TipsNode::Handle TipsNode::handle() {
  Handle h;
  h.node_ = this;
  // Begin must come first, since it changes use_; a handle taken earlier would be stale from the
  // start.
  h.use_ = use_;
  return h;
}

void TipsNode::Begin(Kind kind) {
  kind_ = kind;
  ++use_;
}

bool TipsNode::initAllNodeState(bool isLoading) {
  engine::Transform* self = transform();
  pageNode = Utils::Find<engine::Transform>(self, "window");
  msgWinNode = Utils::Find<engine::RectNode>(self, "window/msgWin");
  msgLine = Utils::Find<engine::Text>(self, "window/msgWin/port/Content/msg");
  yesBtn = Utils::Find<engine::Transform>(self, "window/yesBtn");
  noBtn = Utils::Find<engine::Transform>(self, "window/noBtn");
  confirmBtn = Utils::Find<engine::Transform>(self, "window/confirmBtn");
  itemWin = Utils::Find<engine::Transform>(self, "window/itemList");
  itemLayOut = Utils::Find<engine::Transform>(self, "window/itemList/view/con");
  inputField = Utils::Find<engine::TextInput>(self, "window/input");
  loadingNode = Utils::Find<engine::Transform>(self, "loading");
  blackMask = Utils::Find<engine::Transform>(self, "bg");
  // The parts are looked up before anything is changed, so the code after this test and the window
  // functions can use them without null checks.
  if (!pageNode || !msgWinNode || !msgLine || !yesBtn || !noBtn || !confirmBtn || !itemWin || !itemLayOut ||
      !inputField || !loadingNode || !blackMask) {
    engine::EngineLog::LogError("TipsNode: the window template \"tips/tipPage\" lacks a part; nothing shown");
    return false;
  }
  self->MoveToLast();
  msgWinNode->SetAnchorOffset(topPosition);
  msgWinNode->rectSize = msgSizeSmall;
  if (openLoadingTask) openLoadingTask->Cancel();
  if (CloseTipsTask) CloseTipsTask->Cancel();
  openLoadingTask = nullptr;
  CloseTipsTask = nullptr;
  // Only the kinds that ask for it make the dark mask clickable. The button is switched off
  // rather than removed, so that a window set up again in the same frame can bind it anew.
  if (blackMask->sceneObject()->GetComponent<engine::Button>()) Extend::Btn(blackMask, nullptr);
  // A pooled window may still hold the choice of an earlier picker; left in place, it would let
  // yes accept an item from the old list.
  checkedSlot_ = nullptr;
  selected_ = nullptr;
  Show(blackMask, true);
  sceneObject()->SetShown(true);
  Show(pageNode, !isLoading);
  Show(itemWin, false);
  Show(inputField->transform(), false);
  Show(loadingNode, false);
  return true;
}

void TipsNode::EndMask() { CloseTips(); }  // closing cancels the pending tasks

void TipsNode::CloseTips() {
  // Makes closing repeatable. Below, kind and use change first, which cuts off old handlers, and
  // the return to the pool comes last, when the timers are cancelled and the window is hidden.
  if (isFree()) return;
  kind_ = Kind::Free;
  ++use_;
  if (openLoadingTask) openLoadingTask->Cancel();
  if (CloseTipsTask) CloseTipsTask->Cancel();
  openLoadingTask = nullptr;
  CloseTipsTask = nullptr;
  sceneObject()->SetShown(false);
  if (manager) manager->ReturnNode(this);
}

// ---- TipsManager ----

TipsManager::TipsManager() { tipsPrefab = ScriptHost::ResourcesLoader::LoadPrefab("tips/tipPage"); }

TipsManager& TipsManager::GetInstance() {
  static TipsManager* manager = new TipsManager();
  const engine::Scene* scene = engine::SceneDirector::ActiveScene();
  const std::string name = scene ? scene->name() : std::string();
  // A change of scene name empties the pool, so windows of the old scene are not handed out in the
  // new one. A reload under the same name leaves the pool as it is, and getNode skips the
  // references that have died.
  if (name != manager->curScene) myNode.clear();
  manager->curScene = name;
  return *manager;
}

void TipsManager::InstallShellDoors() {
  ShellDoors::showMask.Set([](float seconds) { SlideMask() = GetInstance().Mask(seconds); });
  ShellDoors::endMask.Set([] { SlideMask().EndMask(); });
}

TipsNode* TipsManager::getNode() {
  while (!myNode.empty()) {
    engine::Ref<TipsNode> free = myNode.front();
    myNode.pop_front();
    if (TipsNode* n = free.get()) return n;  // windows of a scene that is gone are skipped
  }
  if (!tipsPrefab) tipsPrefab = ScriptHost::ResourcesLoader::LoadPrefab("tips/tipPage");
  if (!tipsPrefab) return nullptr;
  UIManager* ui = UIManager::instance.get();
  if (!ui) engine::EngineLog::LogError("TipsManager: no interface manager; the window goes to the scene's root");
  engine::SceneObject* made = tipsPrefab->Instantiate(ui ? ui->transform() : nullptr);
  if (!made) return nullptr;
  made->name = "tipPage" + std::to_string(++madeCount_);
  TipsNode* node = made->AddComponent<TipsNode>();
  node->manager = this;
  std::erase_if(made_, [](const engine::Ref<TipsNode>& r) { return !r; });
  made_.push_back(node);
  return node;
}

void TipsManager::ReturnNode(TipsNode* node) {
  if (!node) return;
  // A window listed twice would be handed to two callers, and the second would take it over while
  // the first still shows.
  for (const engine::Ref<TipsNode>& r : myNode)
    if (r.get() == node) return;  // the pool never holds one window twice
  myNode.push_back(node);
}

std::vector<TipsNode*> TipsManager::AllWindows() {
  std::vector<TipsNode*> out;
  for (const engine::Ref<TipsNode>& r : made_)
    if (TipsNode* n = r.get()) out.push_back(n);
  return out;
}

// Ordered from back to front: initAllNodeState moves each window to the end of its siblings, so
// the last opened comes last. A Loading or Mask blocker counts as open from its start, even while
// its parts are out of sight.
std::vector<TipsNode*> TipsManager::OpenWindows() {
  std::vector<TipsNode*> out;
  for (TipsNode* n : AllWindows())
    if (!n->isFree() && n->sceneObject()->shownInTree()) out.push_back(n);
  std::stable_sort(out.begin(), out.end(), [](TipsNode* a, TipsNode* b) {
    return a->transform()->IndexAmongSiblings() < b->transform()->IndexAmongSiblings();
  });
  return out;
}

// The order matters: ResetWindow first puts in the defaults, Begin then gives the new use number
// that callers read with use(), and text, position and size come on top. Null means that no window
// could be had, and the callers then show nothing and call nothing back.
TipsNode* TipsManager::TakeWindow(TipsNode::Kind kind, const std::string& text, engine::Vector2 position,
                                  engine::Vector2 size) {
  TipsNode* node = ResetWindow(false);
  if (!node) return nullptr;
  node->Begin(kind);
  node->msgLine->text = text;
  node->msgWinNode->SetAnchorOffset(position);
  node->msgWinNode->rectSize = size;
  return node;
}

void TipsManager::Alert(std::string notice, std::function<void()> call, bool maskClose) {
  TipsNode* node = TakeWindow(TipsNode::Kind::Alert, notice, {0, 0}, TipsNode::msgSizeBig);
  if (!node) return;
  Show(node->confirmBtn, true);
  Show(node->yesBtn, false);
  Show(node->noBtn, false);
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  Extend::ButtonEvent(node->confirmBtn->sceneObject(), [ref, use, call] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    // Closed before the callback, since the callback may open a window and get this same one from
    // the pool; closing afterwards would shut the new one.
    window->CloseTips();
    if (call) call();
  }, true);
  if (maskClose) {
    Extend::Btn(node->blackMask, [ref, use, call] {
      TipsNode* window = Serving(ref, use);
      if (!window) return;
      window->CloseTips();
      Extend::Btn(window->blackMask, nullptr);
      if (call) call();
    }, true);
  }
  const engine::NoticeText controls =
      Controls({{"confirm", node->confirmBtn}, {"mask", maskClose ? node->blackMask : nullptr}});
  engine::Notices::Post(engine::Notices::kAlert, Plain(notice) + controls, notice + controls);
}

void TipsManager::Confirm(std::string notice, std::function<void()> confirm, std::function<void()> cancel) {
  TipsNode* node = TakeWindow(TipsNode::Kind::Confirm, notice, {0, 0}, TipsNode::msgSizeBig);
  if (!node) return;
  Show(node->yesBtn, true);
  Show(node->noBtn, true);
  Show(node->confirmBtn, false);
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  auto answer = [ref, use](std::function<void()> action) {
    return [ref, use, action = std::move(action)] {
      TipsNode* window = Serving(ref, use);
      if (!window) return;
      window->CloseTips();
      if (action) action();
    };
  };
  Extend::ButtonEvent(node->yesBtn->sceneObject(), answer(std::move(confirm)), true);
  Extend::ButtonEvent(node->noBtn->sceneObject(), answer(std::move(cancel)), true);
  const engine::NoticeText controls = Controls({{"yes", node->yesBtn}, {"no", node->noBtn}});
  engine::Notices::Post(engine::Notices::kQuestion, Plain(notice) + controls, notice + controls);
}

void TipsManager::InputWindows(std::string notice, std::string inputDefault,
                               std::function<bool(const std::string&)> confirm,
                               std::function<bool(const std::string&)> cancel) {
  TipsNode* node = TakeWindow(TipsNode::Kind::Input, notice, TipsNode::topPosition, TipsNode::msgSizeSmall);
  if (!node) return;
  Show(node->yesBtn, true);
  Show(node->noBtn, true);
  Show(node->confirmBtn, false);
  Show(node->inputField->transform(), true);
  // inputDefault goes into the placeholder, not into the field's text, so confirm and cancel
  // receive what the field itself holds. A placeholder that is no Text is left alone.
  if (auto* placeholder = dynamic_cast<engine::Text*>(node->inputField->placeholder.get()))
    placeholder->text = inputDefault;
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  Extend::ButtonEvent(node->yesBtn->sceneObject(), [ref, use, confirm] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    if (!confirm) {
      window->CloseTips();
      return;
    }
    if (!confirm(window->inputField->text())) return;  // the box stays open with its text
    // confirm may itself have closed the window or opened another in it, so the use is tested
    // again before closing.
    if ((window = Serving(ref, use))) {
      window->CloseTips();
      window->inputField->SetText("");
    }
  }, true);
  Extend::ButtonEvent(node->noBtn->sceneObject(), [ref, use, cancel] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    // Read before the close, after which the window is back in the pool and its field may serve
    // someone else. The result of cancel is not used.
    const std::string text = window->inputField->text();
    window->CloseTips();
    if (cancel) cancel(text);
  }, true);
  const engine::NoticeText controls =
      Controls({{"type", node->inputField->transform()}, {"yes", node->yesBtn}, {"no", node->noBtn}});
  engine::Notices::Post(engine::Notices::kQuestion, Plain(notice) + controls, notice + controls);
}

void TipsManager::ItemShowWindows(const ItemList& items, std::string line, std::function<void()> afterCall,
                                  std::function<void()> cancelCall) {
  TipsNode* node = TakeWindow(TipsNode::Kind::ItemList, line, TipsNode::topPosition, TipsNode::msgSizeSmall);
  if (!node) return;
  Show(node->itemWin, true);
  // Slots stay in the list between uses. Without this, two items after a list of five would leave
  // three old slots in view; PlaceSlot shows the reused ones again.
  UtilsExtend::CloseAllChild(node->itemLayOut, false);
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  auto closeThen = [ref, use](std::function<void()> action) {
    return [ref, use, action = std::move(action)] {
      TipsNode* window = Serving(ref, use);
      if (!window) return;
      window->CloseTips();
      if (action) action();
    };
  };
  // Taken before cancelCall is moved from below. With a cancel callback the mask gets no handler
  // and the player must choose; without one, confirm and mask both lead to afterCall, and the
  // first press ends the use, so it runs once.
  const bool twoButtons = static_cast<bool>(cancelCall);
  Show(node->yesBtn, twoButtons);
  Show(node->noBtn, twoButtons);
  Show(node->confirmBtn, !twoButtons);
  if (twoButtons) {
    Extend::ButtonEvent(node->yesBtn->sceneObject(), closeThen(afterCall), true);
    Extend::ButtonEvent(node->noBtn->sceneObject(), closeThen(std::move(cancelCall)), true);
  } else {
    Extend::ButtonEvent(node->confirmBtn->sceneObject(), closeThen(afterCall), true);
    Extend::Btn(node->blackMask, [ref, use, afterCall] {
      TipsNode* window = Serving(ref, use);
      if (!window) return;
      Extend::Btn(window->blackMask, nullptr);
      window->CloseTips();
      if (afterCall) afterCall();
    }, true);
  }
  if (!items.empty()) node->StartRoutine(FillItemList(ref, use, items));
  const engine::NoticeText controls =
      twoButtons ? Controls({{"yes", node->yesBtn}, {"no", node->noBtn}})
                 : Controls({{"confirm", node->confirmBtn}, {"mask", node->blackMask}});
  const engine::NoticeText summary = ": " + ItemSummary(items, NotRemoved) + controls;
  engine::Notices::Post(engine::Notices::kItems, Plain(line) + summary, line + summary);
}

void TipsManager::ItemShowFunctionWin(const ItemList& items, std::string line,
                                      std::function<void(std::shared_ptr<LogicSer::Item>)> itemSlotFunc,
                                      std::function<void()> cancelCall) {
  TipsNode* node = TakeWindow(TipsNode::Kind::ItemPicker, line, TipsNode::topPosition, TipsNode::msgSizeSmall);
  if (!node) return;
  Show(node->itemWin, true);
  UtilsExtend::CloseAllChild(node->itemLayOut, false);
  Show(node->yesBtn, true);
  Show(node->noBtn, true);
  Show(node->confirmBtn, false);
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  int placed = 0;
  for (const std::shared_ptr<LogicSer::Item>& item : items) {
    if (!item || !Added(*item)) continue;
    engine::Transform* slot = PlaceSlot(node->itemLayOut, placed++);
    if (!slot) break;
    UIDoors::showItem(slot, *item, 100, 100);
    UIDoors::setCheck(slot, false);
    engine::Ref<engine::Transform> slotRef(slot);
    Extend::Btn(slot, [ref, use, item, slotRef] {
      TipsNode* window = Serving(ref, use);
      if (!window || !slotRef) return;
      window->selected_ = item;
      // The old mark goes off before the new one goes on, so pressing the chosen slot again leaves
      // it checked.
      if (engine::Transform* previous = window->checkedSlot_.get()) UIDoors::setCheck(previous, false);
      UIDoors::setCheck(slotRef.get(), true);
      window->checkedSlot_ = slotRef;
    }, true);
  }
  Extend::ButtonEvent(node->yesBtn->sceneObject(), [ref, use, itemSlotFunc] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    if (!window->selected_) {
      ExtentOfTips::Fly("请先选择物品");
      return;
    }
    // Copied before the close, as a window opened by the callback may be this one, and its setup
    // clears selected_.
    std::shared_ptr<LogicSer::Item> picked = window->selected_;
    window->CloseTips();
    if (itemSlotFunc) itemSlotFunc(picked);
  }, true);
  Extend::ButtonEvent(node->noBtn->sceneObject(), [ref, use, cancelCall] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    window->CloseTips();
    if (cancelCall) cancelCall();
  }, true);
  const engine::NoticeText summary = ": " + ItemSummary(items, Added) + Controls({{"yes", node->yesBtn}, {"no", node->noBtn}});
  engine::Notices::Post(engine::Notices::kItems, Plain(line) + summary, line + summary);
}

TipsNode* TipsManager::ResetWindow(bool isLoading) {
  TipsNode* node = getNode();
  if (!node) return nullptr;
  // Begin has not run, so there is no use for CloseTips to end; the window is hidden and put back
  // by hand.
  if (!node->initAllNodeState(isLoading)) {
    node->sceneObject()->SetShown(false);
    ReturnNode(node);
    return nullptr;
  }
  return node;
}

TipsNode* TipsManager::TakeBlocker(TipsNode::Kind kind, float endTime) {
  TipsNode* node = ResetWindow(true);
  if (!node) return nullptr;
  node->Begin(kind);
  // The setup has just shown the mask. Loading shows it again after its delay; Mask leaves it
  // hidden until the end.
  Show(node->blackMask, false);
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  // Ends the blocker if its owner never calls EndMask. An endTime of 1.8 is cut to 1000 ms, so a
  // Loading window that appears at 500 ms is in view for half a second.
  node->CloseTipsTask = UIManager::NewTask(CloseDelayMills(endTime), [ref, use] {
    if (TipsNode* window = Serving(ref, use)) window->CloseTips();
  });
  return node;
}

TipsNode::Handle TipsManager::Loading(std::string tips, float endTime) {
  TipsNode* node = TakeBlocker(TipsNode::Kind::Loading, endTime);
  if (!node) return {};
  if (auto* text = Utils::Find<engine::Text>(node->loadingNode, "msg")) text->text = tips;
  engine::Ref<TipsNode> ref(node);
  const uint64_t use = node->use();
  node->openLoadingTask = UIManager::NewTask(kLoadingDelayMills, [ref, use, tips] {
    TipsNode* window = Serving(ref, use);
    if (!window) return;
    Show(window->loadingNode, true);
    Show(window->blackMask, true);
    engine::Notices::Post(engine::Notices::kLoading, Plain(tips), tips);
  });
  return node->handle();
}

TipsNode::Handle TipsManager::Mask(float endTime) {
  TipsNode* node = TakeBlocker(TipsNode::Kind::Mask, endTime);
  return node ? node->handle() : TipsNode::Handle();
}

void TipsManager::FloatMsg(std::string msg, engine::Color colour) {
  engine::SceneObject* label = nullptr;
  // Labels that went away with their scene are null here and are dropped until a live one is found
  // or the list is empty.
  while (!label && !floatingMsgList.empty()) {
    label = floatingMsgList.front().get();
    floatingMsgList.pop_front();
  }
  if (label) {
    label->transform()->MoveToLast();
    label->SetShown(true);
  } else {
    engine::SceneObject* canvas = Utils::GetCanvas();
    if (!canvas) {
      engine::EngineLog::LogError("TipsManager: no \"Canvas\" in the active scene for the toast " + msg);
      return;
    }
    std::shared_ptr<engine::ObjectTemplate> labelTemplate = ScriptHost::ResourcesLoader::LoadPrefab("tips/floatMsg");
    label = labelTemplate ? labelTemplate->Instantiate(canvas->transform()) : nullptr;
    if (!label) return;
  }
  auto* text = label->GetComponent<engine::Text>();
  if (!text) {
    engine::EngineLog::LogError("TipsManager: the toast template \"tips/floatMsg\" carries no text");
    return;
  }
  // Also undoes the last fade: a reused label was left at an alpha of 0.01 by its tween.
  text->color = colour;
  text->text = msg;
  label->transform()->positionInParent = {0, 0, 0};
  // Dead references must go before the loop below, which dereferences each entry. The new label
  // joins after the loop and stays at 0, so three toasts in quick succession stand at 80, 40 and
  // 0.
  std::erase_if(msgShowingList, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
  for (const engine::Ref<engine::SceneObject>& shown : msgShowingList) shown->transform()->positionInParent.y += kToastRise;
  msgShowingList.push_back(label);
  engine::Ref<engine::SceneObject> ref(label);
  // One second in full view, then 0.2 seconds of fading; only then is the label hidden, put up for
  // reuse and taken off the list of those that later toasts push up.
  engine::TweenFade(text, 0.01f, kToastFadeSeconds)->WithDelay(kToastShowSeconds).OnComplete([ref] {
    engine::SceneObject* done = ref.get();
    if (!done) return;
    done->SetShown(false);
    floatingMsgList.push_back(ref);
    std::erase_if(msgShowingList, [done](const engine::Ref<engine::SceneObject>& r) { return r.get() == done; });
  });
  // On a terminal the toast shows in its label's colour, as the player sees it.
  engine::Notices::Post(engine::Notices::kToast, Plain(msg),
                        UtilsExtend::ColorText(msg, "#" + UtilsExtend::ColorToHex(text->color)));
}

// ---- ExtentOfTips ----

namespace ExtentOfTips {

void Fly(std::string line) { TipsManager::FloatMsg(std::move(line), red); }
void Fly(std::string line, engine::Color colour) { TipsManager::FloatMsg(std::move(line), colour); }
// Unlike Fly, goes through GetInstance, which checks the pool against the active scene before a
// window is taken.
void Alert(std::string line, std::function<void()> a, bool maskClose) {
  TipsManager::GetInstance().Alert(std::move(line), std::move(a), maskClose);
}
void Confirm(std::string line, std::function<void()> a, std::function<void()> cancle) {
  TipsManager::GetInstance().Confirm(std::move(line), std::move(a), std::move(cancle));
}

}  // namespace ExtentOfTips

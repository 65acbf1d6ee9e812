/*
 * Builds the interface root when the manager wakes, then shows, hides and announces the pages
 * registered with it. Pages enter a table through SetUI, and OpenPanel and ClosePanel look them up
 * there, whether called directly or by the toggles of the bottom bar. A page that comes into view
 * is queued, and PostSeenPages announces it after the update or at a notice flush, once it can
 * really be seen. Table and queue are static, so both work from callbacks that hold no manager.
 * Level-up, chat and mail events drive the lock signs and red dots.
 */
#include "shell/ui/ui_manager.h"

#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/system_unlock.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/notices.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/toggle.h"
#include "engine/world/sound_player.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/page_notice.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_doors.h"

namespace {

// Indexed by the numeric value of UIType, so the order must follow the enum: value 1 reads
// "Login".
constexpr std::string_view kNames[] = {"GamePlay", "Login",   "SkillPage",  "BattlePage", "RolePackage",
                                       "RolePage", "GameShop", "ChatPage",  "MapPage",    "OptionPage",
                                       "GM",       "RankPage", "TopUI"};

// Numbers the listeners of the unlock checks; its address is their owner.
uint64_t lastUnlockListener = 0;

// The unlock toast's yellow.
constexpr engine::Color kUnlockYellow{1, 235.0f / 255, 4.0f / 255, 1};

// Without a role record the level counts as 0, so a feature whose OpenCross is above 0 stays
// locked until there is one.
int RoleLevel() {
  const std::shared_ptr<LogicSer::AccountInfo> role = UIDoors::roleInfo();
  return role ? role->Level : 0;
}

// Names of the toggles as children of the bottom bar. Null marks a page without a tab, which
// BottomToggle passes on as null.
const char* ToggleName(UIManager::UIType page) {
  switch (page) {
    case UIManager::UIType::BattlePage: return "battleBtn";
    case UIManager::UIType::MapPage: return "mapBtn";
    case UIManager::UIType::RolePage: return "roleBtn";
    case UIManager::UIType::GamePlay: return "missionBtn";
    default: return nullptr;
  }
}

}  // namespace

// A value outside the 13 names, from 13 up, gives "UIType" instead of reading past the table.
std::string_view UIManager::NameOf(UIType type) {
  const auto i = static_cast<size_t>(type);
  return i < std::size(kNames) ? kNames[i] : std::string_view("UIType");
}

// ---- page table ----

void UIManager::SetUI(engine::SceneObject* obj, UIType type, bool fade) {
  if (!obj) {
    engine::EngineLog::LogError("UIManager::SetUI: no page for " + std::string(NameOf(type)));
    return;
  }
  uiList[type] = obj;
  if (fade) {
    obj->SetShown(false);
  } else if (obj->shownInTree() && type != UIType::Login) {  // the login page tells its panels itself
    PostPageShown(obj);
  }
}

// With neither a living manager nor one waking, nothing would drain the queue, so the notice goes
// out directly. Otherwise the page waits for PostSeenPages, and a page already waiting is not
// queued twice.
void UIManager::PostPageShown(engine::SceneObject* page) {
  if (!page) return;
  if (!instance && !waking_) {
    PageNotice::Post(*page);
    return;
  }
  for (const engine::Ref<engine::SceneObject>& waiting : unseenPages_)
    if (waiting.get() == page) return;
  unseenPages_.emplace_back(page);
}

void UIManager::PostSeenPages() {
  if (unseenPages_.empty()) return;
  // Taken out first: a notice's listener may show pages, which queue anew.
  auto waiting = std::move(unseenPages_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before listeners
  // can queue into it.
  unseenPages_.clear();
  // A window before the tabs shown in it in the same frame.
  auto depth = [](const engine::Ref<engine::SceneObject>& page) {
    // Counts the page and its ancestors: a page right under a top-level object gives 2, a tab
    // inside that page 3. A page that no longer exists gives 0 and is skipped in the loop below.
    int d = 0;
    for (const engine::Transform* t = page ? page->transform() : nullptr; t; t = t->parent()) ++d;
    return d;
  };
  // Stable, so pages of equal depth keep the order in which they were queued.
  std::stable_sort(waiting.begin(), waiting.end(),
                   [&depth](const auto& a, const auto& b) { return depth(a) < depth(b); });
  std::vector<engine::Transform*> posted;
  for (const engine::Ref<engine::SceneObject>& page : waiting) {
    engine::SceneObject* object = page.get();
    if (!object || !object->shownInTree()) continue;  // hidden before the player saw it
    // While something still covers the page it goes back into the queue for the next pass, so its
    // notice is delayed rather than lost.
    if (engine::InputBlocker::HiderOf(object)) {
      unseenPages_.emplace_back(page);
      continue;
    }
    // A tab shown with its window is part of the window's notice.
    engine::Transform* t = object->transform();
    // Works only because the sort put ancestors first: the window is already in posted when its
    // tab is reached.
    if (std::any_of(posted.begin(), posted.end(), [t](engine::Transform* w) { return t->IsChildOf(w); })) continue;
    posted.push_back(t);
    PageNotice::Post(*object);
  }
}

// Drains the same queue as the flusher set up in OnWake; whichever runs first leaves the other
// only the pages put back or queued since.
void UIManager::AfterUpdate() { PostSeenPages(); }

// Uses find, not the index operator, so asking for an unregistered page adds no empty entry to the
// table.
engine::SceneObject* UIManager::Page(UIType type) {
  const auto it = uiList.find(type);
  return it == uiList.end() ? nullptr : it->second.get();
}

void UIManager::OpenPanel(UIType type) {
  engine::SceneObject* page = Page(type);
  if (!page) {
    engine::EngineLog::LogError("ui not found " + std::string(NameOf(type)));
    return;
  }
  if (page->shownInTree()) return;
  page->SetShown(true);
  // Tested again because a page under a hidden parent stays out of view even after SetShown(true);
  // it then gets no notice.
  if (page->shownInTree()) PostPageShown(page);
}

void UIManager::ClosePanel(UIType type) {
  engine::SceneObject* page = Page(type);
  if (!page) {
    engine::EngineLog::LogError("ui not found " + std::string(NameOf(type)));
    return;
  }
  // A page closed while still queued needs no cleanup here: PostSeenPages drops pages that are not
  // visible.
  page->SetShown(false);
}

// ---- tasks ----

TaskHelper::Cell UIManager::NewTask(float delayMills, std::function<void()> call) {
  return TaskHelper::NewTask(delayMills, std::move(call));
}

TaskHelper::Cell UIManager::NewRoundTask(float gapMills, std::function<void(TaskHelper::GameTaskCell&)> call) {
  return TaskHelper::NewRoundTask(gapMills, std::move(call));
}

engine::SoundPlayer* UIManager::GetAudioSource() { return TaskHelper::GetAudioSource(); }

// Without a manager, error runs before this call returns and complete is never called.
void UIManager::GetAd(std::function<void()> complete, std::function<void(const std::string&)> error) {
  UIManager* manager = instance.get();
  if (!manager) {
    engine::EngineLog::LogError("UIManager::GetAd: no rewarded video");
    if (error) error("no rewarded video");
    return;
  }
  UIDoors::getAd(*manager, std::move(complete), std::move(error));
}

// ---- feature locks ----

const PlanTable::SystemUnlock* UIManager::GetSystemUnlockCnf(SystemType tp) {
  const auto* row = extendOfConfig::GetConfigById<PlanTable::SystemUnlock>(static_cast<int32_t>(tp));
  if (!row) engine::EngineLog::LogError("SystemUnlock has no row " + std::to_string(static_cast<int32_t>(tp)));
  return row;
}

// Marks the node as locked if the level is too low now, and returns a check to run at each use,
// which reads the level afresh. With OpenCross 10, a role at level 9 gets the lock sign and the
// check returns false with a toast; once level 10 is reached, the LevelUp listener removes the
// sign and the check returns true. A missing row counts as unlocked. The closures keep cnf as a
// plain pointer, so the config row must outlive them.
std::function<bool()> UIManager::CheckUnlockSystem(engine::Transform* node, SystemType tp, bool lockDisable) {
  const PlanTable::SystemUnlock* cnf = GetSystemUnlockCnf(tp);
  if (!cnf) return [] { return true; };
  engine::Ref<engine::Transform> weak(node);
  if (node && RoleLevel() < cnf->OpenCross) {
    Extend::SetOnLock(node);
    if (lockDisable) node->sceneObject()->SetShown(false);
    // Every check adds a listener of its own, which lets go once its node is gone.
    const std::string key = "unlock " + std::to_string(++lastUnlockListener);
    // The listener stays registered after unlocking and runs at later level-ups too; this flag,
    // shared by its copies, limits the toast to one per check.
    auto toasted = std::make_shared<bool>(false);
    EventManager::Add(EventManager::EType::LevelUp, EventListener(&lastUnlockListener, key, [weak, cnf, toasted, key] {
      engine::Transform* n = weak.get();
      if (!n) {
        EventManager::Remove(EventManager::EType::LevelUp, EventListener(&lastUnlockListener, key, nullptr));
        return;
      }
      if (RoleLevel() < cnf->OpenCross) return;
      Extend::SetLockOff(n);
      if (!n->sceneObject()->ownShown()) n->sceneObject()->SetShown(true);
      if (!*toasted) {
        *toasted = true;
        ExtentOfTips::Fly(cnf->name + "已解锁", kUnlockYellow);
      }
    }));
  }
  return [weak, cnf] {
    if (RoleLevel() < cnf->OpenCross) {
      ExtentOfTips::Fly(cnf->UnlockDesc + cnf->name);
      return false;
    }
    if (engine::Transform* n = weak.get()) Extend::SetLockOff(n);
    return true;
  };
}

// ---- bottom bar ----

engine::Toggle* UIManager::BottomToggle(UIType page) const {
  // Null when any link is missing: no tab for the page, no bar, no such child, or no Toggle on it.
  // Callers must test the result.
  const char* name = ToggleName(page);
  engine::Transform* bar = btnGroup.get();
  if (!name || !bar) return nullptr;
  engine::Transform* t = bar->Find(name);
  return t ? t->sceneObject()->GetComponent<engine::Toggle>() : nullptr;
}

void UIManager::FlashMailRedDot() {
  engine::Toggle* mission = BottomToggle(UIType::GamePlay);
  if (!mission) return;
  if (UIDoors::haveNotTakeMail()) Extend::SetOnRedDot(mission->transform());
  else Extend::SetRedDotOff(mission->transform());
}

void UIManager::BindBottomBar(UIType page) {
  if (root) btnGroup = root->Find("stateUI/bottomUI");
  engine::Toggle* toggle = BottomToggle(page);
  if (!toggle) {
    engine::EngineLog::LogError("UIManager: the bottom bar has no toggle for " + std::string(NameOf(page)));
    return;
  }
  // A second bind of the same page would double its listeners. The page is recorded only after its
  // toggle was found, so a bind that failed can be repeated later.
  if (!boundTabs_.insert(page).second) return;
  engine::Ref<engine::Toggle> ref(toggle);
  switch (page) {
    case UIType::BattlePage:
      // A chat message lights the dot only while the battle tab is off; switching the tab on
      // clears it.
      EventManager::Add(EventManager::EType::NewChat, EventListener(this, "battleBtn red dot", [ref] {
                          if (engine::Toggle* t = ref.get(); t && !t->turnedOn()) Extend::SetOnRedDot(t->transform());
                        }));
      toggle->valueChanged.AddListener([ref](bool on) {
        if (on) {
          if (ref) Extend::SetRedDotOff(ref->transform());
          OpenPanel(UIType::BattlePage);
        } else {
          ClosePanel(UIType::BattlePage);
        }
      });
      break;
    case UIType::MapPage:
      toggle->valueChanged.AddListener([ref](bool on) {
        if (on) {
          OpenPanel(UIType::MapPage);
          if (ref) Extend::SetRedDotOff(ref->transform());
        } else {
          ClosePanel(UIType::MapPage);
        }
      });
      break;
    case UIType::RolePage:
      toggle->valueChanged.AddListener([](bool on) {
        if (on) OpenPanel(UIType::RolePage);
        else ClosePanel(UIType::RolePage);
      });
      break;
    case UIType::GamePlay:
      EventManager::Add(EventManager::EType::NewMail_Received, EventListener(this, "missionBtn red dot", [ref] {
                          if (ref) Extend::SetOnRedDot(ref->transform());
                        }));
      toggle->valueChanged.AddListener([this](bool on) {
        // Runs on switching on and off alike, so the dot follows the actual mail state instead of
        // simply being cleared by a visit.
        FlashMailRedDot();
        if (on) {
          OpenPanel(UIType::GamePlay);
          if (engine::SceneObject* p = Page(UIType::GamePlay)) p->SetShown(true);
        } else {
          ClosePanel(UIType::GamePlay);
        }
      });
      break;
    default:
      break;
  }
}

// ---- back key ----

void UIManager::QuitAction() {
  // Drops a repeated press within the same clock second: presses at 100 and 100 ask once, one at
  // 101 asks again. Whole seconds are compared, so two quick presses across a second boundary both
  // pass.
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  if (now == openPageSec) return;
  openPageSec = now;
  UIDoors::quitGame();
}

// ---- lifecycle ----

void UIManager::OnWake() {
  // The pages that register while the interface is built are checked once it stands.
  waking_ = true;
  // Resets the flag on every way out of OnWake, an exception included; otherwise PostPageShown
  // would go on queueing with no manager to drain the queue.
  struct EndWaking {
    ~EndWaking() { waking_ = false; }
  } endWaking;
  UIDoors::addAdComponents(*this);
  UIDoors::loadStoredSettings();
  taskHelper = sceneObject()->AddComponent<TaskHelper>();
  // Holds a Ref rather than a bare this, so the action does nothing once the manager is gone.
  TaskHelper::escapeAction.Set([self = engine::Ref<UIManager>(this)] {
    if (self) self->QuitAction();
  });
  // The headless engine has no camera clearing, screen sleep or tween capacity to set.
  std::shared_ptr<engine::ObjectTemplate> rootPrefab = ScriptHost::ResourcesLoader::LoadPrefab("ROOT");
  engine::SceneObject* made = rootPrefab ? rootPrefab->Instantiate(transform()) : nullptr;
  if (made) {
    root = made->transform();
    if (engine::Transform* t = made->transform()->Find("loading")) loadingPage = t->sceneObject();
    uiGroup = made->transform()->Find("uiGroup");
    btnGroup = made->transform()->Find("stateUI/bottomUI");
  } else {
    engine::EngineLog::LogError("UIManager: the interface root \"ROOT\" could not be made");
  }
  // Set before the doors below run, so the connection owners and the login page can already reach
  // the manager through instance.
  instance = this;
  TipsManager::InstallShellDoors();
  UIDoors::addConnectionOwners(*this);
  UIDoors::createLoginPage(transform());
  if (made) {
    if (engine::Transform* count = made->transform()->Find("countPage")) count->sceneObject()->SetShown(true);
  }
  waking_ = false;
  PostSeenPages();
  // Captures nothing, because the queue is static; the returned id is kept for OnTeardown to
  // remove the flusher.
  noticeFlusher_ = engine::Notices::AddFlusher([] { PostSeenPages(); });
}

void UIManager::OnTeardown() {
  engine::Notices::RemoveFlusher(noticeFlusher_);
  // Listeners are matched by owner and key, so the key texts here must stay identical to those in
  // BindBottomBar.
  EventManager::Remove(EventManager::EType::NewChat, EventListener(this, "battleBtn red dot", nullptr));
  EventManager::Remove(EventManager::EType::NewMail_Received, EventListener(this, "missionBtn red dot", nullptr));
  // Only the current manager clears the back-key action; if another has taken over instance, the
  // action is left alone.
  if (instance.get() == this) {
    TaskHelper::escapeAction.Unset();
  }
}

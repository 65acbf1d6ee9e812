// The interface manager: the root of the interface in the game scene. When its component wakes it
// adds the ad components and the main-thread task runner to its object, loads the stored
// settings, builds the interface root "ROOT" (the loading page, the page group, the bottom bar,
// the count page and the alive-check question), adds the owners of the login, game and chat
// connections and creates the login page. It then keeps the
// page table by page type, switches the main pages from the bottom bar, forwards timed tasks to
// the task runner, locks features by role level and asks before quitting on the back key. There
// is no page stack: pages are shown and hidden in place. Showing a page posts a "page" notice
// (PageNotice: what the page shows) once the player sees it: a page made or shown under an opaque page drawn over it (the loading
// page, the login page) posts it when that page has gone, and not at all when it is hidden first.
//
// The game scene holds one object with this component, the root "Canvas" that the host's game
// scene makes (ScriptHost::StartScenes::BuildGameScene, whose carrier adds this component); that
// object also carries an sound player and is the parent of the pop-up windows, the toasts and the
// ranking and chat pages. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"

namespace engine {
class Image;
class Scene;
class Toggle;
}  // namespace engine

namespace PlanTable {
class SystemUnlock;
}

class UIManager : public engine::BehaviourComponent {
 public:
  // The page types, keys of the page table. GameShop, OptionPage and GM are never registered.
  enum class UIType : int32_t {
    GamePlay = 0,
    Login = 1,
    SkillPage = 2,
    BattlePage = 3,
    RolePackage = 4,
    RolePage = 5,
    GameShop = 6,
    ChatPage = 7,
    MapPage = 8,
    OptionPage = 9,
    GM = 10,
    RankPage = 11,
    TopUI = 12,
  };
  // Ids of the feature-unlock rows (design table "SystemUnlock").
  enum class SystemType : int32_t {
    MailSys = 1,
    Instance = 2,
    EquipCollection = 3,
    Achievement = 4,
    Task = 5,
    GoldPick = 6,
    DiamondPick = 7,
    EquipStrength = 8,
    Chat = 9,
    TakePart = 10,
    OnekeyCombine = 11,
    Guild = 12,
    EquipCombine = 13,
    ShopArea = 14,
    FashionStyle = 15,
    RankPage = 16,
    WorldTalk = 17,
    DigMine = 18,
  };

  // The manager of the game scene (null until its component wakes, and once it is destroyed).
  static inline engine::Ref<UIManager> instance;
  // The instance of "ROOT" under the manager's object.
  static inline engine::Ref<engine::Transform> root;
  // The page table; entries of destroyed pages count as missing.
  static inline std::map<UIType, engine::Ref<engine::SceneObject>> uiList;
  static inline engine::Ref<TaskHelper> taskHelper;
  // The second ad network's app id.
  static inline std::string appid;

  engine::Ref<engine::SceneObject> loadingPage;  // "loading" of root
  engine::Ref<engine::Transform> uiGroup;       // "uiGroup" of root: parent of the bottom-bar pages
  engine::Ref<engine::Transform> btnGroup;      // "stateUI/bottomUI" of root: the bottom bar
  // Wall-clock second of the last quit question.
  int64_t openPageSec = 0;
  // Wall-clock second of the last accepted rewarded-video request.
  int64_t lastClickATime = 0;

  // The loading sequence: loads the current run waits for and those done, the completion that
  // runs when they meet (then cleared), and whether the tables and pages were made (the first run).
  int loadingCnt = 0;
  int completeCnt = 0;
  std::function<void()> completLoading;
  bool lastLoad = false;
  // The pages' share of the first run: one load per frame that makes pages (the item window,
  // the battle, map, role and hub pages, then the ranking and chat pages).
  static constexpr int kPageSteps = 6;
  static constexpr const char* kOfflineLine = "挂机时长";
  static constexpr const char* kLoginRefused = "登录失败，请重新登录";
  // What the console notices when the loading page comes up.
  static constexpr const char* kLoadingLine = "加载中...";

  // Puts the object into the page table under the type, replacing an earlier entry; with fade
  // the page is hidden. A page that stays shown posts its "page" notice (once the player sees it).
  static void SetUI(engine::SceneObject* obj, UIType type, bool fade);
  // The component T of the page registered under the type; null when there is none or the page
  // no longer exists.
  template <class T>
  static T* GetUI(UIType type) {
    engine::SceneObject* page = Page(type);
    return page ? page->GetComponent<T>() : nullptr;
  }
  // The page object registered under the type, or null.
  static engine::SceneObject* Page(UIType type);
  // Shows the page when it is not active in the hierarchy; "ui not found " for a missing page.
  static void OpenPanel(UIType type);
  // Hides the page; "ui not found " for a missing page.
  static void ClosePanel(UIType type);

  // One-shot and repeating main-thread tasks (the task runner's).
  static TaskHelper::Cell NewTask(float delayMills, std::function<void()> call);
  static TaskHelper::Cell NewRoundTask(float gapMills, std::function<void(TaskHelper::GameTaskCell&)> call);
  static engine::SoundPlayer* GetAudioSource();
  // A rewarded video (through the ads door): at most one accepted request per 60 s ("请等待60秒"
  // otherwise), the loading mask "加载广告ing" for at most 5 s, then complete on the main thread
  // once the video was played, or error(text) when it failed. Without a manager or a door,
  // error at once.
  static void GetAd(std::function<void()> complete, std::function<void(const std::string&)> error);

  // The feature-unlock row of the type, or null (logged) when the table has none.
  static const PlanTable::SystemUnlock* GetSystemUnlockCnf(SystemType tp);
  // Locks the node while the role's level is below the feature's unlock level: the lock mark
  // (and, with lockDisable, the node hidden) until a level-up reaches it, which takes the mark
  // off, shows the node and, once per call, floats "<name>已解锁" in yellow. Returns the click
  // guard: while locked it floats "<UnlockDesc><name>" in red and returns false; once open it
  // takes the mark off and returns true. The node is held weakly: a destroyed node is skipped.
  std::function<bool()> CheckUnlockSystem(engine::Transform* node, SystemType tp, bool lockDisable);

  // Binds the bottom-bar toggle of a main page ("battleBtn" BattlePage, "mapBtn" MapPage,
  // "roleBtn" RolePage, "missionBtn" GamePlay) with its red dot, once per page type; the loading
  // sequence calls it as it creates each page.
  void BindBottomBar(UIType page);
  // The red dot of "missionBtn" by the mail box (after the mail list arrives).
  void FlashMailRedDot();
  // The toggle of the bottom bar for a main page, or null.
  engine::Toggle* BottomToggle(UIType page) const;

  // ---- game login and the post-login loading sequence ----
  // The flow itself stands on the module's top floor (GameEntry), which sets the doors
  // UIDoors::enterGame and UIDoors::loadAllPage that these run.
  // Shows the loading page and logs in to the game server with the server choice's token: a new
  // account gets the role-creation page ("createRole/createRole"); a role is taken over, the
  // loading sequence starts and the chat connection opens. A reply with neither closes the game
  // connection, hides the loading page, says so and shows the login page again.
  void EnterGame();
  // Starts the loading sequence (also the role-creation page's door into it).
  void StartLoadingPage();
  // The loading sequence: the storage, equipment-collection and mail requests, then, on the first
  // run only, the design tables and the main pages, one frame of pages at a time. It completes
  // in whichever step brings the loads done up to the loads expected: the battle view starts, the
  // game is entered, the loading page goes, and the entry's reply asks for the offline reward.
  engine::FrameRoutine loadAllPage();
  // Counts one finished load: the bar "bar/val" of the loading page moves to done / expected
  // over 0.2 s; when all are done the completion runs and the run closes. Outside a run nothing.
  void CompleteOneLoading();
  // The fill image of the loading page's bar, or null.
  engine::Image* LoadingBar() const;
  // Shows the loading page in front of the interface (the "loading" notice when it was hidden).
  void ShowLoadingPage();
  // The template instantiated under the parent, or null (logged) when it cannot be made.
  static engine::SceneObject* MakePage(const std::string& path, engine::Transform* parent);
  // One frame of the first run: the bottom-bar page from the template under the page group,
  // registered (hidden or shown), its toggle bound, and the step counted.
  void MakeMainPage(const char* path, UIType type, bool hidden);

  // The quit question, at most once per wall-clock second (the back-key action).
  void QuitAction();

  // The name of a page type ("BattlePage").
  static std::string_view NameOf(UIType type);

  // The "page" notice of a shown page (PageNotice, what the page shows), once the player sees
  // it, read when showing it has run through all of it: at the end of the frame (or when the
  // console asks first, engine::Notices::Flush), or, while an opaque page is drawn over it, when
  // that page has gone (checked at the end of every frame). A page hidden before is never
  // noticed, a page asked for again before its notice went gets one, and a page shown within
  // another noticed at the same time (a tab of a window) is part of the other's notice. Pages registered while
  // the manager builds the interface are checked once it stands. Without a manager the notice
  // goes at once.
  static void PostPageShown(engine::SceneObject* page);

  void OnWake() override;
  // Posts the notices of the waiting pages that the player has come to see.
  void AfterUpdate() override;
  void OnTeardown() override;

 private:
  // Posts the notices of the waiting pages the player now sees, and drops the hidden ones.
  static void PostSeenPages();
  // Shown pages whose notice waits for the player to see them.
  static inline std::vector<engine::Ref<engine::SceneObject>> unseenPages_;
  static inline bool waking_ = false;  // the manager is building the interface

  std::set<UIType> boundTabs_;  // toggles bound so far
  int noticeFlusher_ = 0;       // posts the waiting page notices when the console asks
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance, root, uiList, taskHelper, appid, unseenPages_, waking_};
};

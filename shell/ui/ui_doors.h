// The doors from the interface framework to parts of the client that are built elsewhere: the
// player model, the settings page, the ads, the connection owners, the login page, the game
// entry, the item slot and the item description window. Whoever builds such a part sets its door
// once, before the game scene starts (ClientWiring). An unset door logs once and does what its
// comment says (mostly nothing). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "foundation/host/door.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

class UIManager;

struct UIDoors {
  // What the doors below do unset.
  // The plain quit question "大侠真的不再玩会儿了嘛?\n" (followed by "您是月卡用户" when the role
  // record says so) whose yes quits the application.
  static void PlainQuitQuestion();
  // error("no rewarded video") at once.
  static void NoRewardedVideo(UIManager& manager, std::function<void()> complete,
                              std::function<void(const std::string&)> error);
  // A routine that ends at once.
  static engine::FrameRoutine NoLoadingSequence(UIManager& manager);
  // The slot only sized (a rect node takes width x height).
  static void SizeSlot(engine::Transform* slot, const LogicSer::Item& item, int width, int height);
  // The slot's child "check" shown or hidden.
  static void CheckChild(engine::Transform* slot, bool on);

  // ---- player model (ServerData) ----
  // The current role record (ServerData.roleInfo), null before login. Read at every use, so a
  // record replaced by a later login is seen at once. Unset: no role.
  static inline Door<std::shared_ptr<LogicSer::AccountInfo>()> roleInfo{"UIDoors.roleInfo"};
  // Opens the quit question (ServerData.QuitGame). Unset: PlainQuitQuestion.
  static inline Door<void()> quitGame{"UIDoors.quitGame", &PlainQuitQuestion};
  // Whether a mail is still to read or to take (ServerData.HaveNotTakeMail). Unset: none.
  static inline Door<bool()> haveNotTakeMail{"UIDoors.haveNotTakeMail"};

  // ---- interface manager start-up ----
  // Adds the rewarded-video client and the second ad network's component to the manager's object
  // (RewardAdClient, VideoAd). Unset: nothing.
  static inline Door<void(UIManager&)> addAdComponents{"UIDoors.addAdComponents"};
  // Loads the settings page's stored settings (OptionPage.InitAllValue). Unset: nothing.
  static inline Door<void()> loadStoredSettings{"UIDoors.loadStoredSettings"};
  // Plays a rewarded video for UIManager.GetAd: complete runs on the main thread when the video
  // was played, error(text) when it failed. Unset: NoRewardedVideo.
  static inline Door<void(UIManager& manager, std::function<void()> complete,
                          std::function<void(const std::string&)> error)>
      getAd{"UIDoors.getAd", &NoRewardedVideo};
  // Adds the owners of the login, game and chat connections to the game scene, before the login page
  // is created (the login connection connects as its component wakes). Unset: nothing.
  static inline Door<void(UIManager&)> addConnectionOwners{"UIDoors.addConnectionOwners"};
  // Creates the login page (the object template "login/login") under the manager's object.
  // Unset: nothing.
  static inline Door<void(engine::Transform* parent)> createLoginPage{"UIDoors.createLoginPage"};

  // ---- game entry ----
  // The game login on the loading page (UIManager.EnterGame). Unset: nothing.
  static inline Door<void(UIManager&)> enterGame{"UIDoors.enterGame"};
  // The loading sequence as a routine of the manager (UIManager.loadAllPage). Unset:
  // NoLoadingSequence.
  static inline Door<engine::FrameRoutine(UIManager&)> loadAllPage{"UIDoors.loadAllPage", &NoLoadingSequence};

  // ---- item slot (ItemSlot) and item description window ----
  // Shows the item in a copy of the item slot template at the size (ItemSlot.Show, then
  // SetSize). Unset: SizeSlot.
  static inline Door<void(engine::Transform* slot, const LogicSer::Item& item, int width, int height)> showItem{
      "UIDoors.showItem", &SizeSlot};
  // Shows or hides the slot's check mark (ItemSlot.SetCheck). Unset: CheckChild.
  static inline Door<void(engine::Transform* slot, bool on)> setCheck{"UIDoors.setCheck", &CheckChild};
  // Opens the item description window for the item (extendItemShowCell.OpenDialog). Unset: nothing.
  static inline Door<void(const LogicSer::Item& item)> openItemDialog{"UIDoors.openItemDialog"};
};

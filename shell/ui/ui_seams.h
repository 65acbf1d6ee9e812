// Doors from the interface framework to parts of the client that are built elsewhere: the player
// model, the settings page, the ads, the login page, the game entry, the item slot and the item
// description window. Whoever builds such a part sets its door once, before the game scene starts; an unset
// door does what its comment says (mostly nothing), so the framework runs on its own.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

class UIManager;

struct UISeams {
  // ---- player model (ServerData) ----
  // The current role record (ServerData.roleInfo), null before login. Read at every use, so a
  // record replaced by a later login is seen at once. Unset: no role.
  static inline std::function<std::shared_ptr<LogicSer::AccountInfo>()> roleInfo;
  // Opens the quit question (ServerData.QuitGame). Unset: the plain question "大侠真的不再玩会儿了嘛?\n"
  // (followed by "您是月卡用户" when the role record says so) whose yes quits the application.
  static inline std::function<void()> quitGame;
  // Whether a mail is still to read or to take (ServerData.HaveNotTakeMail). Unset: none.
  static inline std::function<bool()> haveNotTakeMail;

  // ---- interface manager start-up ----
  // Adds the rewarded-video client and the second ad network's component to the manager's object
  // (RewardAdClient, VideoAd). Unset: nothing.
  static inline std::function<void(UIManager&)> addAdComponents;
  // Loads the settings page's stored settings (OptionPage.InitAllValue). Unset: nothing.
  static inline std::function<void()> loadStoredSettings;
  // Plays a rewarded video for UIManager.GetAd: complete runs on the main thread when the video
  // was played, error(text) when it failed. Unset: error("no rewarded video") at once.
  static inline std::function<void(UIManager& manager, std::function<void()> complete,
                                   std::function<void(const std::string&)> error)>
      getAd;
  // Initialises the second ad network's SDK with the app id, at the manager's first frame.
  // Unset: nothing.
  static inline std::function<void(const std::string& appid)> initVideoAdSdk;
  // Adds the owners of the login, game and chat connections to the game scene, before the login page
  // is created (the login connection connects as its component wakes). Unset: nothing.
  static inline std::function<void(UIManager&)> addConnectionOwners;
  // Creates the login page (the object template "login/login") under the manager's object.
  // Unset: nothing.
  static inline std::function<void(engine::Transform* parent)> createLoginPage;

  // ---- game entry ----
  // The game login on the loading page (UIManager.EnterGame). Unset: nothing (logged).
  static inline std::function<void(UIManager&)> enterGame;
  // The loading sequence as a routine of the manager (UIManager.loadAllPage). Unset: a routine
  // that logs and ends.
  static inline std::function<engine::FrameRoutine(UIManager&)> loadAllPage;

  // ---- item slot (ItemSlot) and item description window ----
  // Shows the item in a copy of the item slot template at the size (ItemSlot.Show, then
  // SetSize). Unset: the slot is only sized.
  static inline std::function<void(engine::Transform* slot, const LogicSer::Item& item, int width, int height)>
      showItem;
  // Shows or hides the slot's check mark (ItemSlot.SetCheck). Unset: the slot's child "check".
  static inline std::function<void(engine::Transform* slot, bool on)> setCheck;
  // Opens the item description window for the item (extendItemShowCell.OpenDialog). Unset: nothing.
  static inline std::function<void(const LogicSer::Item& item)> openItemDialog;
};

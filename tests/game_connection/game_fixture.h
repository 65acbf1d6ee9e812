// What the game connection's tests share: the page harness with the game connection's owner on
// an object of the game scene, records of the game server's replies, and a few items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/item_kind.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/logic_ser.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace game_test {

using harness::PageHarness;
using harness::PageHarnessOptions;
using LogicSer::MsgId;
using Entry = LogicService::Entry;
using Type = UIManager::UIType;

template <class E>
constexpr int32_t Id(E e) {
  return static_cast<int32_t>(e);
}

constexpr int32_t kPotion = 31;    // 金创药(小量), stackable
constexpr int32_t kWeapon = 118;   // 木棍, equipment
constexpr int32_t kNoItem = 987654;  // in no table

inline std::shared_ptr<LogicSer::Item> MakeItem(int32_t id, int64_t count, int64_t uid = 0,
                                                LogicSer::ChangeType change = LogicSer::ChangeType::Add) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = count;
  item->ItemUUID = uid;
  item->ChangeType = change;
  item->ItemType = ItemKindLookup::GetItemType(id);
  return item;
}

// A role record as the game server sends it at login: level 12 on map 1, gold and a potion in the bag.
inline std::shared_ptr<LogicSer::AccountInfo> ServerRole(int64_t uuid = 900001) {
  auto role = std::make_shared<LogicSer::AccountInfo>();
  role->UUID = uuid;
  role->Name = "测试侠";
  role->Level = 12;
  role->MapId = 1;
  role->Package = std::make_shared<LogicSer::Package>();
  role->Package->Items.push_back(MakeItem(1, 500));
  role->Package->Items.push_back(MakeItem(kPotion, 3, 11));
  return role;
}

inline LogicSer::ResLogin LoginReply(std::shared_ptr<LogicSer::AccountInfo> role) {
  LogicSer::ResLogin res;
  res.IsNewHuman = role == nullptr;
  res.Info = std::move(role);
  return res;
}

inline std::shared_ptr<LogicSer::Mail> MakeMail(const std::string& id, bool read = false, bool taken = false) {
  auto mail = std::make_shared<LogicSer::Mail>();
  mail->MailId = id;
  mail->Title = "邮件" + id;
  mail->Read = read;
  mail->TakeReward = taken;
  return mail;
}

// The request ids of the game connection, in the order they were sent (heartbeats are not requests).
inline std::vector<int32_t> RequestIds(const PageHarness& h) {
  std::vector<int32_t> out;
  for (const auto& r : h.Requests())
    if (r.connection == Protocol::Connection::Game) out.push_back(r.msgId);
  return out;
}

inline int64_t BagCount(int32_t itemId) {
  int64_t n = 0;
  ServerData::AllPackageItem([&](const ServerData::ItemPtr& i) {
    n += i->ItemId == itemId ? i->Count : 0;
    return true;
  });
  return n;
}

// The game connection's owner on an object of the game scene, on the harness's local links.
class LocalGameTest : public ::testing::Test {
 protected:
  LocalGameTest() { logic = engine::SceneObject::Create("NetServices")->AddComponent<LogicService>(); }

  // The server choice: the game connection opens and, once up, the interface manager logs in.
  void Choose(const std::string& token = "token-1") {
    logic->StartNet("127.0.0.1", 7001, token, [this] { h.ui().EnterGame(); });
    h.Step(20);
  }
  // Choose, then the login reply of an existing role.
  void LogIn(std::shared_ptr<LogicSer::AccountInfo> role = ServerRole()) {
    Choose();
    h.Reply(MsgId::Login, LoginReply(std::move(role)));
    h.Step(20);
  }
  void ReplyLoading() {
    LogicSer::ResGetStorageData storage;
    storage.List.push_back(MakeItem(kWeapon, 1, 77));
    h.Reply(MsgId::GetStorageData, storage);
    h.Reply(MsgId::EquipCollectionInfo, LogicSer::ResEquipCollectionInfo{});
    LogicSer::ResMailList mails;
    mails.MailList = {MakeMail("m1", true, true), MakeMail("m2")};
    h.Reply(MsgId::MailList, mails);
  }
  float Bar() const {
    engine::Image* bar = h.ui().LoadingBar();
    return bar ? bar->fillPart() : -1;
  }
  bool LoadingShown() const { return h.ui().loadingPage && h.ui().loadingPage->shownInTree(); }

  PageHarness h;
  LogicService* logic = nullptr;
};

}  // namespace game_test

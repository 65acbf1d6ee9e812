/*
 * Brings up a single running game for the process and keeps it usable while messages are poured
 * into it. LiveGame logs a role in through replies fed to the harness and opens the pages, so that
 * their handlers are registered. HandledIds then delivers messages to that same scene to learn
 * which ones are taken, and Tidy closes what they opened. The harness is the shared state:
 * HandledIds sees only what is registered by the time it is called, and what it delivers stays
 * applied.
 */
#include "tests/fuzz/scenes/scenes.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"
#include "shell/ui/ui_manager.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace Fuzz {

namespace {

using harness::PageHarness;
using LogicSer::MsgId;

std::shared_ptr<LogicSer::Item> Item(int32_t id, int64_t count, int64_t uid) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = count;
  item->ItemUUID = uid;
  return item;
}

// The entry of an existing role, as the game server answers it.
void EnterTheGame(PageHarness& h, const std::function<void(engine::SceneObject&)>& beforeEntry) {
  engine::SceneObject* owners = engine::SceneObject::Create("NetServices");
  LogicService* logic = owners->AddComponent<LogicService>();
  if (beforeEntry) beforeEntry(*owners);
  // The callback keeps a reference to the harness, which outlives it because LiveGame holds the
  // harness in a static.
  logic->StartNet("127.0.0.1", 7001, "token", [&h] { h.ui().EnterGame(); });
  h.Step(20);
  auto role = std::make_shared<LogicSer::AccountInfo>();
  role->UUID = 900001;
  role->Name = "测试侠";
  role->Level = 60;
  role->MapId = 1;
  role->Package = std::make_shared<LogicSer::Package>();
  role->Package->Items = {Item(1, 500000, 0), Item(2, 5000, 0), Item(31, 30, 11), Item(118, 1, 12)};
  LogicSer::ResLogin login;
  login.Info = role;
  h.Reply(MsgId::Login, login);
  h.Step(20);
  h.Reply(MsgId::GetStorageData, LogicSer::ResGetStorageData{});
  h.Reply(MsgId::EquipCollectionInfo, LogicSer::ResEquipCollectionInfo{});
  h.Reply(MsgId::MailList, LogicSer::ResMailList{});
  h.Frames(10);
  h.Reply(MsgId::EnterGame, LogicSer::ResEnterGame{});
  h.Step(100);
  // Each main page shown once, so that pages which register their handlers when shown have.
  for (int t = 0; t <= static_cast<int>(UIManager::UIType::TopUI); ++t) {
    const auto type = static_cast<UIManager::UIType>(t);
    if (type == UIManager::UIType::Login || !UIManager::Page(type)) continue;
    UIManager::OpenPanel(type);
    h.Step(40);
  }
  // The loop ends on whichever page it opened last, so this page is opened again to be the one in
  // front.
  UIManager::OpenPanel(UIManager::UIType::BattlePage);
  h.Step(40);
  if (!ServerData::roleInfo) Fail("the role did not enter the game");
}

}  // namespace

PageHarness& LiveGame(const std::function<void(engine::SceneObject&)>& beforeEntry) {
  // The initializer runs on the first call alone, so a beforeEntry given to a later call is
  // ignored.
  static PageHarness* made = [&beforeEntry] {
    static PageHarness h{[] {
      harness::PageHarnessOptions options;
      options.dataParent = Scratch();
      return options;
    }()};
    EnterTheGame(h, beforeEntry);
    return &h;
  }();
  return *made;
}

std::vector<int32_t> HandledIds(PageHarness& h, Protocol::Connection connection) {
  std::vector<int32_t> ids;
  CaptureLog(true);
  for (const Protocol::MessageEntry& m : Protocol::Registry::Instance().Messages()) {
    if (m.connection != connection || !m.reply) continue;
    if (std::string_view(m.reply->name).starts_with("CommonProtocol::")) continue;
    // Cleared for each id, so that a line logged for the message before does not count against
    // this one.
    ClearCapturedLog();
    h.ReplyBytes(m.id, {}, connection);
    h.Step(40);
    // An id counts as handled unless one of two log phrases says otherwise. Should the wording of
    // those log lines change, unhandled ids would be kept.
    bool handled = true;
    for (const auto& [level, line] : CapturedLog())
      if (line.find("没有注册") != std::string::npos || line.find("that no request waits for") != std::string::npos)
        handled = false;
    if (handled) ids.push_back(m.id);
  }
  ClearCapturedLog();
  // Capturing ends up off whatever it was before, so a caller that needs it turns it on again
  // afterwards.
  CaptureLog(false);
  return ids;
}

void Tidy(harness::PageHarness& h) {
  // Stops when no window is left or when none of the three presses works, so a window that cannot
  // be closed does not hold the loop.
  while (h.TopWindow() && (h.PressConfirm() || h.PressNo() || h.PressMask())) {
  }
  h.ClearSeen();
  h.ClearRequests();
  h.ClearLogs();
  h.ClearNotices();
  h.Step(1000);
}

}  // namespace Fuzz

// The game server's pushes and replies as the client applies them. A message of any id the game
// connection knows, with any body, is read as its record class and handed to whatever the client
// registered for it (the pushes' handlers, the pages' reply handlers), in a live game scene: an
// entered role, every main page and every hub page made, each main page shown once. A body that
// does not read is logged and dropped; whatever reads is applied without the client failing
// (no crash, no sanitizer report, no exception out of the frame loop).
//
// Input: two bytes choosing the message id, then the body. The ids are those of the game
// connection's messages that the live scene has a handler for (every push the client handles,
// and the replies a page listens for without having sent anything); a reply nobody waits for is
// dropped unread, so it is left out. The common protocol's ids are left out too: its error push
// closes or reconnects the connection by level, which its own tests cover and which would end the
// live game this target runs on.
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "shell/ui/ui_manager.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;

PageHarness* g_h = nullptr;
std::vector<int32_t> g_ids;  // ids the game server sends, in registration order

std::shared_ptr<LogicSer::Item> Item(int32_t id, int64_t count, int64_t uid) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemId = id;
  item->Count = count;
  item->ItemUUID = uid;
  return item;
}

// The entry of an existing role, as the game server answers it.
void EnterTheGame(PageHarness& h) {
  LogicService* logic = engine::GameObject::Create("NetServices")->AddComponent<LogicService>();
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
  UIManager::OpenPanel(UIManager::UIType::BattlePage);
  h.Step(40);
  if (!ServerData::roleInfo) Fuzz::Fail("the role did not enter the game");
}

// The game connection's messages that the server sends, the common protocol's left out.
std::vector<const Protocol::MessageEntry*> Candidates() {
  std::vector<const Protocol::MessageEntry*> out;
  for (const Protocol::MessageEntry& m : Protocol::Registry::Instance().Messages()) {
    if (m.connection != Protocol::Connection::Game || !m.reply) continue;
    if (std::string_view(m.reply->name).starts_with("CommonProtocol::")) continue;
    out.push_back(&m);
  }
  return out;
}

void Init() {
  // The drivers end without destructors: the harness's data folder goes with the scratch folder.
  static PageHarness h{[] {
    harness::PageHarnessOptions options;
    options.dataParent = Fuzz::Scratch();
    return options;
  }()};
  g_h = &h;
  EnterTheGame(h);
  // Each candidate once with an empty body: those that reach no handler are left out.
  Fuzz::CaptureLog(true);
  for (const Protocol::MessageEntry* m : Candidates()) {
    Fuzz::ClearCapturedLog();
    h.ReplyBytes(m->id, {});
    h.Step(40);
    bool handled = true;
    for (const auto& [level, line] : Fuzz::CapturedLog())
      if (line.find("没有注册") != std::string::npos || line.find("that no request waits for") != std::string::npos)
        handled = false;
    if (handled) g_ids.push_back(m->id);
  }
  Fuzz::CaptureLog(false);
  if (g_ids.size() < 10) Fuzz::Fail("the live scene handles almost nothing: " + std::to_string(g_ids.size()) + " ids");
  h.ClearSeen();
}

int g_count = 0;

void One(const uint8_t* data, size_t size) {
  if (size < 2) return;
  PageHarness& h = *g_h;
  const int32_t id = g_ids[((static_cast<size_t>(data[0]) << 8) | data[1]) % g_ids.size()];
  h.ReplyBytes(id, std::vector<uint8_t>(data + 2, data + size));
  h.Step(40);
  // Windows and toasts a push opened are closed now and then, so the scene stays the size of a game.
  if (++g_count % 64 == 0) {
    while (h.TopWindow() && (h.PressConfirm() || h.PressNo() || h.PressMask())) {
    }
    h.ClearSeen();
    h.ClearRequests();
    h.Step(2000);
  }
}

// Bodies of real records of the pushes and replies: each message's record at its defaults, and
// with every field filled.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  size_t index = 0;
  for (const int32_t id : g_ids) {
    const Protocol::MessageEntry* m = Protocol::Registry::Instance().Find(Protocol::Connection::Game, id);
    for (const bool filled : {false, true}) {
      auto record = m->reply->create();
      if (filled) m->reply->fill(*record, index);
      const std::vector<uint8_t> body = Serializer::Proto::Marshal(*record);
      Fuzz::Input in{static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
      in.insert(in.end(), body.begin(), body.end());
      seeds.push_back(std::move(in));
    }
    ++index;
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {std::string("\x01", 1), std::string("\xff\xff\xff\x7f", 4), std::string("\x00\x00\x00\x80", 4),
          std::string("\x7f", 1), std::string("\xff\xff\xff\xff\x0f", 5)};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"pushes", 2, Init, One, Seeds, Tokens};
  return target;
}

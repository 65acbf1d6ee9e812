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
#include <memory>
#include <vector>

#include "protocol/registry/registry.h"
#include "protocol/serializer/proto.h"
#include "tests/fuzz/driver/fuzz_target.h"
#include "tests/fuzz/scenes/scenes.h"

namespace {

using harness::PageHarness;

PageHarness* g_h = nullptr;
std::vector<int32_t> g_ids;  // ids the game server sends, in registration order

void Init() {
  PageHarness& h = Fuzz::LiveGame();
  g_h = &h;
  g_ids = Fuzz::HandledIds(h, Protocol::Connection::Game);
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

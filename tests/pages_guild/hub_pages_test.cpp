// The three pages open from the hub's function grid as its sub-pages, each asking for what it
// shows.
#include <string>

#include "protocol/logic/msg_id.h"
#include "tests/pages_guild/guild_fixture.h"

namespace {

using LogicSer::MsgId;
using HubPagesTest = guildtest::SubPageTest;

TEST_F(HubPagesTest, GridButtonsOpenTheGuildMiningAndMarketPages) {
  struct Case {
    size_t button;
    const char* node;
    const char* title;
    int32_t asks;  // the request the page sends when it shows; 0: none
  } cases[] = {{6, "guild", "沙巴行会", static_cast<int32_t>(MsgId::GuildList)},
               {11, "biqiKuangQu", "激情挖矿", static_cast<int32_t>(MsgId::DigMineList)},
               {12, "transaction", "交易市场", 0}};
  MakeHub(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    h.ClearRequests();
    engine::Transform* btn = At(Hub("pageBg/btnGroup"))->transform()->children()[c.button];
    ASSERT_TRUE(engine::EventRouter::Click(btn->sceneObject()));
    h.Step(100);
    EXPECT_TRUE(Shown(Sub(c.node)));
    EXPECT_EQ(TextAt(Hub("pageBg/pageContent/Page/PageTitle")), c.title);
    if (c.asks) EXPECT_EQ(h.RequestsOf(c.asks).size(), 1u);
    else EXPECT_TRUE(h.Requests().empty());
    ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
    EXPECT_FALSE(Shown(Sub(c.node)));
  }
}

}  // namespace

// The chat strip of the battle page: its own channel, the red dot of the world tab, the lines it
// draws from the chat window's system lines and the chat connection's histories, and the rule
// that keeps a reader at the bottom but leaves one who scrolled up alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_chat_page.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "services/chat_service.h"
#include "pages/social/chat_page.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/harness/zone_scope.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using harness::ZoneScope;
using Kind = ChatPage::ChatKind;

constexpr const char* kStrip = "Canvas/ROOT/uiGroup/battlePage/battleChat/";

std::shared_ptr<Chat::ResChat> Line(const std::string& msg, int64_t time = 1700000000, int kind = 1,
                                    const std::string& way = "") {
  auto line = std::make_shared<Chat::ResChat>();
  line->Msg = msg;
  line->Kind = kind;
  line->Way = way;
  line->SelfName = "张三";
  line->Level = 30;
  line->Time = time;
  line->ServerName = "一区";
  return line;
}

class ChatStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BattleChatPage::chatType = Kind::system;
    ChatPage::systemMsg.clear();
    h.Role().GuildName = "青龙会";
    // The strip is made with the battle page, from the page's template.
    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
    ASSERT_TRUE(tpl);
    ASSERT_TRUE(tpl->Instantiate(UIManager::instance->uiGroup.get()));
    engine::SceneObject* go = h.Find("Canvas/ROOT/uiGroup/battlePage/battleChat");
    ASSERT_TRUE(go);
    strip = go->GetComponent<BattleChatPage>();
    ASSERT_TRUE(strip);
    h.Step(20);
  }
  void TearDown() override {
    BattleChatPage::chatType = Kind::system;
    ChatPage::systemMsg.clear();
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (engine::Transform* row : strip->content->children())
      if (row->sceneObject()->shownInTree()) out.push_back(row->sceneObject()->GetComponent<engine::Text>()->text);
    return out;
  }
  bool RedDot() const {
    engine::Transform* dot = strip->worldToggle->transform()->Find(Extend::redDotName);
    return dot && dot->sceneObject()->shownInTree();
  }
  void Tab(const char* name) {
    ASSERT_TRUE(h.Click(std::string(kStrip) + "chatKind/" + name));
    h.Step(20);
  }
  // A line arriving on the chat connection: stored in its history, then announced.
  void Arrive(const std::shared_ptr<Chat::ResChat>& line) {
    if (line->Kind == 2) ChatService::hisChat_guild[line->Way.str()].push_back(line);
    else ChatService::hisChat_world.push_back(line);
    EventManager::Invoke(EventManager::EType::NewChat);
  }
  // The chat window adding a system line while it shows its system channel.
  void SystemLine(const std::string& line, bool announced) {
    ChatPage::systemMsg.push_back(line);
    if (announced) EventManager::Invoke("系统消息");
  }

  PageHarness h;
  BattleChatPage* strip = nullptr;
};

TEST_F(ChatStripTest, ANewLineOnTheSystemChannelPutsTheRedDotOnTheWorldTabOnly) {
  SystemLine("<color=red>经验增加 5 </color>", true);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"系统: <color=red>经验增加 5 </color>"}));
  Arrive(Line("大家好"));
  EXPECT_TRUE(RedDot());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"系统: <color=red>经验增加 5 </color>"}));

  // The world tab takes the dot off and shows the world history.
  Tab("worldBtn");
  EXPECT_FALSE(RedDot());
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_NE(Rows()[0].find("大家好"), std::string::npos);
  EXPECT_EQ(BattleChatPage::chatType, Kind::world);
  // While the world tab is on, new lines are drawn and no dot is set.
  Arrive(Line("第二句"));
  EXPECT_FALSE(RedDot());
  EXPECT_EQ(Rows().size(), 2u);
  // A system line announced now leaves the world channel alone.
  SystemLine("掉落", true);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(ChatStripTest, TheGuildChannelShowsThePlayersGuildAndIsNotRedrawnByNewLines) {
  Tab("guildBtn");
  EXPECT_TRUE(Rows().empty()) << "no history of the player's guild: an empty channel";
  ChatService::hisChat_guild["青龙会"].push_back(Line("集合", 1700000000, 2, "青龙会"));
  ChatService::hisChat_guild["白虎堂"].push_back(Line("别处", 1700000000, 2, "白虎堂"));
  Tab("system");
  Tab("guildBtn");
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_NE(Rows()[0].find("集合"), std::string::npos);

  Arrive(Line("又一句", 1700000000, 2, "青龙会"));
  EXPECT_TRUE(RedDot()) << "any new line sets the dot while the world tab is off";
  EXPECT_EQ(Rows().size(), 1u) << "the guild channel waits for its tab";
  Tab("system");
  Tab("guildBtn");
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(ChatStripTest, ALineReadsServerTimeSenderAndMessage) {
  ZoneScope utc("UTC");
  EXPECT_EQ(BattleChatPage::timeStamp(0), "01/01 12:00") << "1970-01-01 00:00 UTC on the 12-hour clock";
  EXPECT_EQ(BattleChatPage::timeStamp(13 * 3600 + 5 * 60), "01/01 01:05");
  Tab("worldBtn");
  Arrive(Line("你好", 0));
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "<color=green>[一区]</color> 01/01 12:00 <color=yellow>张三 Lv.30</color>: 你好"}));
}

TEST_F(ChatStripTest, ASystemLineTheWindowDidNotAnnounceWaitsForTheSystemTab) {
  SystemLine("一", true);
  // The chat window on its world channel adds a line without announcing it.
  SystemLine("二", false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"系统: 一"}));
  Tab("worldBtn");
  Tab("system");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"系统: 一", "系统: 二"}));
}

TEST_F(ChatStripTest, AReaderAtTheBottomFollowsNewLinesOneScrolledUpStaysPut) {
  engine::ScrollView* view = strip->rect.get();
  ASSERT_TRUE(view);
  view->content->rectSize.y = 2000;  // more lines than the view holds
  Tab("worldBtn");
  h.Step(1100);
  EXPECT_LT(view->verticalScrollPosition(), 0.01f) << "a tab scrolls to the bottom";

  view->SetVerticalScrollPosition(0.5f);
  Arrive(Line("上面的读者"));
  h.Step(1100);
  EXPECT_NEAR(view->verticalScrollPosition(), 0.5f, 0.01f);

  view->SetVerticalScrollPosition(0.05f);
  Arrive(Line("底部的读者"));
  h.Step(1100);
  EXPECT_LT(view->verticalScrollPosition(), 0.01f);
}

TEST_F(ChatStripTest, TheStripAndTheChatWindowKeepTheirOwnChannels) {
  auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("chat/chat");
  ASSERT_TRUE(tpl);
  engine::SceneObject* window = tpl->Instantiate(UIManager::instance->transform());
  ASSERT_TRUE(window);
  UIManager::SetUI(window, UIManager::UIType::ChatPage, true);
  UIManager::OpenPanel(UIManager::UIType::ChatPage);
  h.Step(20);
  // The window takes the world channel, then is closed; the strip is still on system.
  ASSERT_TRUE(h.Click("Canvas/chat/chatKind/worldBtn"));
  h.Step(100);
  ASSERT_EQ(ChatPage::chatType(), Kind::world);
  UIManager::ClosePanel(UIManager::UIType::ChatPage);
  h.Step(20);
  EXPECT_EQ(BattleChatPage::chatType, Kind::system);

  // The window announces no system line while it shows the world: the strip waits for its tab.
  ChatPage::AddSystemMsg("掉落 金币");
  EXPECT_TRUE(Rows().empty());
  Tab("worldBtn");
  Tab("system");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"系统: 掉落 金币"}));
  // Choosing a channel in the strip leaves the window's alone.
  Tab("guildBtn");
  EXPECT_EQ(ChatPage::chatType(), Kind::world);
}

}  // namespace

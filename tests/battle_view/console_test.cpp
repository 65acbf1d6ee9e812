// The console's hands on the world view: "tapmap X Y" walks the own role to a cell as a tap on
// the map does and the battle lines tell the cells in the server's positions; "taprole NAME"
// taps a role as a finger does; both only on the screen and not under a page; the commands are
// there while the world view is.
#include <sstream>

#include "battle_fixture.h"
#include "engine/core/console_presenter.h"
#include "engine/core/notices.h"
#include "engine/ui/canvas.h"
#include "shell/ui/ui_manager.h"

namespace battle_test {
namespace {

using engine::Notices;

class ConsoleTest : public BattleViewTest {
 protected:
  void SetUp() override {
    BattleViewTest::SetUp();
    console = std::make_unique<engine::ConsolePresenter>(out, log);
  }
  void TearDown() override {
    console.reset();
    BattleViewTest::TearDown();
  }
  // Runs a command line; what it answered (the notices it brought about left out).
  std::string Run(const std::string& line) {
    out.str("");
    console->Execute(line);
    std::istringstream printed(out.str());
    out.str("");
    std::string said, one;
    while (std::getline(printed, one))
      if (one.rfind("[", 0) != 0) said += one + "\n";
    return said;
  }
  bool Said(const std::string& line) const { return h->Noticed(Notices::kBattle, line); }
  std::vector<std::shared_ptr<LogicSer::ReqMoveStick>> Steps() const {
    std::vector<std::shared_ptr<LogicSer::ReqMoveStick>> steps;
    for (const auto& r : h->RequestsOf(MsgId::MoveStick))
      steps.push_back(std::dynamic_pointer_cast<LogicSer::ReqMoveStick>(r.record));
    return steps;
  }
  void Grant(int32_t x, int32_t y) {
    LogicSer::ResMoveStick res;
    res.NewPosition = Cell(x, y);
    res.Speed = 300;
    h->Reply(MsgId::MoveStick, res);
    h->Step(20);
    h->Step(320);  // the move, then the next step of the walk
  }
  // A page stretched over the whole interface, drawn over the world view.
  void CoverWithAPage() {
    engine::SceneObject* page = engine::SceneObject::CreateUI("cover");
    page->transform()->AttachTo(UIManager::root.get(), false);
    auto* rect = dynamic_cast<engine::RectNode*>(page->transform());
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    page->AddComponent<engine::Image>();
  }

  std::ostringstream out, log;
  std::unique_ptr<engine::ConsolePresenter> console;
  PlanTable::Instance danger_;  // the start map as a map that is not safe
};

TEST_F(ConsoleTest, ACellTapWalksTheOwnRoleThereAndTheLinesGiveTheServersCells) {
  Play(Step({Player(kSelf, 5, 5, "勇士")}));
  EXPECT_TRUE(Said("出现 勇士 (5, 5)"));
  h->ClearRequests();

  EXPECT_EQ(Run("tapmap 6 7"), "tapped\n");
  EXPECT_TRUE(Said("走向 (6, 7)"));
  // The route to the server's (6, 7): (5, 6), then (6, 7).
  ASSERT_EQ(Steps().size(), 1u);
  EXPECT_EQ(Steps()[0]->X, 0);
  EXPECT_EQ(Steps()[0]->Y, 1);
  Grant(5, 6);
  ASSERT_EQ(Steps().size(), 2u);
  EXPECT_EQ(Steps()[1]->X, 1);
  EXPECT_EQ(Steps()[1]->Y, 1);
  EXPECT_FALSE(Said("到达"));
  Grant(6, 7);
  EXPECT_TRUE(Said("到达 (6, 7)"));
  EXPECT_EQ(Steps().size(), 2u);

  // A refusal stops the walk short of its cell, and the console says where.
  h->ClearNotices();
  EXPECT_EQ(Run("tapmap 6 10"), "tapped\n");
  Grant(6, 8);
  h->Push(MsgId::BattleMovingErrorNotify, LogicSer::BattleMovingErrorNotify{});
  h->Step(20);
  EXPECT_TRUE(Said("停在 (6, 8)"));
  EXPECT_FALSE(Said("到达"));
}

TEST_F(ConsoleTest, ACellTapIsRefusedOffTheScreenUnderAPageAndForBadWords) {
  Play(Step({Player(kSelf, 5, 5, "勇士")}));
  h->ClearRequests();
  struct Case {
    const char* line;
    const char* answer;
  };
  // The camera shows five cells up and down and (on a tall screen) two to each side.
  const Case cases[] = {
      {"tapmap", "tapmap: give the cell as X Y\n"},
      {"tapmap 6", "tapmap: give the cell as X Y\n"},
      {"tapmap 6 七", "tapmap: give the cell as X Y\n"},
      {"tapmap 6 7 8", "tapmap: give the cell as X Y\n"},
      {"tapmap 99999999999 7", "tapmap: give the cell as X Y\n"},
      {"tapmap 9 5", "not tapped: (9, 5) is off the screen\n"},
      {"tapmap 5 12", "not tapped: (5, 12) is off the screen\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.answer) << c.line;
  EXPECT_EQ(Run("tapmap 7 9"), "tapped\n") << "near the screen's edges";
  EXPECT_EQ(Run("tapmap 3 1"), "tapped\n");
  EXPECT_EQ(Steps().size(), 1u);

  CoverWithAPage();
  h->ClearRequests();
  EXPECT_EQ(Run("tapmap 5 6"), "blocked by Canvas/ROOT/cover\n");
  EXPECT_EQ(Run("taprole 勇士"), "blocked by Canvas/ROOT/cover\n");
  EXPECT_TRUE(Steps().empty());
}

TEST_F(ConsoleTest, ARoleTapByItsShownNameAsksAboutAPlayerAndTheTargetIsTold) {
  danger_ = *MapRow(1);
  danger_.Kind = 2;
  view->ChangeMap(&danger_);
  Play(Step({Player(kSelf, 5, 5, "勇士"), Player(2, 6, 7, "路人"), Spawn(3, 4, 6), Spawn(4, 5, 8),
             Spawn(5, 5, 20)}));
  EXPECT_TRUE(Said("出现 路人 (6, 7)"));
  EXPECT_TRUE(Said("出现 鸡 (4, 6)"));
  h->ClearRequests();

  EXPECT_EQ(Run("taprole 路人"), "tapped\n");
  ASSERT_FALSE(h->Questions().empty());
  EXPECT_EQ(h->Questions().back(), "是否选择路人为强制目标？");
  ASSERT_TRUE(h->PressYes());
  auto req = h->Sent<LogicSer::ReqSelectTarget>(MsgId::SelectTarget);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->TargetUid, 2);
  h->Reply(MsgId::SelectTarget, LogicSer::ResSelectTarget{});
  h->Step(20);
  EXPECT_TRUE(Said("强制目标 路人"));

  // Of two of one name, "#2" is the second the tree shows; a plain monster is targeted at once.
  h->ClearRequests();
  EXPECT_EQ(Run("taprole 鸡#2"), "tapped\n");
  req = h->Sent<LogicSer::ReqSelectTarget>(MsgId::SelectTarget);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->TargetUid, 4);

  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"taprole", "taprole: give a role's name\n"},
      {"taprole 无名", "not tapped: no role 无名 on the map\n"},
      {"taprole 鸡#4", "not tapped: no role 鸡#4 on the map\n"},
      {"taprole 鸡#3", "not tapped: 鸡#3 is off the screen\n"},
      {"taprole 勇士", "not tapped\n"},  // the own role takes no tap
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.answer) << c.line;
}

TEST_F(ConsoleTest, TheCommandsAreThereWhileTheWorldViewIs) {
  const std::string help = Run("help");
  EXPECT_NE(help.find("tapmap - "), std::string::npos) << help;
  EXPECT_NE(help.find("taprole - "), std::string::npos) << help;
  engine::Destroy(view->sceneObject());
  h->Step(20);
  EXPECT_EQ(Run("tapmap 1 1"), "unknown command: tapmap (help lists the commands)\n");
  EXPECT_EQ(Run("help").find("taprole"), std::string::npos);
}

}  // namespace
}  // namespace battle_test

// Tile movement: walkability, the greedy route search with its 20-cell limit and tie order, the
// tap on the start map, the step loop with one request per tile and its sign, a new tap during
// a walk, the refusal push, the move push of other roles and an own cell at the ends of an int.
#include <cstdlib>
#include <limits>

#include "battle_fixture.h"
#include "engine/core/notices.h"
#include "engine/world/tile_map_asset.h"

namespace battle_test {
namespace {

using engine::CellVector;

class RouteTest : public BattleViewTest {
 protected:
  // A fixture map of open ground over [x0, x1] × [y0, y1] in tile cells, less the holes, with
  // the block cells on top.
  void Field(int x0, int x1, int y0, int y1, std::vector<CellVector> blocks, std::vector<CellVector> holes = {}) {
    engine::TileMapData data;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        if (std::find(holes.begin(), holes.end(), CellVector{x, y, 0}) == holes.end())
          data.ground.push_back({{x, y, 0}, "worldmap_p/tile/grass"});
    for (const auto& b : blocks) data.block.push_back({b, "worldmap_p/tile/wall"});
    engine::SceneObject* map = engine::TileMapAsset::Build(data, "fixture", view->transform());
    view->curMapInstance = map->transform()->Find("ground")->sceneObject()->GetComponent<engine::TileLayer>();
    view->blockMapInstance = map->transform()->Find("block")->sceneObject()->GetComponent<engine::TileLayer>();
  }
};

TEST_F(RouteTest, AStraightRouteTakesAtMostTwentyCells) {
  Field(-5, 30, -3, 3, {});
  auto route = view->FindPath({0, 0, 0}, {20, 0, 0});
  ASSERT_TRUE(route);
  ASSERT_EQ(route->size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ((*route)[i], (CellVector{i + 1, 0, 0}));
  EXPECT_FALSE(view->FindPath({0, 0, 0}, {21, 0, 0})) << "21 cells are refused";
}

TEST_F(RouteTest, EqualScoresGoToTheNeighbourFirstInOrder) {
  struct Case {
    CellVector end, blocked, first;
  };
  // Around a blocked cell both diagonals score the same; the order is (x, y-1), (x, y+1),
  // (x+1, y-1), (x+1, y), (x+1, y+1), (x-1, y+1), (x-1, y-1), (x-1, y).
  for (const Case& c : {Case{{2, 0, 0}, {1, 0, 0}, {1, -1, 0}}, Case{{-2, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}}) {
    Field(-5, 5, -5, 5, {c.blocked});
    auto route = view->FindPath({0, 0, 0}, c.end);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->front(), c.first);
    EXPECT_EQ(route->back(), c.end);
    EXPECT_EQ(route->size(), 2u);
  }
}

TEST_F(RouteTest, AWallTheGreedyWalkCannotPassGivesNoRoute) {
  Field(-10, 20, -10, 10, {{3, -2, 0}, {3, -1, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}});
  EXPECT_FALSE(view->FindPath({0, 0, 0}, {6, 0, 0})) << "although a way round exists";
  EXPECT_TRUE(view->FindPath({0, 5, 0}, {6, 5, 0}));
}

TEST_F(RouteTest, OnlyGroundWithoutABlockIsWalkable) {
  Field(0, 3, 0, 0, {{1, 0, 0}}, {{2, 0, 0}});
  EXPECT_TRUE(view->CanPassPoint({0, 0, 0}));
  EXPECT_FALSE(view->CanPassPoint({1, 0, 0})) << "ground and block";
  EXPECT_FALSE(view->CanPassPoint({2, 0, 0})) << "no ground";
  EXPECT_FALSE(view->CanPassPoint({9, 9, 0}));
}

// Walking on the start map "新手村" (a wall at tile x 20 from y -2 to -14).
class WalkTest : public BattleViewTest {
 protected:
  void SetUp() override {
    BattleViewTest::SetUp();
    Play(Step({Player(kSelf, 5, 5, "勇士"), Player(2, 8, 8, "路人")}));
    h->ClearRequests();
  }
  // Taps the map where server cell (x, y) is drawn.
  void Tap(int32_t x, int32_t y) {
    const engine::Vector3 world = view->rolePoolCanvas->LocalToWorld(view->GetPostionByXY(x, y));
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreen(world);
    engine::SceneObject* layer = view->rolePoolCanvas->Find("eventLayer")->sceneObject();
    ASSERT_TRUE(engine::EventRouter::Click(layer, {screen.x, screen.y}));
  }
  std::vector<std::shared_ptr<LogicSer::ReqMoveStick>> Steps() const {
    std::vector<std::shared_ptr<LogicSer::ReqMoveStick>> out;
    for (const auto& r : h->RequestsOf(MsgId::MoveStick))
      out.push_back(std::dynamic_pointer_cast<LogicSer::ReqMoveStick>(r.record));
    return out;
  }
  void Grant(int32_t x, int32_t y, int32_t speed = 300) {
    LogicSer::ResMoveStick res;
    res.NewPosition = Cell(x, y);
    res.Speed = speed;
    h->Reply(MsgId::MoveStick, res);
    h->Step(20);
  }
  bool MarkShown() const { return BattleInstance::PositionMark->sceneObject()->shownInTree(); }
};

TEST_F(WalkTest, ATapWalksTheRouteOneGrantedTileAtATime) {
  Tap(6, 6);  // one tile right and one down on the screen: tile (+1, -1)
  auto steps = Steps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]->X, 1);
  EXPECT_EQ(steps[0]->Y, 1) << "the server's y grows the other way";
  EXPECT_FALSE(h->LastRequest().needWait);
  EXPECT_TRUE(MarkShown());
  Grant(6, 6);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Location->Y, 6);
  h->Step(340);
  EXPECT_FALSE(MarkShown()) << "the route is used up";
  EXPECT_EQ(Steps().size(), 1u);

  Tap(9, 6);
  ASSERT_EQ(Steps().size(), 2u);
  EXPECT_EQ(Steps()[1]->X, 1);
  EXPECT_EQ(Steps()[1]->Y, 0);
  Grant(7, 6, 400);
  h->Step(400);
  EXPECT_EQ(Steps().size(), 2u) << "the next tile is asked for once the move of Speed + 20 ms ends";
  h->Step(20);
  ASSERT_EQ(Steps().size(), 3u);
  EXPECT_EQ(Steps()[2]->X, 1);
}

TEST_F(WalkTest, ANewTapDuringAWalkStartsANewWalkWithoutASecondChain) {
  Tap(12, 5);
  Grant(6, 5);
  h->Step(100);  // the move to (6, 5) is under way
  Tap(6, 9);     // straight down from the granted cell
  ASSERT_EQ(Steps().size(), 2u) << "the new walk asks at once";
  EXPECT_EQ(Steps()[1]->X, 0);
  EXPECT_EQ(Steps()[1]->Y, 1);
  h->Step(400);
  EXPECT_EQ(Steps().size(), 2u) << "the end of the earlier move does not go on with any route";
  Grant(6, 6);
  h->Step(340);
  ASSERT_EQ(Steps().size(), 3u);
  EXPECT_EQ(Steps()[2]->X, 0);
  EXPECT_EQ(Steps()[2]->Y, 1);

  // A tap while a step is still unanswered waits for that answer.
  Tap(3, 7);
  EXPECT_EQ(Steps().size(), 3u);
  Grant(6, 7);
  h->Step(340);
  ASSERT_EQ(Steps().size(), 4u);
  for (const auto& s : Steps()) EXPECT_TRUE(std::abs(s->X) <= 1 && std::abs(s->Y) <= 1) << "one tile per step";
  EXPECT_EQ(Steps()[3]->X, -1) << "on toward the newest target";
}

TEST_F(WalkTest, ARefusalOrAnErrorStopsTheWalkAndTheNextTapWalksAgain) {
  Tap(9, 5);
  h->Push(MsgId::BattleMovingErrorNotify, LogicSer::BattleMovingErrorNotify{});
  h->Step(20);
  EXPECT_FALSE(MarkShown());
  h->Step(1000);
  EXPECT_EQ(Steps().size(), 1u);
  Tap(4, 5);
  EXPECT_EQ(Steps().size(), 2u);
  h->Error(MsgId::MoveStick, 1, "无法移动");
  h->Step(20);
  EXPECT_TRUE(MarkShown()) << "an error push leaves the mark";
  Tap(5, 4);
  EXPECT_EQ(Steps().size(), 3u);
}

TEST_F(WalkTest, TapsThatCannotStartAWalkSendNothing) {
  h->ClearNotices();
  Tap(20, 8);  // the wall
  Tap(5, 5);   // the own cell
  EXPECT_TRUE(Steps().empty());
  EXPECT_FALSE(MarkShown());
  Tap(22, 8);  // behind the wall: the greedy search finds no route
  EXPECT_TRUE(Steps().empty());
  EXPECT_FALSE(MarkShown());
  // The console hears of the route not found, not of the taps the map ignores.
  EXPECT_TRUE(h->Noticed(engine::Notices::kBattle, "无法到达 (22, 8)"));
  EXPECT_FALSE(h->Noticed(engine::Notices::kBattle, "(20, 8)"));
  EXPECT_FALSE(h->Noticed(engine::Notices::kBattle, "(5, 5)"));
  view->ClearAllMon(false);
  Tap(6, 6);  // no own view
  EXPECT_TRUE(Steps().empty());
}

// Cells at the ends of an int (a bad push): the own role is drawn far off and starts no walk,
// with one logged error a tap; no sum or negation passes the ends of an int.
TEST_F(WalkTest, AnOwnCellAtTheEndsOfAnIntStartsNoWalk) {
  const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  for (auto [x, y] : {std::pair{5, kMin}, std::pair{kMax, 5}, std::pair{kMin, kMax}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    h->ClearLogs();
    RoleOf(kSelf)->roleNetBean->Location = Cell(x, y);
    EXPECT_NE(view->GetPostionByXY(x, y), view->GetPostionByXY(5, 5));
    Tap(6, 6);
    h->Step(20);
    EXPECT_TRUE(Steps().empty());
    EXPECT_FALSE(MarkShown());
    const auto errors = UnexpectedErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("off every map"), std::string::npos) << errors[0];
  }
}

TEST_F(WalkTest, TheMovePushMovesOtherRolesButNeverTheOwnOne) {
  LogicSer::BattleRoleMovingNotify push;
  push.RoleId = kSelf;
  push.NewPosition = Cell(1, 1);
  h->Push(MsgId::BattleRoleMovingNotify, push);
  push.RoleId = 2;
  push.NewPosition = Cell(9, 8);
  h->Push(MsgId::BattleRoleMovingNotify, push);
  push.RoleId = 333;
  h->Push(MsgId::BattleRoleMovingNotify, push);
  h->Step(20);
  EXPECT_EQ(RoleOf(kSelf)->roleNetBean->Location->X, 5);
  EXPECT_EQ(RoleOf(2)->roleNetBean->Location->X, 9);
  EXPECT_NE(RoleOf(2)->transform()->positionInParent, view->GetPostionByXY(9, 8));
  h->Step(300);
  EXPECT_EQ(RoleOf(2)->transform()->positionInParent, view->GetPostionByXY(9, 8)) << "in 300 ms";
}

}  // namespace
}  // namespace battle_test

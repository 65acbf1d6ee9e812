// Tile movement of the world view: the cell geometry, walkability, the tap on the map, the
// route search, the step loop with one move request per tile, and the two move pushes. The
// console is told where a walk goes, and where it ends ("到达" there, "停在" short of it), in
// the server's positions, as every other line gives a cell.
//
// Server cell (X, Y) is tile cell (X, -Y). Positions of cells, of the role views and of the
// route line are all in the world-space canvas's space, so the line meets the roles whatever
// the map object's origin is.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "battle/battle_instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/world/camera.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"

namespace {

using LogicSer::MsgId;

// The server's y grows the other way from the map's cell rows. The smallest int has no negation:
// it becomes the largest, a cell as far off the map as any.
int32_t CellRow(int32_t serverY) {
  return serverY == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -serverY;
}

// No map comes near this many cells from its origin; an own cell beyond it is a bad push, and the
// route search's steps of one cell from it could pass the ends of an int.
constexpr int32_t kFarthestCell = 1 << 20;

double Distance(engine::CellVector a, engine::CellVector b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void HideMark() {
  if (RootMark* mark = BattleInstance::PositionMark.get()) mark->sceneObject()->SetShown(false);
}

void Say(const std::string& line) { engine::Notices::Post(engine::Notices::kBattle, line); }

// The walk under way ends with the own role at `own`: the console tells whether it got there.
void EndWalk(BattleInstance& view, std::optional<engine::CellVector> own) {
  HideMark();
  if (!view.walkTarget) return;
  if (own) Say((*own == *view.walkTarget ? "到达 " : "停在 ") + BattleInstance::CellText(*own));
  view.walkTarget.reset();
}

}  // namespace

engine::Vector3 BattleInstance::CanvasPoint(engine::CellVector cell) const {
  const engine::TileLayer* ground = curMapInstance.get();
  if (!ground) return engine::Vector3::zero();
  const engine::Vector3 world = UtilsExtend::GetCellCenterWorld(ground, cell.x, cell.y, cell.z);
  const engine::Transform* canvas = rolePoolCanvas.get();
  return canvas ? canvas->WorldToLocal(world) : world;
}

engine::Vector3 BattleInstance::GetPostionByXY(int32_t x, int32_t y) {
  if (!curMapInstance) return engine::Vector3::zero();
  engine::Vector3 at = CanvasPoint({x, CellRow(y), 0});
  at.z = 3;
  return at;
}

std::string BattleInstance::CellText(engine::CellVector cell) {
  return "(" + std::to_string(cell.x) + ", " + std::to_string(CellRow(cell.y)) + ")";
}

bool BattleInstance::CanPassPoint(engine::CellVector cell) const {
  const engine::TileLayer* ground = curMapInstance.get();
  if (!ground || !ground->GetSprite(cell)) return false;
  const engine::TileLayer* block = blockMapInstance.get();
  return !block || !block->GetSprite(cell);
}

std::optional<engine::CellVector> BattleInstance::SelfCell() const {
  if (!ServerData::roleInfo) return std::nullopt;
  const engine::Ref<Game::Role>* found = RoleMap.Find(ServerData::GetRoleUid());
  const Game::Role* own = found ? found->get() : nullptr;
  if (!own || !own->roleNetBean || !own->roleNetBean->Location) return std::nullopt;
  const LogicSer::Position& at = *own->roleNetBean->Location;
  if (std::abs(int64_t{at.X}) > kFarthestCell || std::abs(int64_t{at.Y}) > kFarthestCell) {
    engine::EngineLog::LogError("BattleInstance: the own role stands off every map, at (" + std::to_string(at.X) +
                                ", " + std::to_string(at.Y) + "); no walk from there");
    return std::nullopt;
  }
  return engine::CellVector{at.X, -at.Y, 0};
}

void BattleInstance::BindTileMove() {
  if (SocketTcp* net = LogicService::GameNetIfAny()) {
    net->RegistFunc<LogicSer::BattleRoleMovingNotify>(
        MsgId::BattleRoleMovingNotify, [](std::shared_ptr<LogicSer::BattleRoleMovingNotify> push) {
          BattleInstance* view = instance.get();
          if (!view || !push) return;
          // The own role moves only by the answers to its own steps and by battle steps.
          if (ServerData::roleInfo && push->RoleId == ServerData::GetRoleUid()) return;
          if (Game::Role* role = view->FindRoleInMap(push->RoleId))
            role->MakeMoving(push->NewPosition, nullptr, kPushedMoveMills);
        });
    net->RegistFunc<LogicSer::BattleMovingErrorNotify>(MsgId::BattleMovingErrorNotify,
                                                       [](std::shared_ptr<LogicSer::BattleMovingErrorNotify>) {
                                                         HideMark();
                                                         if (BattleInstance* view = instance.get()) {
                                                           view->moveRequestPending = false;
                                                           EndWalk(*view, view->SelfCell());
                                                         }
                                                       });
  } else {
    engine::EngineLog::LogError("BattleInstance: no game connection for the move pushes");
  }
  engine::Transform* canvas = rolePoolCanvas.get();
  engine::Transform* layer = canvas ? canvas->Find("eventLayer") : nullptr;
  if (!layer) {
    engine::EngineLog::LogError("BattleInstance: the world-space canvas has no \"eventLayer\"");
    return;
  }
  engine::Ref<BattleInstance> me(this);
  UtilsExtend::OnEvent(layer, engine::PointerKind::Tap, [me](engine::PointerEvent& e) {
    if (BattleInstance* view = me.get()) view->OnMapTap(e);
  });
}

void BattleInstance::OnMapTap(engine::PointerEvent& e) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::EngineLog::LogError("BattleInstance: a tap on the map without a camera");
    return;
  }
  const engine::Vector3 eye = camera->transform()->position();
  getTileCenter(camera->ScreenToWorld({e.position.x, e.position.y, -eye.z}));
}

void BattleInstance::getTileCenter(engine::Vector3 hit) {
  const engine::TileLayer* ground = curMapInstance.get();
  if (!ground) return;
  engine::CellVector cell = ground->WorldToCell(hit);
  cell.z = 0;
  const std::optional<engine::CellVector> own = SelfCell();
  if (!own || !CanPassPoint(cell) || cell == *own) return;
  if (RootMark* mark = PositionMark.get()) {
    mark->sceneObject()->SetShown(true);
    const engine::Vector3 end = CanvasPoint(cell), start = CanvasPoint(*own);
    mark->SetEndPoint({end.x, end.y});
    mark->SetStartPoint({start.x, start.y});
    mark->FlashPosition();
  }
  pathsFind = FindPath(*own, cell);
  walkTarget = pathsFind ? std::optional(cell) : std::nullopt;
  Say((pathsFind ? "走向 " : "无法到达 ") + CellText(cell));
  // A new walk: whatever the earlier one still has under way does not go on with its route.
  const int64_t generation = ++walkGeneration;
  if (!moveRequestPending) {
    TryMove(generation);
  } else if (!pathsFind) {
    HideMark();  // the answer under way will find no route and end the walk
  }
}

std::optional<std::deque<engine::CellVector>> BattleInstance::FindPath(engine::CellVector start,
                                                                       engine::CellVector end) const {
  std::set<engine::CellVector> closed{start};
  const engine::CellVector origin = start;
  engine::CellVector current = start;
  std::deque<engine::CellVector> path;
  for (;;) {
    // The best neighbour: the walkable, not yet closed one nearest the segment from the
    // origin to the end; every examined neighbour is closed; ties go to the first in order.
    engine::CellVector next = current;
    double best = 0;
    bool any = false;
    for (const engine::CellVector& c : UtilsExtend::EightRound(current, 1)) {
      if (!CanPassPoint(c) || closed.count(c)) continue;
      closed.insert(c);
      const double score = Distance(c, end) + Distance(c, origin);
      if (!any || score < best) {
        best = score;
        next = c;
        any = true;
      }
    }
    if (next == current) return std::nullopt;  // a dead end
    if (path.size() == kMaxPathCells - 1 && next != end) return std::nullopt;
    path.push_back(next);
    current = next;
    if (next == end) return path;
  }
}

void BattleInstance::TryMove(int64_t generation) {
  if (generation != walkGeneration) return;  // a move of an earlier walk ended
  const std::optional<engine::CellVector> own = SelfCell();
  if (!pathsFind || pathsFind->empty() || !own) {
    EndWalk(*this, own);
    return;
  }
  SocketTcp* net = LogicService::GameNet("BattleInstance: the walk");
  if (!net) {
    EndWalk(*this, own);
    return;
  }
  // The role may stand elsewhere than the route expects (a battle step moved it, or an earlier
  // step was still answered after a new tap): every request stays a step of one tile.
  while (!pathsFind->empty() && pathsFind->front() == *own) pathsFind->pop_front();
  if (pathsFind->empty()) {
    EndWalk(*this, own);
    return;
  }
  if (std::abs(pathsFind->front().x - own->x) > 1 || std::abs(pathsFind->front().y - own->y) > 1) {
    pathsFind = FindPath(*own, pathsFind->back());
    if (!pathsFind) {
      EndWalk(*this, own);
      return;
    }
  }
  const engine::CellVector next = pathsFind->front();
  pathsFind->pop_front();
  const int32_t dx = next.x - own->x, dy = next.y - own->y;
  engine::Ref<BattleInstance> me(this);
  moveRequestPending = true;
  net->SendAndListen<LogicSer::ReqMoveStick, LogicSer::ResMoveStick>(
      MsgId::MoveStick,
      [dx, dy](LogicSer::ReqMoveStick& r) {
        r.X = dx;
        r.Y = -dy;  // the server's y grows the other way
      },
      [me](std::shared_ptr<LogicSer::ResMoveStick> res) {
        BattleInstance* view = me.get();
        if (!view) return;
        view->moveRequestPending = false;
        if (!res || !res->NewPosition) {
          engine::EngineLog::LogError("BattleInstance: a step answer without its cell; the walk ends");
          EndWalk(*view, view->SelfCell());
          return;
        }
        Game::Role* self = ServerData::roleInfo ? view->FindRoleInMap(ServerData::GetRoleUid()) : nullptr;
        if (!self) return;
        // The walk goes on with the newest route, whichever tap started it.
        const int64_t current = view->walkGeneration;
        self->MakeMoving(res->NewPosition, [me, current] {
          if (BattleInstance* v = me.get()) v->TryMove(current);
        }, static_cast<float>(res->Speed + 20));
      },
      false);
  // A refusal by the common error push leaves the walk stopped, ready for the next tap.
  net->ListenMsgIdWait(static_cast<int32_t>(MsgId::MoveStick), [me](bool error) {
    if (error && me) me->moveRequestPending = false;
  });
}

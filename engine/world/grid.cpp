#include "engine/world/grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int CellOf(float v, float step) { return step > 0 ? static_cast<int>(std::floor(v / step)) : 0; }

}  // namespace

Vector3 Grid::CellToLocal(Vector3Int c) const {
  return {c.x * (cellSize.x + cellGap.x), c.y * (cellSize.y + cellGap.y), c.z * (cellSize.z + cellGap.z)};
}

Vector3Int Grid::LocalToCell(Vector3 local) const {
  return {CellOf(local.x, cellSize.x + cellGap.x), CellOf(local.y, cellSize.y + cellGap.y),
          CellOf(local.z, cellSize.z + cellGap.z)};
}

Vector3 Grid::GetCellCenterLocal(Vector3Int cell) const {
  return CellToLocal(cell) + Vector3{cellSize.x / 2, cellSize.y / 2, cellSize.z / 2};
}

const Grid& Tilemap::layoutGrid() const {
  if (auto* g = GetComponentInParent<Grid>()) return *g;
  static const Grid fallback;
  return fallback;
}

TilePtr Tilemap::GetTile(Vector3Int cell) const {
  auto it = tiles_.find(cell);
  return it == tiles_.end() ? nullptr : it->second;
}

SpritePtr Tilemap::GetSprite(Vector3Int cell) const {
  auto t = GetTile(cell);
  return t ? t->sprite : nullptr;
}

void Tilemap::SetTile(Vector3Int cell, TilePtr tile) {
  if (tile)
    tiles_[cell] = std::move(tile);
  else
    tiles_.erase(cell);
}

void Tilemap::CellBounds(Vector3Int* min, Vector3Int* max) const {
  *min = *max = {};
  bool first = true;
  for (const auto& [c, t] : tiles_) {
    if (first) {
      *min = *max = c;
      first = false;
      continue;
    }
    *min = {std::min(min->x, c.x), std::min(min->y, c.y), std::min(min->z, c.z)};
    *max = {std::max(max->x, c.x), std::max(max->y, c.y), std::max(max->z, c.z)};
  }
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  return layoutGrid().LocalToCell(transform()->InverseTransformPoint(world));
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  return transform()->TransformPoint(layoutGrid().CellToLocal(cell));
}

Vector3 Tilemap::GetCellCenterLocal(Vector3Int cell) const { return layoutGrid().GetCellCenterLocal(cell); }

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  return transform()->TransformPoint(GetCellCenterLocal(cell));
}

}  // namespace engine

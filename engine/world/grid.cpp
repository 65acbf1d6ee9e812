/*
 * Converts between whole-number cells and positions, and stores a layer's tiles by cell. Grid
 * works in local space only; TileLayer looks up its grid on each call and applies its own
 * transform for world positions. Empty cells have no map entry, which the tile count and the
 * bounds rely on.
 */
#include "engine/world/grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Floor, not truncation: -0.5 with step 1 is cell -1, not 0. A zero step, as on z by default,
// gives cell 0 instead of a division by zero.
int CellOf(float v, float step) { return step > 0 ? static_cast<int>(std::floor(v / step)) : 0; }

}  // namespace

Vector3 Grid::CellToLocal(CellVector c) const {
  return {c.x * (cellSize.x + cellGap.x), c.y * (cellSize.y + cellGap.y), c.z * (cellSize.z + cellGap.z)};
}

CellVector Grid::LocalToCell(Vector3 local) const {
  return {CellOf(local.x, cellSize.x + cellGap.x), CellOf(local.y, cellSize.y + cellGap.y),
          CellOf(local.z, cellSize.z + cellGap.z)};
}

Vector3 Grid::GetCellCenterLocal(CellVector cell) const {
  // The gap shifts the cell but is no part of it: with size 1 and gap 0.5, cell 2 starts at 3 and
  // its centre is 3.5.
  return CellToLocal(cell) + Vector3{cellSize.x / 2, cellSize.y / 2, cellSize.z / 2};
}

const Grid& TileLayer::ownerGrid() const {
  if (auto* g = GetComponentAbove<Grid>()) return *g;
  static const Grid fallback;
  return fallback;
}

TilePtr TileLayer::GetTile(CellVector cell) const {
  auto it = tiles_.find(cell);
  return it == tiles_.end() ? nullptr : it->second;
}

SpritePtr TileLayer::GetSprite(CellVector cell) const {
  auto t = GetTile(cell);
  return t ? t->sprite : nullptr;
}

void TileLayer::SetTile(CellVector cell, TilePtr tile) {
  if (tile)
    tiles_[cell] = std::move(tile);
  else
    tiles_.erase(cell);
}

void TileLayer::CellBounds(CellVector* min, CellVector* max) const {
  *min = *max = {};
  bool first = true;
  for (const auto& [c, t] : tiles_) {
    // The first tile sets both corners; starting from zero would wrongly stretch the bounds to the
    // origin.
    if (first) {
      *min = *max = c;
      first = false;
      continue;
    }
    *min = {std::min(min->x, c.x), std::min(min->y, c.y), std::min(min->z, c.z)};
    *max = {std::max(max->x, c.x), std::max(max->y, c.y), std::max(max->z, c.z)};
  }
}

CellVector TileLayer::WorldToCell(Vector3 world) const {
  return ownerGrid().LocalToCell(transform()->WorldToLocal(world));
}

Vector3 TileLayer::CellToWorld(CellVector cell) const {
  return transform()->LocalToWorld(ownerGrid().CellToLocal(cell));
}

Vector3 TileLayer::GetCellCenterLocal(CellVector cell) const { return ownerGrid().GetCellCenterLocal(cell); }

Vector3 TileLayer::GetCellCenterWorld(CellVector cell) const {
  return transform()->LocalToWorld(GetCellCenterLocal(cell));
}

}  // namespace engine

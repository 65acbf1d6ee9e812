// Grids and tile maps of the battle maps. A Grid gives the cell size; each TileLayer on a child
// object of the grid is one named layer ("ground", "block") holding tiles by cell. Cell (x, y)
// covers the local rectangle from (x, y) × cell size to (x + 1, y + 1) × cell size of its
// tile map's transform; its centre is half a cell further.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace engine {

// A cell of a grid or tile layer: whole-number coordinates (z is 0 on a flat map).
struct CellVector {
  int x = 0, y = 0, z = 0;
  friend constexpr bool operator==(CellVector, CellVector) = default;
  friend constexpr auto operator<=>(CellVector a, CellVector b) = default;
};

class Grid : public LifecycleComponent {
 public:
  Vector3 cellSize{1, 1, 0};
  Vector3 cellGap{0, 0, 0};

  // In the local space of the layout's transform.
  Vector3 CellToLocal(CellVector cell) const;
  CellVector LocalToCell(Vector3 local) const;
  Vector3 GetCellCenterLocal(CellVector cell) const;
};

// A tile: its name and the sprite it shows.
struct Tile {
  std::string name;
  SpritePtr sprite;
  static std::shared_ptr<const Tile> Make(std::string name, SpritePtr sprite = nullptr) {
    return std::make_shared<const Tile>(Tile{std::move(name), std::move(sprite)});
  }
};
using TilePtr = std::shared_ptr<const Tile>;

class TileLayer : public LifecycleComponent {
 public:
  Color color = Color::white();

  // The grid of the layer: on this object or a parent (a default one without).
  const Grid& ownerGrid() const;

  bool HasTile(CellVector cell) const { return tiles_.count(cell) > 0; }
  TilePtr GetTile(CellVector cell) const;
  SpritePtr GetSprite(CellVector cell) const;
  // A null tile removes the cell's tile.
  void SetTile(CellVector cell, TilePtr tile);
  void ClearAllTiles() { tiles_.clear(); }
  int UsedTileCount() const { return static_cast<int>(tiles_.size()); }
  const std::map<CellVector, TilePtr>& tiles() const { return tiles_; }
  // The smallest and largest cells holding tiles (both zero when empty).
  void CellBounds(CellVector* min, CellVector* max) const;

  CellVector WorldToCell(Vector3 world) const;
  Vector3 CellToWorld(CellVector cell) const;
  Vector3 GetCellCenterWorld(CellVector cell) const;
  // In this tile map's local space.
  Vector3 GetCellCenterLocal(CellVector cell) const;
  CellVector LocalToCell(Vector3 local) const { return ownerGrid().LocalToCell(local); }

 private:
  std::map<CellVector, TilePtr> tiles_;
};

}  // namespace engine

// The tile map asset of the asset packages, a JSON text:
//
//   {"cellSize": [1, 1],          the grid's cell size (optional, default 1 × 1)
//    "origin": [-10.5, 7],        local position of the grid object (cell (0, 0)'s corner)
//    "ground": [[0, 0], [1, 0, "grass"], ...],   cells of the "ground" layer
//    "block":  [[3, -2], ...]}                    cells of the "block" layer
//
// A cell is [x, y] or [x, y, tile name]; without a name the tile is named after its layer.
// Tile sprites are looked up by tile name (UiComponents::ResolveSprite). Members other than
// these are ignored; a malformed member fails the whole asset with a message naming it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/world/grid.h"

namespace engine {

struct TileMapData {
  struct Cell {
    CellVector cell;
    std::string tile;
  };
  Vector3 cellSize{1, 1, 0};
  Vector3 origin;
  std::vector<Cell> ground;
  std::vector<Cell> block;
};

class TileMapAsset {
 public:
  // Nothing on failure, with "name: member: reason" in *error.
  static std::optional<TileMapData> Parse(std::string_view name, std::string_view text, std::string* error = nullptr);
  // A grid object named `name` under parent (a root when null) with the layer objects "ground"
  // and "block", each with its TileLayer filled.
  static SceneObject* Build(const TileMapData& data, std::string name, Transform* parent = nullptr);
  // Reads cells of the form above from a JSON array; false with the reason on a bad entry.
  static bool ReadCells(const nlohmann::json& list, std::string_view layer, std::vector<TileMapData::Cell>& out,
                        std::string& error);
  static void Fill(TileLayer& map, const std::vector<TileMapData::Cell>& cells);
};

}  // namespace engine

/*
 * Turns the JSON text of a tile map into scene objects in two steps. Parse() checks the text and
 * gives plain data without touching the scene; Build() makes the grid object and its two layers
 * from that data. ReadCells() and Fill() do the work for one layer and can be used without the
 * other two.
 */
#include "engine/world/tile_map_asset.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/ui/ui_components.h"

namespace engine {

namespace {

// Accepts two or three numbers, z being 0 when left out. out is written only after every number
// has passed, so a failure leaves the default in place.
bool ReadVector(const nlohmann::json& j, Vector3& out) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
  // Numbers a float holds: larger ones would turn into infinities.
  for (const auto& v : j)
    if (!v.is_number() || std::abs(v.get<double>()) > std::numeric_limits<float>::max()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
  return true;
}

bool IsInt(const nlohmann::json& v) {
  // Unsigned values are compared as unsigned first: read as int64_t, 18446744073709551615 would
  // turn into -1 and pass the range check below. A number written as 1.0 is a float and is
  // refused.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

}  // namespace

bool TileMapAsset::ReadCells(const nlohmann::json& list, std::string_view layer, std::vector<TileMapData::Cell>& out,
                             std::string& error) {
  if (!list.is_array()) {
    error = std::string(layer) + ": expected a list of cells";
    return false;
  }
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& c = list[i];
    // The order matters: the size is checked before c[0], c[1] and c[2] are read.
    const bool ok = c.is_array() && (c.size() == 2 || c.size() == 3) && IsInt(c[0]) && IsInt(c[1]) &&
                    (c.size() == 2 || c[2].is_string());
    if (!ok) {
      // For the second cell of "ground" this begins with "ground[1]", counting from 0. Cells read
      // before the bad one stay in out.
      error = std::string(layer) + "[" + std::to_string(i) + "]: expected [x, y] or [x, y, tile]";
      return false;
    }
    out.push_back({{c[0].get<int>(), c[1].get<int>(), 0}, c.size() == 3 ? c[2].get<std::string>() : std::string(layer)});
  }
  return true;
}

std::optional<TileMapData> TileMapAsset::Parse(std::string_view name, std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<TileMapData> {
    if (error) *error = std::string(name) + ": " + why;
    return std::nullopt;
  };
  nlohmann::json doc;
  std::string why;
  if (!ParseJsonText(text, doc, why)) return fail(why);
  if (!doc.is_object()) return fail("expected an object");
  TileMapData data;
  // Members are checked in a fixed order and the first bad one ends the parse, so only one error
  // is reported. An absent member keeps the default of TileMapData.
  if (doc.contains("cellSize") && !ReadVector(doc["cellSize"], data.cellSize)) return fail("cellSize: expected [x, y]");
  if (doc.contains("origin") && !ReadVector(doc["origin"], data.origin)) return fail("origin: expected [x, y]");
  if (doc.contains("ground") && !ReadCells(doc["ground"], "ground", data.ground, why)) return fail(why);
  if (doc.contains("block") && !ReadCells(doc["block"], "block", data.block, why)) return fail(why);
  return data;
}

void TileMapAsset::Fill(TileLayer& map, const std::vector<TileMapData::Cell>& cells) {
  // One tile per name for this call: a hundred "grass" cells share one tile and cost one sprite
  // look-up. Another call makes its own tiles.
  std::map<std::string, TilePtr> made;
  for (const auto& c : cells) {
    auto& tile = made[c.tile];
    if (!tile) tile = Tile::Make(c.tile, UiComponents::ResolveSprite(c.tile));
    map.SetTile(c.cell, tile);
  }
}

SceneObject* TileMapAsset::Build(const TileMapData& data, std::string name, Transform* parent) {
  auto* root = SceneObject::Create(std::move(name));
  if (parent) root->transform()->AttachTo(parent, false);
  root->transform()->positionInParent = data.origin;
  root->AddComponent<Grid>()->cellSize = data.cellSize;
  // Both layer objects are made even when their cell lists are empty, so callers can count on
  // finding them.
  for (const auto* layer : {"ground", "block"}) {
    auto* go = SceneObject::Create(layer);
    go->transform()->AttachTo(root->transform(), false);
    Fill(*go->AddComponent<TileLayer>(), std::string_view(layer) == "ground" ? data.ground : data.block);
  }
  return root;
}

}  // namespace engine

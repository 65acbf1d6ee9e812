// The role map of a battle view: join order through removals and replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/role.h"
#include "battle/role_view_map.h"
#include "engine/core/scene_object.h"
#include "tests/support/harness/harness.h"

namespace {

// Checks that the map walks its uids in the order they were first set, keeping the place of a
// replaced uid. Uids turns one iteration into a plain list, so each order check compares whole
// sequences.
std::vector<int64_t> Uids(const Battle::RoleViewMap& map) {
  std::vector<int64_t> out;
  for (const auto& [uid, view] : map) out.push_back(uid);
  return out;
}

TEST(RoleViewMap, KeepsJoinOrderThroughRemovalsAndReplacements) {
  harness::Harness h;
  Game::Role* first = engine::SceneObject::Create("a")->AddComponent<Game::Role>();
  Game::Role* second = engine::SceneObject::Create("b")->AddComponent<Game::Role>();
  Battle::RoleViewMap map;
  for (int64_t uid : {5, 3, 9, 1, 7}) map.Set(uid, first);
  map.Set(9, second);  // replaced in place
  // Erase returns how many entries it removed, so a repeat or an unknown uid gives 0.
  EXPECT_EQ(map.Erase(3), 1u);
  EXPECT_EQ(map.Erase(3), 0u);
  EXPECT_EQ(map.Erase(42), 0u);
  map.Set(3, first);  // back, last
  EXPECT_EQ(Uids(map), (std::vector<int64_t>{5, 9, 1, 7, 3}));
  ASSERT_NE(map.Find(9), nullptr);
  EXPECT_EQ(map.Find(9)->get(), second);
  EXPECT_EQ(map.Find(5)->get(), first);
  EXPECT_EQ(map.Find(42), nullptr);
  // From 5, 9, 1, 7, 3 this takes the first, an inner and the last entry.
  for (int64_t uid : {5, 7, 3}) map.Erase(uid);
  EXPECT_EQ(Uids(map), (std::vector<int64_t>{9, 1}));
  EXPECT_EQ(map.size(), 2u);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Find(9), nullptr);
  map.Set(9, first);
  EXPECT_EQ(Uids(map), (std::vector<int64_t>{9}));
}

}  // namespace

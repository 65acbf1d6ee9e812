// The packages hold what the world view and the role views load by the names of the tables:
// every effect atlas of the skill and buff rows, every decoration of the appearance rows, the
// frame sprites and backgrounds of the role atlas, and the maps the road reaches.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "config/rows/monster.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset.h"
#include "tables/items/exterior.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"
#include "tests/support/page/page_harness.h"

namespace {

using ScriptHost::HUResources;

// Gives back the paths whose atlas does not load or loads without a single sprite; an empty atlas
// counts as missing, since a view could draw nothing from it. Taking a set means an atlas named by
// many rows is loaded once.
std::set<std::string> MissingAtlases(const std::set<std::string>& paths) {
  std::set<std::string> missing;
  for (const auto& p : paths) {
    auto atlas = HUResources::Load<engine::SpriteSheet>(p);
    if (!atlas || atlas->spriteCount() == 0) missing.insert(p);
  }
  return missing;
}

// One name to a line, so comparing with "" passes when nothing is missing, and a failure prints
// the whole list of names at once instead of stopping at the first.
std::string Joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += n + "\n";
  return out;
}

TEST(BattleAssets, EveryEffectAndDecorationTheTablesNameIsPacked) {
  harness::PageHarness h;
  std::set<std::string> effects;
  auto magic = PlanTable::ConfigManager::GetConfigList<PlanTable::Magic>();
  ASSERT_TRUE(magic);
  for (const auto* m : *magic)
    for (const std::string* name : {&m->Atfirst, &m->FlyEffect, &m->HitEffect, &m->CastRangeEffect})
      if (!name->empty()) effects.insert("skill_p/" + *name);
  auto buffs = PlanTable::ConfigManager::GetConfigList<PlanTable::Buff>();
  ASSERT_TRUE(buffs);
  for (const auto* b : *buffs)
    if (!b->effectId.empty()) effects.insert("skill_p/" + b->effectId);
  // Put in by hand, so it is checked whether or not a skill or buff row names it.
  effects.insert("skill_p/瞬息移动");
  EXPECT_EQ(Joined(MissingAtlases(effects)), "");

  std::set<std::string> decorations, frames;
  auto looks = PlanTable::ConfigManager::GetConfigList<PlanTable::Exterior>();
  ASSERT_TRUE(looks);
  for (const auto* e : *looks) {
    // Type1 decides where Effects is looked up. Type 1 names a sprite inside the role atlas and so
    // joins the frames checked below; types 2 to 5 each name an atlas of their own, so type 5 with
    // Effects "x" becomes "ring_p/x". Rows of other types are passed over.
    switch (e->Type1) {
      case 1: frames.insert(e->Effects); break;
      case 2: decorations.insert("common_p/air/" + e->Effects); break;
      case 3: decorations.insert("common_p/wing/" + e->Effects); break;
      case 4: decorations.insert("common_p/title/" + e->Effects); break;
      case 5: decorations.insert("ring_p/" + e->Effects); break;
      default: break;
    }
  }
  EXPECT_EQ(Joined(MissingAtlases(decorations)), "");

  auto monsters = PlanTable::ConfigManager::GetConfigList<PlanTable::Monster>();
  ASSERT_TRUE(monsters);
  for (const auto* m : *monsters) frames.insert(m->Image);
  for (const char* bg : {"p0", "mon5", "玩家自身", "同行会玩家", "危险玩家", "同行会玩家-10", "红名玩家"}) frames.insert(bg);
  // Frames are sprites of this one atlas, so it is loaded once and asked for each name; without it
  // the lookups below would go through a null pointer, hence the ASSERT.
  auto role = HUResources::Load<engine::SpriteSheet>("common_p/role");
  ASSERT_TRUE(role);
  std::set<std::string> missingFrames;
  for (const auto& f : frames)
    if (!role->GetSprite(f)) missingFrames.insert(f);
  EXPECT_EQ(Joined(missingFrames), "");
}

}  // namespace

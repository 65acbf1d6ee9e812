// The rankings sub-page of the hub (child "Rank", title "游戏排行") with its three tabs (level,
// battle power, kills), and the row of a leaderboard list. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pages/social/rank_content.h"
#include "protocol/logic/activities.h"

// One row: name, prefixed value in short Chinese units, rank number, and a red background for
// the player's own row.
class RankSlot : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::Text> roleName;   // "name"
  engine::Ref<engine::Text> roleVal;    // "val"
  engine::Ref<engine::Text> rankIndex;  // "rank"
  engine::Ref<engine::Image> bg;        // the row's own image
  bool load = false;

  RankSlot() = default;
  // A copy (a row made from the template) binds its own children.
  RankSlot(const RankSlot& other) : engine::BehaviourComponent(other) {}
  RankSlot& operator=(const RankSlot&) = delete;

  // Binds the texts and the image once.
  void load_();
  // Draws the record at the 0-based position index.
  void Show(const LogicSer::RankBean& bean, int index, const std::string& prefix);
};

class Rank : public engine::BehaviourComponent {
 public:
  struct Tab {
    const char* toggle;  // under "btnGroup"
    LogicSer::RankType type;
    const char* prefix;
    int32_t div;
  };
  static constexpr Tab kTabs[] = {
      {"lvBtn", LogicSer::RankType::Level, "等级:", 100},
      {"atkBtn", LogicSer::RankType::BattlePower, "战斗力:", 1},
      {"goldBtn", LogicSer::RankType::Kill, "杀敌数:", 1},
  };

  // The list, the RankContent on "RankList".
  engine::Ref<RankContent> list;
  // Asks for the list of the tab chosen last again; none until a tab is chosen.
  std::function<void()> call;

  // First showing: binds the tabs and asks for the level list.
  void OnWake() override;
  // Each showing: the tab chosen last is asked for again.
  void OnActivate() override;

 private:
  // Sends 2012 for the tab, registering the tab's own reply handler.
  void Ask(const Tab& tab);
};

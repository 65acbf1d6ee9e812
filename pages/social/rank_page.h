// The leaderboard popup (page type RankPage, from the object template "gamePlay/Rank"): one
// leaderboard list that other pages open and fill with their own rankings. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "pages/social/rank_content.h"

class RankPage : public engine::BehaviourComponent {
 public:
  // Shows the popup and returns its list for the caller to fill.
  RankContent* OpenConetent();
};

// The leaderboard popup (page type RankPage, from the object template "gamePlay/Rank"): one
// leaderboard list that other pages open and fill with their own rankings. A tap on its
// background "bg" hides it. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "pages/social/rank_content.h"

class RankPage : public engine::BehaviourComponent {
 public:
  // The list on the child "Page", found on first use.
  engine::Ref<RankContent> content;

  // Shows the popup and returns its list for the caller to fill (null, logged, when the
  // template has no list).
  RankContent* OpenConetent();

 private:
  bool bound_ = false;
};

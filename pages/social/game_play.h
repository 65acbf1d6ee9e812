// The function hub (page type GamePlay, from the object template "gamePlay/GamePlay"): the grid of
// function buttons and the row of system buttons behind their unlock gates. Each sub-page is the
// child "Content/<node name>" of the hub's content frame "pageBg/pageContent" and is opened by
// that name. Main thread only.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

class GamePlay : public engine::BehaviourComponent {
 public:
  // Shows the sub-page "Content/" + pageName in the content frame under the title titleName.
  void OpenPage(const std::string& pageName, const std::string& titleName);
};

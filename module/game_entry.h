// The game's entry once a server is chosen: the game login on the interface manager's loading
// page and the post-login loading sequence, which ends by starting the world view and entering
// the game. The interface manager's EnterGame and loadAllPage (shell/ui/ui_manager.h, which
// describes both) lead here through their doors, which Wire sets. Main thread only.
#pragma once

#include "engine/core/routine.h"

class UIManager;

namespace GameEntry {

// UIManager::EnterGame.
void EnterGame(UIManager& manager);
// UIManager::loadAllPage: a routine of the manager, which ends with it.
engine::FrameRoutine LoadAllPage(UIManager& manager);
// Points the interface manager's doors of the game entry here.
void Wire();

}  // namespace GameEntry

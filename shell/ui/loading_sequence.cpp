// The interface manager's game login and post-login loading sequence.
#include "engine/core/engine_log.h"
#include "shell/ui/ui_manager.h"

void UIManager::EnterGame() {
  // filled in by the page's own work
  engine::EngineLog::LogError("UIManager::EnterGame: the game login is not built yet");
}

void UIManager::StartLoadingPage() {
  // filled in by the page's own work
  engine::EngineLog::LogError("UIManager::StartLoadingPage: the loading sequence is not built yet");
}

#include "pages/social/game_play.h"

void GamePlay::OpenPage(const std::string&, const std::string&) {
  // filled in by the page's own work
}

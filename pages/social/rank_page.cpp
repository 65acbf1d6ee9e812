/*
 * Shows the leaderboard popup and returns its list. The child lookup and the background's tap
 * handler are set up on the first call alone; bound_ keeps later calls from adding a second
 * handler.
 */
#include "pages/social/rank_page.h"

#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "shell/ui/ui_manager.h"

RankContent* RankPage::OpenConetent() {
  if (!bound_) {
    bound_ = true;
    content = Utils::Find<RankContent>(transform(), "Page");
    if (engine::Transform* bg = Utils::Find<engine::Transform>(transform(), "bg")) {
      engine::Ref<RankPage> self(this);
      UtilsExtend::OnEvent(bg, engine::PointerKind::Tap, [self](engine::PointerEvent&) {
        if (self) self->sceneObject()->SetShown(false);
      });
    }
  }
  if (UIManager::Page(UIManager::UIType::RankPage) == sceneObject()) {
    UIManager::OpenPanel(UIManager::UIType::RankPage);
  } else if (!sceneObject()->shownInTree()) {
    // Showing this object is not enough when a parent is hidden, so the page is announced only
    // once it is shown in the tree.
    sceneObject()->SetShown(true);
    if (sceneObject()->shownInTree()) UIManager::PostPageShown(sceneObject());
  }
  return content.get();
}

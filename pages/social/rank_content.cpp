#include "pages/social/rank_content.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "pages/social/rank.h"

bool RankContent::Bind() {
  if (!scroll) scroll = GetComponent<InfiniteScrollList>();
  if (!rect) rect = GetComponent<engine::ScrollView>();
  if (!scroll) engine::EngineLog::LogError("RankContent on " + sceneObject()->Path() + ": no list control");
  return static_cast<bool>(scroll);
}

void RankContent::ShowRankList(const std::vector<std::shared_ptr<LogicSer::RankBean>>& beans, const std::string& fix,
                               int32_t div) {
  if (!Bind()) return;
  records_.clear();
  fix_ = fix;
  for (const auto& bean : beans) {
    if (!bean) {
      engine::EngineLog::LogError("RankContent: a ranking record is missing; left out");
      continue;
    }
    records_.push_back(*bean);
    if (div >= 2) records_.back().Val /= div;  // 64-bit division, truncated toward zero
  }
  if (records_.empty()) {
    // The list forgets the old records too, so a later scroll cannot draw them again.
    scroll->Init(0);
    if (rect && rect->content)
      for (engine::Transform* row : rect->content->transform()->children()) row->sceneObject()->SetShown(false);
    return;
  }
  engine::Ref<RankContent> self(this);
  scroll->onFill = [self](engine::SceneObject* row, int index) {
    if (!self || !row || index < 0 || index >= static_cast<int>(self->records_.size())) return;
    RankSlot* slot = row->GetComponent<RankSlot>();
    if (!slot) slot = row->AddComponent<RankSlot>();
    slot->Show(self->records_[static_cast<size_t>(index)], index, self->fix_);
  };
  scroll->onHeight = [](int) { return kRowHeight; };
  // No pull: a row added beyond the records would have no record of its own to show.
  scroll->onPull = nullptr;
  scroll->Init(static_cast<int>(records_.size()));
}

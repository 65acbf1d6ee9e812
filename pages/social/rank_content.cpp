#include "pages/social/rank_content.h"

void RankContent::ShowRankList(const std::vector<std::shared_ptr<LogicSer::RankBean>>&, const std::string&,
                               int32_t) {
  // filled in by the page's own work
}

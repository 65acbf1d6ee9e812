// A leaderboard list: ranking records drawn one row each in the recycling list of its node, with
// a value prefix and a divisor. The node carries the infinite-scroll list control (its row
// template's rows carry a RankSlot) and the scroll view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_view.h"
#include "protocol/logic/activities.h"
#include "shell/host_widgets/infinite_scroll_list.h"

class RankContent : public engine::BehaviourComponent {
 public:
  // Every row's height.
  static constexpr float kRowHeight = 55;

  // The list control and the scroll view of this node, taken on first use.
  engine::Ref<InfiniteScrollList> scroll;
  engine::Ref<engine::ScrollView> rect;

  // Draws the records, best first, each value divided by div (when 2 or more) after the prefix fix.
  // No records: every row is hidden. Null records are logged and left out. The caller's records
  // are not changed.
  void ShowRankList(const std::vector<std::shared_ptr<LogicSer::RankBean>>& beans, const std::string& fix,
                    int32_t div);

  // The records drawn now (values already divided), and their prefix.
  const std::vector<LogicSer::RankBean>& shownRecords() const { return records_; }

 private:
  bool Bind();
  std::vector<LogicSer::RankBean> records_;
  std::string fix_;
};

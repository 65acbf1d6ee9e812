/*
 * Draws leaderboard rows and requests the ranking behind a tab. The reply goes, with that tab's
 * prefix and divisor, to the RankContent, whose fill handler calls RankSlot::Show for the rows it
 * needs. The page keeps no records itself, only a closure that repeats the last chosen tab's
 * request when the page is shown again.
 */
#include "pages/social/rank.h"

#include "engine/core/engine_log.h"
#include "engine/ui/toggle.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/msg_id.h"

namespace {
constexpr engine::Color kOwnRow{1, 0, 0, 1};
}  // namespace

// ---- RankSlot ----

void RankSlot::load_() {
  if (load) return;
  load = true;
  roleName = Utils::Find<engine::Text>(transform(), "name");
  roleVal = Utils::Find<engine::Text>(transform(), "val");
  rankIndex = Utils::Find<engine::Text>(transform(), "rank");
  bg = GetComponent<engine::Image>();
}

void RankSlot::Show(const LogicSer::RankBean& bean, int index, const std::string& prefix) {
  load_();
  if (engine::Text* t = roleName.get()) t->text = bean.Name.str();
  if (engine::Text* t = roleVal.get()) t->text = prefix + UtilsExtend::NumShowChinese(bean.Val);
  if (engine::Text* t = rankIndex.get()) {
    // Index 2 gives a plain "3"; index 3 gives a "4" wrapped in white.
    const std::string number = std::to_string(index + 1);
    // Only the first three keep the template's own colour.
    t->text = index < 3 ? number : "<color=white>" + number + "</color>";
  }
  // Rows are recycled, so both cases set the colour; otherwise a row that once showed the player
  // would stay red for someone else.
  if (engine::Image* image = bg.get())
    image->color = bean.RoleId == ServerData::GetRoleUid() ? kOwnRow : engine::Color::white();
}

// ---- Rank ----

void Rank::OnWake() {
  list = Utils::Find<RankContent>(transform(), "RankList");
  engine::Ref<Rank> self(this);
  for (const Tab& tab : kTabs) {
    auto* toggle = Utils::Find<engine::Toggle>(transform(), std::string("btnGroup/") + tab.toggle);
    if (!toggle) continue;
    // Capturing the tab by reference is sound because kTabs has static storage.
    toggle->valueChanged.AddListener([self, &tab](bool on) {
      if (!on || !self) return;
      self->Ask(tab);
      self->call = [self, &tab] {
        if (self) self->Ask(tab);
      };
    });
  }
  Ask(kTabs[0]);
}

void Rank::OnActivate() {
  if (call) call();
}

void Rank::Ask(const Tab& tab) {
  SocketTcp* net = LogicService::GameNet("Rank");
  if (!net) return;
  engine::Ref<Rank> self(this);
  const LogicSer::RankType type = tab.type;
  const std::string prefix = tab.prefix;
  // With the level tab's 100, a received 4523 is drawn as 45; a divisor of 1 leaves values
  // unchanged.
  const int32_t div = tab.div;
  net->SendAndListen<LogicSer::ReqRanKList, LogicSer::ResRanKList>(
      LogicSer::MsgId::RankList, [type](LogicSer::ReqRanKList& req) { req.RankType = type; },
      [self, prefix, div](std::shared_ptr<LogicSer::ResRanKList> res) {
        if (!self || !res) return;
        if (RankContent* content = self->list.get()) content->ShowRankList(res->RankList, prefix, div);
      },
      false);
}

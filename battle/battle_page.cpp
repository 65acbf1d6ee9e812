#include "battle/battle_page.h"

void BattlePage::OnWake() {
  instance = engine::Ref<BattlePage>(this);
  // filled in by the page's own work
}

void BattlePage::OnTeardown() {
  if (instance.get() == this) instance = engine::Ref<BattlePage>();
}

void BattlePage::SetTimeInfo(int32_t) {
  // filled in by the page's own work
}

void BattlePage::FlashBigSkill() {
  // filled in by the page's own work
}

void BattlePage::FlashDanLuExp() {
  // filled in by the page's own work
}

void BattlePage::SetBossBelong(int64_t, const std::string&) {
  // filled in by the page's own work
}

void BattlePage::SetBelongTips(bool) {
  // filled in by the page's own work
}

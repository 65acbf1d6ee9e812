// The hero-experience censer page (node "battle/xiangluPage" of the battle page): pours a full
// hero-spirit ball into one of the unlocked heroes 1 to 6 (2097) and raises the censer's level,
// which makes the ball larger (2096). It is shown by the battle page's experience bar and hidden
// by its own background "bg"; everything it shows is redrawn each time it is shown and after
// each reply. The server decides the hero's new level and the ball's size. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/shared/account_info.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class XiangLuPage : public engine::BehaviourComponent {
 public:
  static constexpr int32_t kFirstHero = 1;
  static constexpr int32_t kLastHero = 6;
  static constexpr std::string_view kNotFull = "元神经验需要集满后方可释放";
  static constexpr std::string_view kReleased = "注入成功";
  static constexpr std::string_view kUpgradeLine = "是否需要升级元神香炉,提升后会增大收集元神经验的上限,需要下列道具";
  // What the upgrade button shows when the censer's level has no row in the censer table.
  static constexpr std::string_view kMaxLevel = "max";

  // The ball's fill image, its text (also the upgrade button) and the hero row list.
  engine::Ref<engine::Image> expBarVal;
  engine::Ref<engine::Text> expText;
  engine::Ref<engine::Transform> heroListNode;

  // Redraws the hero rows and the ball from the current player record.
  void Redraw();

  void OnWake() override;
  void OnActivate() override;

 private:
  void Release(int32_t heroId);
  void Upgrade();
};

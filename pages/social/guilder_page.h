// The two guild panels that act on the player's rank: the siege tab of the guild page's member
// view (child "guilder": hand in the sign-up item, look at the guilds signed up) and the castle
// raid panel (counts the own guild's roles on the current battle map and lets the leader launch
// the raid). Both take the rank from Guild::guildPersonSelfType; the server decides the siege
// and the raid. The raid panel ("guild/guilderTouXi") opens over the game screen from the battle
// page's raid button, which shows while the world view is on the map the raid sets out from.
// Main thread only.
#pragma once

#include <cstdint>

#include "config/rows/instance.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"

class GuilderPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNotLeader = "非会长无法提交";
  static constexpr const char* kNoItem = "你没有头像可以提交";

  // The bag holds a sign-up item; set by every drawing.
  bool hasTouXiang = false;

  // Shows the first sign-up item of the bag in "slot" (nothing when there is none).
  void Draw();

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  void HandIn();
  void LookSignUps();
};

class GuilderTouXi : public engine::BehaviourComponent {
 public:
  static constexpr const char* kPrefab = "guild/guilderTouXi";
  // The map the raid sets out from, whose own-guild roles the panel counts: "秘密栈道".
  static constexpr int32_t kRaidMapId = 34;
  static constexpr int32_t kNeedPeople = 20;
  static constexpr const char* kNotLeader = "不是会长没有操作权限";
  static constexpr const char* kTooFew = "'人数不足20人，去送吗？";

  // The own guild's roles counted on the current map at the last showing.
  int32_t peopleCnt = 0;

  // Counts the own guild's roles on the current map; nothing while no map is shown.
  void Count();

  // The map the count reads: the world view's current map; null before one.
  static const PlanTable::Instance* MapShown();
  // Shows the panel over the game screen (counting afresh), made from its template the first
  // time. Null (logged) when it cannot be made.
  static GuilderTouXi* Open();
  // Hides the panel Open showed, if it is up.
  static void Close();

  void OnWake() override;
  void OnActivate() override;

 private:
  void Raid();
  // The panel Open made.
  static inline engine::Ref<engine::SceneObject> opened_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{opened_};
};

// The raid button of the battle page: the component sits on the always-shown holder
// "battle/touXi" and shows its button "btn" while the map shown is the raid's map
// (GuilderTouXi::kRaidMapId), checked when it wakes and at every map change. When the button
// comes up a "battle" notice names it ("raid"); a press opens the raid panel. Another map hides
// the button and the panel.
class GuilderTouXiBtn : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNotice = "偷袭沙巴克";

  void OnWake() override;
  void OnTeardown() override;

 private:
  void OnMapChange();
  engine::Ref<engine::Transform> btn_;
};

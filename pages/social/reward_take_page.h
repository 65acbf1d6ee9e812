// The day-reward lists and their frame. RewardTakePage (hub child "rewardPage", title "开服福利")
// holds two tabs: "每日签到" shows its child "signSys" (SignPage, the daily sign-in over the
// sign-in table) and "开服七天" its child "sevenDay" (SevenDayPage, the seven opening days).
// GuoQing is the same list as the seven-day one over the holiday table, a page of its own
// ("reward/guoQing") that the top bar's "国庆福利" opens over the game screen and its "close" and
// mask "bg" hide. Each list is a column of day rows, one reward item a day,
// under "list/Viewport/Content"; the server decides whether a day may be taken and grants the
// items. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "protocol/logic/activities.h"

class RewardTakePage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kSignTab = "每日签到";
  static constexpr const char* kSevenDayTab = "开服七天";

  void OnWake() override;
};

// The sign-in list: the days already signed carry the mark "take/take"; a click on any row signs
// in, shows the items received under "签到奖励" and, once confirmed, applies them and redraws.
class SignPage : public engine::BehaviourComponent {
 public:
  static constexpr const char* kRewardTitle = "签到奖励";

  // Draws the rows from the sign-in table and roleInfo.SignDay.
  void FlashList();

  void OnWake() override { FlashList(); }

 private:
  void Sign();
};

// A list of days each taken once with its own request: the taken mark "take", the button "btn"
// while not taken. Drawn only when it is created; a taken row changes on its own reply.
class DayRewardList : public engine::BehaviourComponent {
 public:
  // One row of the table: its day and the reward cell shown.
  struct Day {
    int32_t id = 0;
    std::string reward;
  };

  void OnWake() override { FlashList(); }

 protected:
  virtual std::vector<Day> Days() const = 0;
  // The player model's list of the days taken (null before login).
  virtual std::vector<int32_t>* TakenList() const = 0;
  // Sends the take request of the day; done runs on its reply.
  virtual void Take(int32_t day, std::function<void()> done) = 0;

 private:
  void FlashList();
};

class SevenDayPage : public DayRewardList {
 protected:
  std::vector<Day> Days() const override;
  std::vector<int32_t>* TakenList() const override;
  void Take(int32_t day, std::function<void()> done) override;
};

class GuoQing : public DayRewardList {
 public:
  static constexpr const char* kPrefab = "reward/guoQing";

  // Shows the holiday list over the game screen, made (and so drawn) from its template the first
  // time and shown again as it was left later on. Null (logged) when it cannot be made.
  static GuoQing* Open();

  void OnWake() override;
  void OnActivate() override;

 protected:
  std::vector<Day> Days() const override;
  std::vector<int32_t>* TakenList() const override;
  void Take(int32_t day, std::function<void()> done) override;

 private:
  // The page Open made.
  static inline engine::Ref<engine::SceneObject> opened_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{opened_};
};

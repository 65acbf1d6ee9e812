// The selling options page (child "itemSellPage" of the bag page): the automatic-sell options,
// the manual sell by those options, clearing the medals, and the automatic-combine switch.
// Main thread only.
//
// The options live in the role record (roleInfo.AutoSell), which the server applies; every
// change is sent at once. The page reads the record of the current role each time it is shown
// and at each change (a relogin replaces the record), and puts the stored values into its
// toggles before their listeners exist or without notifying them, so showing sends nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "protocol/shared/account_info.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

class ItemSell : public engine::BehaviourComponent {
 public:
  // The automatic-combine switch of the logged-in role (device key: role uid + "autoCombine"); false when unset.
  static bool autoCombine();
  // Stores the automatic-combine switch of the logged-in role.
  static void autoCombine(bool on);
  // The device key of the switch for the logged-in role.
  static std::string AutoCombineKey();

  // The bag entries the manual sell takes under the options: equipment of kinds 0 to 14 with an
  // item row whose NeedLevel is below MinLevel, medals only with Medal on, Star 0 to 3 only
  // with that quality's option on.
  static std::vector<std::shared_ptr<LogicSer::Item>> ManualSellSelection(const LogicSer::AutoSell& options,
                                                                          const std::vector<std::shared_ptr<LogicSer::Item>>& bag);

  ItemSell() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  ItemSell(const ItemSell& other) : engine::BehaviourComponent(other) {}
  ItemSell& operator=(const ItemSell&) = delete;

  void OnWake() override;
  void OnActivate() override;

 private:
  // The auto-sell record of the current role, made when the record lacks one; null before login.
  static LogicSer::AutoSell* Options();
  // Puts the current values into the toggles and the level text, without notifying.
  void ShowValues();
  void ShowLevel();
  void SendOptions();
  void ManualSell();
  void ClearMedals();
  void SellAndClose(std::vector<std::shared_ptr<LogicSer::Item>> items);
  void Hide();

  bool created_ = false;
  engine::Ref<engine::Toggle> combineToggle_;
  engine::Ref<engine::Toggle> white_, green_, blue_, red_, medal_;
  engine::Ref<engine::Text> levelText_;
};

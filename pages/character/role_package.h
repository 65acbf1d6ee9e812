// The bag page (child "package" of the role window, page type RolePackage): the bag as a grid of
// item slots with sell, use and wear for the tapped item, the one-key and automatic combine, and
// two shared rules other pages call: which worn slots take an item, and the local effect of a
// used scroll. The server carries out every action. Main thread only.
//
// Creation (the object first active): the buttons of "btnGroup", the grid list "Package", the
// combine set-up and the page-table entry. Each showing redraws the grid from the current bag.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

class InfinityScrollView;
class ItemSlot;
class SocketTcp;

namespace engine {
class SceneObject;
}

class RolePackage : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  // Cells per grid row.
  static constexpr int32_t oneCellCount = 7;
  // The bag always shows at least this many cell positions' worth of rows.
  static constexpr int32_t kMinCells = 300;
  // Uses at most this many of a stack at once.
  static constexpr int64_t kMaxUseCount = 1000;
  // The automatic combine's period.
  static constexpr float kAutoCombineMills = 5000;

  // The recycling list "Package": one row object per grid row.
  engine::Ref<InfinityScrollView> endless;

  // Rows of the grid for a bag of n entries: ceil(max(n, 300) / 7).
  static int32_t RowCount(size_t n);

  // Rebuilds the grid from the current bag.
  void Show();
  // Shows p in the slot and binds the slot's tap to p's item window.
  void loadPackContent(const ItemPtr& p, ItemSlot* slot);
  // The worn slots that accept the item, in order of preference; empty when it cannot be worn.
  static std::vector<LogicSer::EquipIndex> getItemWearingIndex(const LogicSer::Item& item);
  // Applies to the player model the local effect of having used useCnt of a scroll item.
  static void UseItemFlash(const LogicSer::Item& thisItem, int64_t useCnt);
  // The entry of a use or sell request (request 2004) naming a bag item: its instance id and
  // the count to use or sell.
  static ItemPtr UsedEntry(const LogicSer::Item& p, int64_t count);
  // Picks the combinable triples of the bag and sends them; with showTips floats a line when there are none.
  void onekeyComineFunction(bool showTips);
  // Binds the one-key combine button and starts the 5000 ms automatic combine; run when the page is created.
  void BindOnekeyCombine();

  RolePackage() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  RolePackage(const RolePackage& other) : engine::BehaviourComponent(other) {}
  RolePackage& operator=(const RolePackage&) = delete;

  void OnWake() override;
  void OnActivate() override;

 private:
  void FillRow(engine::SceneObject* row, int32_t r);
  // The windows of a tapped entry.
  void OpenEquipWindow(const ItemPtr& p, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net);
  void OpenItemWindow(const ItemPtr& p, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net);
  void Wear(const ItemPtr& p, LogicSer::EquipIndex index, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net);
  void Sell(const ItemPtr& p, int64_t count, std::shared_ptr<SocketTcp> net);
  void Use(const ItemPtr& p, int64_t count, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net);
  // Request 2004 for count of p (use type 1 use, 2 sell) with the waiting mask; done runs on the reply.
  static void SendUsedItem(int32_t useType, const ItemPtr& p, int64_t count, std::shared_ptr<SocketTcp> net,
                           std::function<void()> done);
  void PlayCombineSound();

  bool created_ = false;
  bool firstShow_ = false;
  // The one-key combine's confirmation was shown and accepted while this page lives.
  bool combineConfirmed_ = false;
};

// The warehouse of a town (town tab "仓库", child "storagePage" of the town hub's "contentView",
// template "town/storagePage"): two grids of 300 cells, the equipment in the bag and everything
// in the warehouse. A click on a bag item moves it in (2015), a click on a warehouse item takes it
// out (2014); each reply changes the warehouse list of the player model and redraws both grids.
// The bag itself changes only through the server's item-change push.
//
// Children bound when the page is first shown: "package/Viewport/Content" and
// "storage/Viewport/Content", each holding its first cell as the cell template. Every showing
// redraws both grids. Main thread only.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/shared/item.h"

class StoragePage : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr int kCells = 300;

  engine::Ref<engine::Transform> packageContent;
  engine::Ref<engine::Transform> storageContent;

  // Redraw the bag grid (equipment only) and the warehouse grid.
  void loadPackage();
  void loadStorage();

  void OnActivate() override;

 private:
  void Bind();
  void MoveIn(const ItemPtr& item);
  void TakeOut(const ItemPtr& item);
  void Redraw();

  bool bound_ = false;
};

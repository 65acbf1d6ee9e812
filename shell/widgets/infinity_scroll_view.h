// The recycling scroll list: a long list of equal-sized rows inside a scroll view, shown with a
// small pool of row objects. As the player scrolls, the row leaving one end moves to the other
// and the page refills it (OnFill); a jump of several rows refills the whole pool once. Lists
// run top to bottom, bottom to top, left to right or right to left, with a gap between rows and
// header rows (not recycled) inserted before given data indexes.
//
// A row showing data index i is named "item_" + i; the step S between rows is the template's
// length along the list plus itemGap. The pool holds ceiling(viewport length / S) + 2 rows,
// fixed at the first binding. Pages set OnFill and itemGap, then call Setup(count) and
// InternalReload, again whenever their data change. The component sits on the scroll view's
// object; its other settings are made on that object. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_view.h"

enum class InfinityType { Vertical, Horizontal };
enum class VerticalType { TopToBottom, BottomToTop };
enum class HorizontalType { LeftToRight, RigthToLeft };
enum class DetemineLocationType { BaseOnObjectCreate, OverrideLocation };

class InfinityScrollView : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::ScrollView> scrollRect;
  engine::Ref<engine::RectNode> content;
  InfinityType type = InfinityType::Vertical;
  VerticalType verticalType = VerticalType::TopToBottom;
  HorizontalType horizontalType = HorizontalType::LeftToRight;
  DetemineLocationType locationType = DetemineLocationType::BaseOnObjectCreate;
  float overrideX = 0;
  float overrideY = 0;
  float extraContentLength = 0;
  std::function<void(engine::SceneObject* row, int32_t index)> OnFill;
  float itemGap = 0;
  float itemSize_ = 0;
  int32_t itemGenerate = 10;
  int32_t totalNumberItem = 100;
  // Header rows: one before each of these data indexes, shown by the object at the same place.
  std::vector<int32_t> list_skip_Index;
  std::vector<engine::Ref<engine::SceneObject>> list_skip_Object;
  std::vector<engine::Ref<engine::SceneObject>> listItem;
  std::vector<engine::Ref<engine::SceneObject>> arrayCurrent;
  int32_t cacheOld = -1;
  bool isInit = false;
  bool init = false;

  InfinityScrollView() = default;
  // A copy (an instantiated page) keeps the settings and makes its own pool.
  InfinityScrollView(const InfinityScrollView& other);
  InfinityScrollView& operator=(const InfinityScrollView&) = delete;
  ~InfinityScrollView() override = default;

  // S: the row length plus the gap.
  float itemSize() const { return itemSize_ + itemGap; }

  // Sets the row count (a negative count is 0), sizes the content and fills the pool from
  // index 0; rows beyond the count are hidden. Without a template: the warning "No
  // prefab/Gameobject Item linking" and nothing else.
  void Setup(int32_t count);
  // Refills the rows for the current scroll position when they are not in place.
  void InternalReload();
  // Names, places and fills one row.
  virtual void Reload(engine::SceneObject* row, int32_t index);

  // The first visible data index for the content's position.
  int32_t CurrentIndex() const;

  void OnWake() override;

 private:
  void Bind();
  bool RefillCheck(int32_t k);
  void OnScroll();
  int32_t HeadersUpTo(int32_t i) const;
  void SetPivot(engine::SceneObject* row) const;
  engine::Vector3 Place(int32_t location, engine::Vector3 origin) const;
  float ViewLength() const;
  int listener_ = 0;
  engine::Ref<engine::ScrollView> listened_;
};

// Layout settings of interface containers, kept as data: the headless engine does not lay out,
// it keeps what the templates and pages set so that tests and tools can read it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/text.h"

namespace engine {

struct SideOffsets {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend constexpr bool operator==(SideOffsets, SideOffsets) = default;
};

class ChildLayout : public LifecycleComponent {
 public:
  SideOffsets padding;
  TextAlign alignChildren = TextAlign::UpperLeft;
};

class LineLayout : public ChildLayout {
 public:
  float spacing = 0;
  bool stretchWidth = true;
  bool stretchHeight = true;
  bool sizeChildWidth = false;
  bool sizeChildHeight = false;
  bool reverseOrder = false;
};

class RowStack : public LineLayout {};
class ColumnStack : public LineLayout {};

class CellGrid : public ChildLayout {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumns, FixedRows };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner firstCorner = Corner::UpperLeft;
  Axis fillAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int fixedCount = 2;
};

class FitToContent : public LifecycleComponent {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutHints : public LifecycleComponent {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

// A text or image effect drawn around the graphic (kept as data); the enabled flag switches it.
class Shadow : public LifecycleComponent {
 public:
  Color shadowColor{0, 0, 0, 0.5f};
  Vector2 shadowOffset{1, -1};
  bool followAlpha = true;
};

class Outline : public Shadow {};

}  // namespace engine

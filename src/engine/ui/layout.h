#pragma once
#include "engine/scene/component.h"
#include "engine/ui/enums.h"

namespace tolva {

enum class Align : uint8_t { Start, Center, End, Stretch };
enum class Justify : uint8_t { Start, Center, End, SpaceBetween };

/// Sizes a layout group reads from a child. Negative values are unset.
class LayoutElement : public Component {
 public:
  void Describe(Fields& f) override {
    f("minWidth", minWidth)("minHeight", minHeight)("width", preferredWidth)("height", preferredHeight);
    f("grow", grow)("shrink", shrink)("ignore", ignore);
  }
  float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1;
  float grow = 0;     // share of the spare space along the group's axis
  float shrink = -1;  // share of an overflow it gives back, times its length; negative: as much as it grows
  bool ignore = false;
};

/// Lays out the children in a line: a row left to right, a column top to bottom.
class LinearLayout : public Component {
 public:
  void Describe(Fields& f) override {
    f("gap", gap)("pad", pad)("align", align)("justify", justify)("fit", fit)("enabled", on);
  }
  virtual bool Horizontal() const = 0;
  float gap = 0;
  Insets pad;
  Align align = Align::Stretch;
  Justify justify = Justify::Start;
  bool fit = false;  // size the object to its content along the axis
  bool on = true;
};

class Row : public LinearLayout {
 public:
  bool Horizontal() const override { return true; }
};
class Column : public LinearLayout {
 public:
  bool Horizontal() const override { return false; }
};

/// Cells of equal size, `columns` to a row, left to right and top to bottom.
class Grid : public Component {
 public:
  void Describe(Fields& f) override { f("columns", columns)("cell", cell)("gap", gap)("pad", pad)("fit", fit); }
  int columns = 2;
  Vec2 cell{100, 100};
  Vec2 gap;
  Insets pad;
  bool fit = true;
};

/// Keeps the object's width to height at `ratio`, fitting inside its rectangle.
class AspectFit : public Component {
 public:
  void Describe(Fields& f) override { f("ratio", ratio); }
  float ratio = 1;
};

/// Draws the object and its subtree smaller, about its pivot, when its rectangle does not fit in its parent's less
/// `margin` on each side: a panel laid out for a tall window stays whole in a short one. Taps follow the drawing.
class FitInParent : public Component {
 public:
  void Describe(Fields& f) override { f("margin", margin); }
  float margin = 0;
};

}  // namespace tolva

TOLVA_ENUM(tolva::Align, {{"start", tolva::Align::Start},
                          {"center", tolva::Align::Center},
                          {"end", tolva::Align::End},
                          {"stretch", tolva::Align::Stretch}});
TOLVA_ENUM(tolva::Justify, {{"start", tolva::Justify::Start},
                            {"center", tolva::Justify::Center},
                            {"end", tolva::Justify::End},
                            {"between", tolva::Justify::SpaceBetween}});

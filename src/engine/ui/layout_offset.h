#pragma once
#include "engine/core/math.h"

namespace tolva {

class Object;

/// A component that moves its object's children after layout has placed them: the content of a scroll view.
/// Layout arranges the children as usual, then shifts each child's whole subtree by `ChildShift`.
class LayoutOffset {
 public:
  virtual ~LayoutOffset() = default;
  /// The shift in canvas units for `child`, whose subtree has just been arranged at its natural place.
  virtual Vec2 ChildShift(Object& child) = 0;
};

/// Moves the rectangles of `o` and all its descendants by `delta` canvas units.
void ShiftSubtree(Object& o, Vec2 delta);

}  // namespace tolva

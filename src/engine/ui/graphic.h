#pragma once
#include <span>

#include "engine/gfx/draw_list.h"
#include "engine/scene/object.h"

namespace tolva {

class UiSystem;

/// What a graphic needs to draw itself: the list, the pixel rectangle of its object and the inherited opacity.
struct DrawContext {
  DrawList& list;
  Rect pixels;      // the object's rectangle in window pixels, top-left origin
  float scale;      // pixels per reference unit
  float alpha = 1;  // product of the canvas groups above
};

/// A component that draws. Graphics that take taps (`raycast`) make their object a hit target.
class Graphic : public Component {
 public:
  void Describe(Fields& f) override { f("color", color)("raycast", raycast); }
  virtual void Draw(DrawContext& ctx) = 0;
  /// The size the graphic would like in reference units; negative: no preference on that axis.
  virtual Vec2 PreferredSize(float availableWidth) { return {-1, -1}; }
  /// Visible text, for scripts and tests.
  virtual std::string VisibleText() const { return {}; }
  /// Whether what it drew may be drawn again, moved with its rectangle, while no change was marked anywhere:
  /// its commands follow its fields and its rectangle alone, and hold nothing a cache may take back.
  virtual bool Retained() const { return false; }
  /// Whether what it drew, kept, also follows other objects' rectangles, which a shift moves without marking a
  /// change (an overlay's cover follows its holes): after a shift it is looked at again and brings its kept
  /// commands up to date in place (`Redraw`) rather than being kept unlooked at.
  virtual bool Follows() const { return false; }
  /// Writes into `cmds`, the commands it drew last, as they stand, what drawing it anew in `ctx` would write, where
  /// that is as many commands of the same kinds; false, with nothing written, where it must be drawn anew.
  virtual bool Redraw(std::span<DrawCmd> cmds, const DrawContext& ctx) { return false; }

  void SetColor(Color c) {
    color = c;
    object().MarkDrawDirty();
  }

  Color color{1, 1, 1, 1};
  bool raycast = false;
};

/// Receives pointer input that lands on its object or a descendant.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(Vec2 pixel) {}
  virtual void OnPointerUp(Vec2 pixel, bool inside) {}
  virtual void OnClick() {}
  /// Drags: begin, move by a delta in reference units, end. Return false from begin to pass the drag up.
  virtual bool OnDragBegin(Vec2 pixel) { return false; }
  virtual void OnDrag(Vec2 deltaUnits) {}
  virtual void OnDragEnd(Vec2 velocityUnits) {}
  virtual bool OnScroll(Vec2 wheel) { return false; }
  /// Whether this handler takes taps now (a disabled button still receives down and up, not clicks).
  virtual bool Interactable() const { return true; }
};

}  // namespace tolva

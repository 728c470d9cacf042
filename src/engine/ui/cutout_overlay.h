#pragma once
// A layer over the whole UI that dims it, or catches its taps, everywhere but in the holes cut into it: the
// rectangles of the active children of another object (the cut-outs, which follow what they frame).
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"

namespace tolva {

struct CoverBand;

/// The rectangles that cover `area` and leave every hole free, in horizontal bands from the bottom up; holes may
/// overlap and stick out of the area. No rectangle is empty and none overlaps another.
std::vector<Rect> CoverAround(Rect area, const std::vector<Rect>& holes);

/// Whether a tap at `pixel` lands on the raycast graphic `g` of an object drawn at `pixels`: anywhere, but in the
/// holes of an overlay.
bool HitsAt(const Graphic& g, Vec2 pixel, const Rect& pixels);

/// Draws its colour over its rectangle but in the holes; with `raycast`, it takes the taps there and lets those in
/// a hole through to what lies below.
class CutoutOverlay : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("holes", holes);
  }
  void Draw(DrawContext& ctx) override;
  /// Whether a tap at `pixel` (inside the object's rectangle `pixels`) lands on the overlay: not in a hole.
  bool HitsAt(Vec2 pixel, const Rect& pixels) const;
  /// The holes in this object's own units (its canvas's, y up): the rectangles of the active children of `holes`.
  std::vector<Rect> Holes() const;
  /// Kept while no change is marked. A clear overlay (a blocker) draws nothing, which follows nothing; a dark one's
  /// cover follows its holes, which a shift moves: its kept rectangles are then worked out anew in place. About one
  /// hole its rectangles read where the hole lies as they are drawn (`CoverBand`), so that a hole moved without a
  /// shift (a cut-out kept over a scrolled row) needs no build.
  bool Retained() const override { return true; }
  bool Follows() const override { return !clear_; }
  bool Redraw(std::span<DrawCmd> cmds, const DrawContext& ctx) override;

  /// The object whose active children are the holes; none: no hole.
  Handle<Object> holes;

 private:
  /// Works out the cover drawn in `ctx` into the scratch's `cover`, in the colour `c`; false: clear, nothing drawn.
  bool Cover(const DrawContext& ctx, Color& c) const;
  /// Where the overlay's own rectangle lies in the window, which the holes are placed from: `ctx.pixels`, but across
  /// a wide window, where the cover goes on beyond it.
  Rect OwnPixels(const DrawContext& ctx) const;

  /// Draws the cover about the one hole `hole`, its rectangles read where the hole lies, in the colour `c`.
  void DrawAbout(const Object& hole, DrawContext& ctx, const Color& c);
  /// Writes into the bands what they are worked out from in `ctx`, about `hole`, and their rectangles there.
  void PlaceBands(const Object& hole, const DrawContext& ctx);

  bool clear_ = false;
  /// Whether its last drawing was the cover about one hole, read where the hole lies: `bands_`, one quad each.
  bool live_ = false;
  std::vector<std::shared_ptr<CoverBand>> bands_;
};

}  // namespace tolva

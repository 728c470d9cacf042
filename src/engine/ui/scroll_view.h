#pragma once
#include "engine/scene/callbacks.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_offset.h"

namespace tolva {

/// A viewport onto a larger `content` child. Its own object is the viewport and clips (a Mask is added if
/// missing). The offset is in canvas units: y = 0 shows the content's top and a larger y moves the content up;
/// x = 0 shows its left edge and a larger x moves it left. Drags scroll with inertia and, when `elastic`,
/// stretch past the ends and spring back; the wheel scrolls by `wheelStep`. `vertical` and `horizontal` say
/// which axes the player may scroll; code may set either offset.
class ScrollView : public Component, public PointerHandler, public LayoutOffset {
 public:
  void Describe(Fields& f) override {
    f("content", content)("vertical", vertical)("horizontal", horizontal)("elastic", elastic);
    f("elasticity", elasticity)("inertia", inertia)("deceleration", deceleration)("wheelStep", wheelStep);
    f("onChanged", onChanged);
    f.Op("Stop", &ScrollView::Stop).Op("SetVerticalPosition", &ScrollView::SetVerticalPosition);
    f.Op("SetHorizontalPosition", &ScrollView::SetHorizontalPosition);
  }
  void OnCreate() override;
  void OnDisable() override;
  void Update(float dt) override;

  // PointerHandler
  bool OnDragBegin(Vec2 pixel) override;
  void OnDrag(Vec2 deltaUnits) override;
  void OnDragEnd(Vec2 velocityUnits) override;
  bool OnScroll(Vec2 wheel) override;
  // LayoutOffset
  Vec2 ChildShift(Object& child) override;

  Vec2 Offset() const { return offset_; }
  /// Moves the content now, clamped to the scrollable range, and stops any motion.
  void SetOffset(Vec2 offset);
  /// The largest offset on each axis: how much of the content does not fit.
  Vec2 MaxOffset();
  /// 0..1 on each axis: vertical 1 is the top, horizontal 0 the left edge.
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 n);
  void SetVerticalPosition(float n);
  void SetHorizontalPosition(float n);
  /// Offset units per second while gliding.
  Vec2 Velocity() const { return velocity_; }
  bool Dragging() const { return dragging_; }
  /// Ends any glide and springs nothing back: the content rests inside the range.
  void Stop();
  /// Scrolls the least distance that shows `descendant` of the content whole (or its top, if taller).
  void ScrollTo(Object& descendant);

  Handle<Object> content;
  bool vertical = true, horizontal = false;
  bool elastic = true;
  float elasticity = 0.1f;  // seconds: time constant of the spring back
  bool inertia = true;
  float deceleration = 0.135f;  // share of the glide speed left after one second
  float wheelStep = 80;         // units per wheel notch
  Callbacks onChanged;          // payload: the normalised position (Vec2)
  /// Hears the content start to move on its own (a glide after a drag, a spring back into range), for those that
  /// watch its motion without hearing every step. No payload.
  Callbacks onGlide;

 private:
  /// Moves to `offset` without clamping (elastic drags go past the ends).
  void MoveTo(Vec2 offset);
  Vec2 Clamped(Vec2 offset);
  /// The shift that puts the content at the current offset, given its rectangle before any shift.
  Vec2 ShiftFor(const Rect& natural) const;
  bool Settled();
  /// Updates until the content rests, and says so to `onGlide`.
  void StartGliding();
  void Settle(float dt, float& offset, float& velocity, float max);

  Vec2 offset_, velocity_;
  Vec2 applied_;  // the shift layout or MoveTo last gave the content
  bool dragging_ = false;
};

}  // namespace tolva

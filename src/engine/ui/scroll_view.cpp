#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace tolva {

namespace {
constexpr float kRestSpeed = 5;        // units per second below which a glide stops
constexpr float kRestDistance = 0.5f;  // units from the end at which a spring back snaps
constexpr float kMaxSpeed = 12000;
}  // namespace

void ScrollView::OnCreate() {
  if (!object().Get<Mask>()) object().Add<Mask>();
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  WantUpdates(false);
}

Vec2 ScrollView::MaxOffset() {
  UiSystem::Get().LayoutNow();
  Object* c = content.get();
  if (!c) return {};
  const Rect &view = object().WorldRect(), &cr = c->WorldRect();
  return {std::max(0.f, cr.w - view.w), std::max(0.f, cr.h - view.h)};
}

Vec2 ScrollView::Clamped(Vec2 o) {
  Vec2 max = MaxOffset();
  return {std::clamp(o.x, 0.f, max.x), std::clamp(o.y, 0.f, max.y)};
}

Vec2 ScrollView::ShiftFor(const Rect& natural) const {
  const Rect& view = object().WorldRect();
  // An axis that never scrolled keeps the content where its own anchors put it.
  bool x = horizontal || offset_.x != 0, y = vertical || offset_.y != 0;
  return {x ? view.x - offset_.x - natural.x : 0.f, y ? view.Top() + offset_.y - natural.Top() : 0.f};
}

Vec2 ScrollView::ChildShift(Object& child) {
  if (&child != content.get()) return {};
  applied_ = ShiftFor(child.WorldRect());
  // The content may have shrunk under the offset: glide back into range.
  if (!dragging_ && !Settled()) StartGliding();
  return applied_;
}

void ScrollView::MoveTo(Vec2 o) {
  if (o == offset_) return;
  offset_ = o;
  if (Object* c = content.get(); c && !Runtime::Current().LayoutPending()) {
    // Layout is clean: move the laid-out rectangles rather than laying everything out again.
    const Rect& now = c->WorldRect();
    Rect natural{now.x - applied_.x, now.y - applied_.y, now.w, now.h};
    Vec2 shift = ShiftFor(natural);
    ShiftSubtree(*c, shift - applied_);
    applied_ = shift;
    // Only the content moved: the next draw moves what it drew rather than drawing it anew.
    Runtime::Current().drawDirty = true;
  } else if (c) {
    object().MarkLayoutDirty();  // the next layout places the content at the new offset
  }
  // The position is worked out for those who hear it: it asks for the extent, which lays out what is pending.
  if (onChanged.Count()) onChanged.Invoke(Arg(std::any(NormalizedPosition())));
}

void ScrollView::SetOffset(Vec2 o) {
  velocity_ = {};
  MoveTo(Clamped(o));
  WantUpdates(false);
}

Vec2 ScrollView::NormalizedPosition() {
  Vec2 max = MaxOffset();
  return {max.x > 0 ? std::clamp(offset_.x / max.x, 0.f, 1.f) : 0.f,
          max.y > 0 ? std::clamp(1 - offset_.y / max.y, 0.f, 1.f) : 1.f};
}

void ScrollView::SetNormalizedPosition(Vec2 n) {
  Vec2 max = MaxOffset();
  SetOffset({std::clamp(n.x, 0.f, 1.f) * max.x, (1 - std::clamp(n.y, 0.f, 1.f)) * max.y});
}

void ScrollView::SetVerticalPosition(float n) { SetNormalizedPosition({NormalizedPosition().x, n}); }
void ScrollView::SetHorizontalPosition(float n) { SetNormalizedPosition({n, NormalizedPosition().y}); }

void ScrollView::Stop() { SetOffset(offset_); }

bool ScrollView::Settled() { return velocity_ == Vec2{} && Clamped(offset_) == offset_; }

bool ScrollView::OnDragBegin(Vec2) {
  if (!vertical && !horizontal) return false;
  dragging_ = true;
  velocity_ = {};
  WantUpdates(false);
  return true;
}

void ScrollView::OnDrag(Vec2 du) {
  Vec2 d{horizontal ? -du.x : 0.f, vertical ? du.y : 0.f};
  Vec2 max = MaxOffset();
  const Rect& view = object().WorldRect();
  // Past an end the content follows the finger less and less: a rubber band.
  auto band = [&](float o, float delta, float hi, float span) {
    float over = o < 0 ? -o : o > hi ? o - hi : 0;
    bool outward = (o < 0 && delta < 0) || (o > hi && delta > 0) || (over == 0 && (o + delta < 0 || o + delta > hi));
    if (!elastic) return std::clamp(o + delta, 0.f, hi);
    if (!outward) return o + delta;
    return o + delta * 0.5f / (1 + over / std::max(1.f, span * 0.25f));
  };
  MoveTo({band(offset_.x, d.x, max.x, view.w), band(offset_.y, d.y, max.y, view.h)});
}

void ScrollView::OnDragEnd(Vec2 v) {
  dragging_ = false;
  velocity_ = inertia ? Vec2{horizontal ? std::clamp(-v.x, -kMaxSpeed, kMaxSpeed) : 0.f,
                             vertical ? std::clamp(v.y, -kMaxSpeed, kMaxSpeed) : 0.f}
                      : Vec2{};
  if (!std::isfinite(velocity_.x) || !std::isfinite(velocity_.y)) velocity_ = {};
  if (Settled())
    WantUpdates(false);
  else
    StartGliding();
}

void ScrollView::StartGliding() {
  WantUpdates(true);
  if (onGlide.Count()) onGlide.Invoke();
}

void ScrollView::Settle(float dt, float& o, float& v, float max) {
  float end = std::clamp(o, 0.f, max);
  if (o != end && elastic) {
    // Overscrolled: the glide stops and a spring pulls the content back to the end.
    v = 0;
    o = end + (o - end) * std::exp(-dt / std::max(1e-3f, elasticity));
    if (std::abs(o - end) < kRestDistance) o = end;
    return;
  }
  // The speed decays as keep^t; the distance is its integral over the step, so that a glide covers the same
  // ground whatever the frame rate.
  float keep = std::clamp(deceleration, 0.f, 1.f), decay = std::pow(keep, dt), ln = std::log(keep);
  o += ln < 0 ? v * (decay - 1) / ln : v * dt;
  v *= decay;
  if (std::abs(v) < kRestSpeed) v = 0;
  if (!elastic && (o < 0 || o > max)) {
    o = std::clamp(o, 0.f, max);
    v = 0;
  }
}

void ScrollView::Update(float dt) {
  if (dragging_) return;
  Vec2 max = MaxOffset();
  Vec2 o = offset_;
  Settle(dt, o.x, velocity_.x, max.x);
  Settle(dt, o.y, velocity_.y, max.y);
  Handle<ScrollView> self(this);
  MoveTo(o);
  if (self && Settled()) WantUpdates(false);
}

bool ScrollView::OnScroll(Vec2 wheel) {
  if (!vertical && !horizontal) return false;
  Vec2 d = vertical ? Vec2{wheel.x, -wheel.y} : Vec2{wheel.x - wheel.y, 0};
  SetOffset(offset_ + d * wheelStep);
  return true;
}

void ScrollView::ScrollTo(Object& target) {
  Object* c = content.get();
  if (!c) return;
  UiSystem::Get().LayoutNow();
  const Rect &cr = c->WorldRect(), &tr = target.WorldRect(), &view = object().WorldRect();
  Vec2 o = offset_;
  // Distances from the content's top-left corner, in offset terms.
  float top = cr.Top() - tr.Top(), bottom = cr.Top() - tr.y;
  float left = tr.x - cr.x, right = tr.Right() - cr.x;
  if (bottom > o.y + view.h) o.y = bottom - view.h;
  if (top < o.y) o.y = top;
  if (right > o.x + view.w) o.x = right - view.w;
  if (left < o.x) o.x = left;
  SetOffset(o);
}

TOLVA_COMPONENT(ScrollView, "scroll");

}  // namespace tolva

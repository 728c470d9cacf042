/*
 * Keeps a value in its range and mirrors it in a fill image and a handle. A pointer position
 * becomes canvas units, ValueAt maps it to a value, and SetValue constrains, shows and reports it.
 * Drags add their deltas to pointer_, so a press or drag begin has to set it first.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace tolva {

void Slider::OnEnable() {
  value = Constrained(value);
  Show();
}

float Slider::Constrained(float v) const {
  // The range may run backwards, but std::clamp needs its bounds in order.
  float lo = std::min(min, max), hi = std::max(min, max);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// A backward range works too: min 10, max 0 and value 4 give 0.6. Equal bounds would divide by
// zero.
float Slider::Normalized() const { return max == min ? 0.f : std::clamp((value - min) / (max - min), 0.f, 1.f); }

void Slider::SetValueSilently(float v) {
  v = Constrained(v);
  if (v == value) return;
  value = v;
  Show();
}

void Slider::SetValue(float v) {
  float before = value;
  SetValueSilently(v);
  // Compares what was stored, not what was asked for: with whole numbers, 1.2 over a value of 1
  // runs no callback.
  if (value != before) onChanged.Invoke(Arg(static_cast<double>(value)));
}

void Slider::Show() {
  float t = Normalized();
  if (auto* img = fill.get()) img->SetFillAmount(t);
  if (auto* h = handle.get()) {
    Transform& tr = h->EditTransform();
    float& lo = vertical ? tr.anchorMin.y : tr.anchorMin.x;
    float& hi = vertical ? tr.anchorMax.y : tr.anchorMax.x;
    lo = hi = t;
    (vertical ? tr.position.y : tr.position.x) = 0;
  }
  object().MarkDrawDirty();
}

float Slider::ValueAt(Vec2 units) const {
  const Rect& r = object().WorldRect();
  float length = vertical ? r.h : r.w;
  // A rectangle without length has no positions to map, so the value stays.
  if (length <= 0) return value;
  float t = vertical ? (units.y - r.y) / length : (units.x - r.x) / length;
  return min + std::clamp(t, 0.f, 1.f) * (max - min);
}

void Slider::OnPointerDown(Vec2 pixel) {
  if (!interactable) return;
  pointer_ = UiSystem::Get().ToUnits(pixel);
  SetValue(ValueAt(pointer_));
}

bool Slider::OnDragBegin(Vec2 pixel) {
  if (!interactable) return false;
  pointer_ = UiSystem::Get().ToUnits(pixel);
  SetValue(ValueAt(pointer_));
  // The move that started the drag is also delivered as the first delta; `pixel` already includes it.
  skipDelta_ = true;
  return true;
}

void Slider::OnDrag(Vec2 deltaUnits) {
  if (std::exchange(skipDelta_, false)) return;
  // The sum is not clamped: a pointer dragged past an end must come back to it before the value
  // moves.
  pointer_ = pointer_ + deltaUnits;
  SetValue(ValueAt(pointer_));
}

void Slider::SetInteractable(bool on) {
  if (on == interactable) return;
  interactable = on;
  object().MarkDrawDirty();
}

TOLVA_COMPONENT(Slider, "slider");

}  // namespace tolva

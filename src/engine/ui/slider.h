#pragma once
#include "engine/scene/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace tolva {

/// A value in [min, max] set by tapping or dragging along the object's rectangle, left to right (or bottom to
/// top when `vertical`). It fills `fill` to the value and anchors `handle` at the value along its parent.
class Slider : public Component, public PointerHandler, public AlphaSource {
 public:
  void Describe(Fields& f) override {
    f("min", min)("max", max)("value", value)("whole", wholeNumbers)("vertical", vertical);
    f("fill", fill)("handle", handle)("interactable", interactable)("onChanged", onChanged);
    f.Op("SetValue", &Slider::SetValue).Op("SetInteractable", &Slider::SetInteractable);
  }
  void OnEnable() override;
  void OnPointerDown(Vec2 pixel) override;
  bool OnDragBegin(Vec2 pixel) override;
  void OnDrag(Vec2 deltaUnits) override;
  bool Interactable() const override { return interactable; }
  float DrawAlpha() const override { return interactable ? 1.f : 0.45f; }

  /// Clamps (and rounds for whole numbers), shows it and runs `onChanged` with the value when it changed.
  void SetValue(float v);
  /// Same without callbacks.
  void SetValueSilently(float v);
  /// The value as a fraction of the range, 0..1.
  float Normalized() const;
  void SetInteractable(bool on);

  float min = 0, max = 1, value = 0;
  bool wholeNumbers = false;
  bool vertical = false;
  Handle<Image> fill;
  Handle<Object> handle;
  bool interactable = true;
  Callbacks onChanged;  // payload: the new value (double)

 private:
  float Constrained(float v) const;
  /// The value at a point in canvas units.
  float ValueAt(Vec2 units) const;
  void Show();
  Vec2 pointer_;  // canvas units, followed through a drag
  bool skipDelta_ = false;
};

}  // namespace tolva

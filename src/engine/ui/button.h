#pragma once
#include <functional>

#include "engine/scene/callbacks.h"
#include "engine/ui/graphic.h"

namespace tolva {

/// Fades or greys a subtree at draw time (disabled controls, canvas groups).
class AlphaSource {
 public:
  virtual ~AlphaSource() = default;
  virtual float DrawAlpha() const = 0;
};

/// A tappable control: runs `onClick` on a completed tap while interactable. Pressing shrinks it a little;
/// a disabled button is drawn at reduced opacity and still hears the press (for the refusal sound).
class Button : public Component, public PointerHandler, public AlphaSource {
 public:
  void Describe(Fields& f) override {
    f("interactable", interactable)("onClick", onClick)("onDisabledClick", onDisabledClick)("pressScale", pressScale);
    f("selected", selected);
    f.Op("Click", &Button::Click).Op("SetInteractable", &Button::SetInteractable);
  }
  void OnDisable() override;
  void OnPointerDown(Vec2) override;
  void OnPointerUp(Vec2, bool inside) override;
  void OnClick() override;
  bool Interactable() const override { return interactable; }
  float DrawAlpha() const override { return interactable ? 1.f : 0.45f; }

  /// Runs the click callbacks, as a tap would (also when not interactable, for code that drives it).
  void Click();
  void SetInteractable(bool on);
  bool Pressed() const { return pressed_; }
  /// Called after `SetInteractable` changed the state, for buttons that show it in their own way.
  virtual void OnInteractableChanged() {}

  /// Played at touch-down: true for an interactable button, false for a disabled one.
  static std::function<void(bool)>& PressSound();

  bool interactable = true;
  bool selected = false;
  float pressScale = 0.96f;
  Callbacks onClick, onDisabledClick;

 private:
  void SetPressed(bool p);
  bool pressed_ = false;
};

}  // namespace tolva

/*
 * Turns pointer events into press feedback and callbacks: a press shrinks the object, release or
 * disabling restores it, and a completed tap runs onClick only while interactable.
 */
#include "engine/ui/button.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

std::function<void(bool)>& Button::PressSound() {
  static std::function<void(bool)> sound;
  return sound;
}

void Button::OnDisable() { SetPressed(false); }

void Button::SetPressed(bool p) {
  // Without this, disabling an unpressed button would overwrite a scale set elsewhere with 1.
  if (p == pressed_) return;
  pressed_ = p;
  float s = p ? pressScale : 1.f;
  object().EditTransform().scale = {s, s, 1};
}

void Button::OnPointerDown(Vec2) {
  if (auto& sound = PressSound()) sound(interactable);
  if (interactable) SetPressed(true);
}

void Button::OnPointerUp(Vec2, bool inside) {
  // Not gated on interactable, so a button switched off mid-press still regains its size.
  SetPressed(false);
  if (inside && !interactable) onDisabledClick.Invoke();
}

void Button::OnClick() {
  if (interactable) Click();
}

void Button::Click() { onClick.Invoke(); }

void Button::SetInteractable(bool on) {
  if (on == interactable) return;
  interactable = on;
  object().MarkDrawDirty();
  OnInteractableChanged();
}

TOLVA_COMPONENT(Button, "button");

}  // namespace tolva

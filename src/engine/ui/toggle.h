#pragma once
#include <vector>

#include "engine/scene/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace tolva {

class ToggleGroup;

/// An on/off control. A tap flips it; `checkmark` is shown while it is on; `onChanged` hears the new state.
/// In a group, turning one on turns the others off, and the last one on stays on unless the group allows none.
class Toggle : public Component, public PointerHandler, public AlphaSource {
 public:
  void Describe(Fields& f) override {
    f("on", on)("checkmark", checkmark).Required("group", group)("interactable", interactable)("onChanged", onChanged);
    f.Op("SetOn", &Toggle::SetOn).Op("Flip", &Toggle::Flip).Op("SetInteractable", &Toggle::SetInteractable);
  }
  void OnEnable() override;
  void OnDisable() override;
  void OnClick() override;
  bool Interactable() const override { return interactable; }
  float DrawAlpha() const override { return interactable ? 1.f : 0.45f; }

  /// Sets the state; runs `onChanged` only when it changes. A group may refuse to turn its last toggle off.
  void SetOn(bool value);
  void Flip() { SetOn(!on); }
  /// Sets the state without asking the group or running callbacks (the group turning others off uses it).
  void SetOnSilently(bool value);
  void SetInteractable(bool value);
  /// Moves the toggle to another group (null: none).
  void SetGroup(ToggleGroup* g);
  bool IsOn() const { return on; }

  bool on = false;
  Handle<Object> checkmark;
  Handle<ToggleGroup> group;
  bool interactable = true;
  Callbacks onChanged;  // payload: the new state (bool)

 private:
  friend class ToggleGroup;
  void ShowCheckmark();
  void Changed();
  Handle<ToggleGroup> joined_;
};

/// Keeps at most one of its toggles on; with `allowNone` off, exactly one once any has been on.
class ToggleGroup : public Component {
 public:
  void Describe(Fields& f) override {
    f("allowNone", allowNone);
    f.Op("TurnAllOff", &ToggleGroup::TurnAllOff);
  }
  void Start() override;

  /// The first toggle that is on, or null.
  Toggle* Active() const;
  /// Turns every toggle off (also when `allowNone` is off), running their callbacks.
  void TurnAllOff();
  const std::vector<Handle<Toggle>>& Toggles() const { return toggles_; }

  bool allowNone = false;

 private:
  friend class Toggle;
  void Join(Toggle* t);
  void Leave(Toggle* t);
  /// Whether `t` may turn off now.
  bool MayTurnOff(const Toggle* t) const;
  /// `t` turned on: the others turn off.
  void TurnedOn(Toggle* t);
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace tolva

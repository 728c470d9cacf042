#pragma once
// The kit's button, whose pressed, disabled and selected looks are transition modifiers, and selection groups.
#include <vector>

#include "engine/ui/button.h"
#include "framework/transitions.h"

namespace tolva {

/// A button that shows its states through a transition controller and clicks at touch-down ("Click", or
/// "DisableClick" when not interactable). A disabled button still hears touches: it shows its pressed-disabled
/// look and raises `_onDisabledClick` on release, never the click callbacks.
class ArboButton : public Button {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnPointerDown(Vec2) override;
  void OnPointerUp(Vec2, bool inside) override;
  void OnClick() override;
  void OnInteractableChanged() override;
  /// Looks come from the modifiers, not from a fade.
  float DrawAlpha() const override { return 1; }

  void SetSelected_BypassGroup();
  void SetDeselected_BypassGroup();
  /// Plays the click sound and raises the click callbacks, also when not interactable.
  void Click();
  /// The assigned controller, else the one on the button's own object (then stored).
  UITransitionController* Controller();

  Handle<UITransitionModifier> _pressedStyle, _disabledStyle, _selectedStyle, _pressedStyleDisabled;
  Handle<UITransitionController> _uiTransitionController;

 private:
  void PlaySoundOnClick();
  void DebugInvokeClick() { onClick.Invoke(); }
  void Add(const Handle<UITransitionModifier>& m);
  void Remove(const Handle<UITransitionModifier>& m);
};

/// Makes buttons behave as a group. Scenes wire clicks to `Select` and `Deselect` with the button or its object.
class ArboButtonSelectionGroup : public Component {
 public:
  void Describe(Fields& f) override;
  virtual void Select(ArboButton* b) = 0;
  virtual void Deselect(ArboButton* b) = 0;

 protected:
  /// The button an operation names: the button itself or the first one on the named object.
  static ArboButton* ButtonOf(Entity* e);

 private:
  void SelectOp(Entity* e) { Select(ButtonOf(e)); }
  void DeselectOp(Entity* e) { Deselect(ButtonOf(e)); }
};

/// One selected button at a time: tabs.
class ArboButtonSingleSelectionGroup : public ArboButtonSelectionGroup {
 public:
  void Describe(Fields& f) override;
  void Start() override;
  /// Throws std::invalid_argument for no button.
  void Select(ArboButton* b) override;
  void Deselect(ArboButton* b) override;
  ArboButton* Current() const { return _currentlySelected.get(); }

  Handle<ArboButton> _preSelectedButton;

 private:
  Handle<ArboButton> _currentlySelected;
};

/// Up to `maxSelections` selected buttons; a new choice beyond the limit drops the oldest. Selecting a selected
/// button makes it the newest choice without dropping another.
class ArboButtonMultiSelectionGroup : public ArboButtonSelectionGroup {
 public:
  void Describe(Fields& f) override;
  void Select(ArboButton* b) override;
  void Deselect(ArboButton* b) override;
  bool IsSelected(ArboButton* b) const;
  void AddMember(ArboButton* b);
  void RemoveMember(ArboButton* b);

  int maxSelections = 1;
  std::vector<Handle<ArboButton>> members;
  std::vector<Handle<ArboButton>> currentSelection;  // oldest first
};

/// Marks buttons whose clicks the scene replaces; no behaviour at run time.
class ArboButtonOnClickReplacer : public Component {};

}  // namespace tolva

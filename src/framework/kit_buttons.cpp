/*
 * Turns touches and selection into transition modifiers on a button's controller, and keeps groups
 * of buttons consistent. A touch adds a pressed look on the way down and removes it on release,
 * while click callbacks are raised separately. Groups hold the record of what is selected and call
 * the `_BypassGroup` methods to change a button's look. Scene operations reach a group through
 * `ButtonOf`, which turns an entity into a button before `Select` or `Deselect` runs.
 */
#include "framework/kit_buttons.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "framework/sound.h"

namespace tolva {

void ArboButton::Describe(Fields& f) {
  f("interactable", interactable)("onClick", onClick)("_onDisabledClick", onDisabledClick)("selected", selected);
  f("_pressedStyle", _pressedStyle)("_disabledStyle", _disabledStyle)("_selectedStyle", _selectedStyle);
  f("_pressedStyleDisabled", _pressedStyleDisabled)("_uiTransitionController", _uiTransitionController);
  f.Op("Click", &ArboButton::Click).Op("SetInteractable", &ArboButton::SetInteractable);
  f.Op("SetSelected_BypassGroup", &ArboButton::SetSelected_BypassGroup);
  f.Op("SetDeselected_BypassGroup", &ArboButton::SetDeselected_BypassGroup);
  f.Op("DebugInvokeClick", &ArboButton::DebugInvokeClick);
}

// Stays null when neither an assigned controller nor one on the object exists. `Add` and `Remove`
// then do nothing, so such a button still clicks but shows no state looks.
UITransitionController* ArboButton::Controller() {
  if (!_uiTransitionController)
    _uiTransitionController = Handle<UITransitionController>(object().Get<UITransitionController>());
  return _uiTransitionController.get();
}

void ArboButton::Add(const Handle<UITransitionModifier>& m) {
  if (UITransitionController* c = Controller()) c->AddMod(m.get());
}

void ArboButton::Remove(const Handle<UITransitionModifier>& m) {
  if (UITransitionController* c = Controller()) c->RemoveMod(m.get());
}

// Applies or removes the disabled look on every enable, so it matches `interactable` without
// waiting for a change.
void ArboButton::OnEnable() { OnInteractableChanged(); }

void ArboButton::OnInteractableChanged() {
  if (interactable)
    Remove(_disabledStyle);
  else
    Add(_disabledStyle);
}

void ArboButton::PlaySoundOnClick() {
  if (SoundController* s = SoundController::Instance()) s->PlaySFX(interactable ? "Click" : "DisableClick");
}

void ArboButton::OnPointerDown(Vec2) {
  Add(interactable ? _pressedStyle : _pressedStyleDisabled);
  PlaySoundOnClick();
}

void ArboButton::OnPointerUp(Vec2, bool) {
  // Both pressed looks are removed because `interactable` may have changed since the touch went
  // down, and the one added then may not be the one the current value would pick.
  Remove(_pressedStyle);
  Remove(_pressedStyleDisabled);
  if (!interactable) onDisabledClick.Invoke();
}

void ArboButton::OnClick() {
  if (interactable) onClick.Invoke();
}

void ArboButton::Click() {
  PlaySoundOnClick();
  onClick.Invoke();
}

// Changes this button only. A group that tracks it is not told, so calling this directly leaves
// the group's own record as it was.
void ArboButton::SetSelected_BypassGroup() {
  selected = true;
  Add(_selectedStyle);
}

void ArboButton::SetDeselected_BypassGroup() {
  selected = false;
  Remove(_selectedStyle);
}

// ---- groups ---------------------------------------------------------------------------------------------------------

void ArboButtonSelectionGroup::Describe(Fields& f) {
  f.Op("Select", &ArboButtonSelectionGroup::SelectOp).Op("Deselect", &ArboButtonSelectionGroup::DeselectOp);
}

// A null entity fails both casts and gives null. The single group then throws, while the multi
// group throws on `Select` and ignores `Deselect`.
ArboButton* ArboButtonSelectionGroup::ButtonOf(Entity* e) {
  if (auto* b = dynamic_cast<ArboButton*>(e)) return b;
  if (auto* o = dynamic_cast<Object*>(e)) return o->Get<ArboButton>();
  return nullptr;
}

void ArboButtonSingleSelectionGroup::Describe(Fields& f) {
  ArboButtonSelectionGroup::Describe(f);
  f("_preSelectedButton", _preSelectedButton);
}

void ArboButtonSingleSelectionGroup::Start() {
  if (ArboButton* b = _preSelectedButton.get()) Select(b);
}

void ArboButtonSingleSelectionGroup::Select(ArboButton* b) {
  if (!b) throw std::invalid_argument("Select needs a button");
  // The old button is deselected before the new one is selected. When both are the same button,
  // this order leaves it selected; the reverse would end with its look removed.
  if (ArboButton* cur = _currentlySelected.get()) cur->SetDeselected_BypassGroup();
  _currentlySelected = Handle<ArboButton>(b);
  b->SetSelected_BypassGroup();
}

void ArboButtonSingleSelectionGroup::Deselect(ArboButton* b) {
  if (!b) throw std::invalid_argument("Deselect needs a button");
  // A button that is not the current one still loses its selected look, but the group keeps its
  // current selection.
  if (b != _currentlySelected.get()) {
    log::Error(b->object().name + " is not the currently selected button");
    b->SetDeselected_BypassGroup();
    return;
  }
  b->SetDeselected_BypassGroup();
  _currentlySelected.reset();
}

void ArboButtonMultiSelectionGroup::Describe(Fields& f) {
  ArboButtonSelectionGroup::Describe(f);
  f("maxSelections", maxSelections)("members", members)("currentSelection", currentSelection);
  f.Op("AddMember", &ArboButtonMultiSelectionGroup::AddMember);
  f.Op("RemoveMember", &ArboButtonMultiSelectionGroup::RemoveMember);
}

namespace {
/// Removes the first entry of `b`; false when there is none.
bool EraseFirst(std::vector<Handle<ArboButton>>& list, ArboButton* b) {
  auto it = std::find_if(list.begin(), list.end(), [&](auto& h) { return h.get() == b; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
}  // namespace

void ArboButtonMultiSelectionGroup::Select(ArboButton* b) {
  if (!b) throw std::invalid_argument("Select needs a button");
  // A second entry for the same button would push out another choice and leave a stale entry behind.
  EraseFirst(currentSelection, b);
  currentSelection.emplace_back(b);
  // With a limit of 2 and the list [A, B], selecting C gives [A, B, C]; size 3 exceeds 2, so A is
  // deselected and [B, C] remains. The size is cast to int so that a negative limit compares as
  // negative, and the empty check ends the loop in that case.
  while (!currentSelection.empty() && static_cast<int>(currentSelection.size()) > maxSelections) {
    // The handle may no longer lead to a button; its entry is erased all the same so that it stops
    // using up a place.
    if (ArboButton* oldest = currentSelection.front().get()) oldest->SetDeselected_BypassGroup();
    currentSelection.erase(currentSelection.begin());
  }
  // With a limit of 0 or less the loop has dropped the new button too, so it must not be shown as
  // selected.
  if (IsSelected(b)) b->SetSelected_BypassGroup();
}

void ArboButtonMultiSelectionGroup::Deselect(ArboButton* b) {
  // Unlike the single group, an absent or unselected button is ignored without an exception or a
  // log entry.
  if (!b || !IsSelected(b)) return;
  b->SetDeselected_BypassGroup();
  EraseFirst(currentSelection, b);
}

bool ArboButtonMultiSelectionGroup::IsSelected(ArboButton* b) const {
  return b && std::any_of(currentSelection.begin(), currentSelection.end(), [&](auto& h) { return h.get() == b; });
}

// `members` is separate from the selection: `Select` does not consult it, and adding a button
// twice stores two entries.
void ArboButtonMultiSelectionGroup::AddMember(ArboButton* b) {
  if (b) members.emplace_back(b);
}

void ArboButtonMultiSelectionGroup::RemoveMember(ArboButton* b) {
  // A selected button is deselected first, so leaving the group does not leave it in
  // `currentSelection` or with its selected look.
  if (IsSelected(b)) {
    b->SetDeselected_BypassGroup();
    EraseFirst(currentSelection, b);
  }
  EraseFirst(members, b);
}

TOLVA_COMPONENT(ArboButton);
TOLVA_COMPONENT(ArboButtonSingleSelectionGroup);
TOLVA_COMPONENT(ArboButtonMultiSelectionGroup);
TOLVA_COMPONENT(ArboButtonOnClickReplacer);

}  // namespace tolva

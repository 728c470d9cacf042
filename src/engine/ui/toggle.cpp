/*
 * Keeps on/off controls and the groups that make them exclusive. A tap flips the toggle through
 * SetOn, which asks the group before turning off, stores the state, lets the group turn the others
 * off and then runs the callbacks. A toggle is in its group's list only from OnEnable to
 * OnDisable.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

void Toggle::OnEnable() {
  SetGroup(group.get());
  ShowCheckmark();
}

void Toggle::OnDisable() {
  if (auto* g = joined_.get()) g->Leave(this);
  joined_.reset();
}

void Toggle::OnClick() {
  if (interactable) Flip();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (auto* old = joined_.get(); old && old != g) old->Leave(this);
  group = Handle<ToggleGroup>(g);
  joined_ = group;
  // A toggle not yet active only records its group; OnEnable comes back here to join it.
  if (g && ActiveAndEnabled()) g->Join(this);
}

void Toggle::SetOn(bool value) {
  if (value == on) return;
  ToggleGroup* g = joined_.get();
  if (!value && g && !g->MayTurnOff(this)) return;
  Handle<Toggle> self(this);
  SetOnSilently(value);
  // The others turn off first, so that listeners of this toggle see the group's final state.
  if (value && g) g->TurnedOn(this);
  // Callbacks of the others may have destroyed this toggle or set it back, and then nothing is
  // announced.
  if (self && on == value) Changed();
}

void Toggle::SetOnSilently(bool value) {
  if (value == on) return;
  on = value;
  ShowCheckmark();
  object().MarkDrawDirty();
}

void Toggle::Changed() { onChanged.Invoke(Arg(on)); }

void Toggle::SetInteractable(bool value) {
  if (value == interactable) return;
  interactable = value;
  object().MarkDrawDirty();
}

void Toggle::ShowCheckmark() {
  if (auto* mark = checkmark.get()) mark->SetActive(on);
}

Toggle* ToggleGroup::Active() const {
  for (auto& t : toggles_)
    if (t && t->on) return t.get();
  return nullptr;
}

void ToggleGroup::Join(Toggle* t) {
  for (auto& h : toggles_)
    if (h.get() == t) return;
  toggles_.emplace_back(t);
  // A toggle that joins already on wins over the one that was on.
  if (t->on) TurnedOn(t);
}

void ToggleGroup::Leave(Toggle* t) {
  std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
}

void ToggleGroup::Start() {
  // Chosen silently, so no `onChanged` runs for the starting state.
  if (!allowNone && !Active() && !toggles_.empty() && toggles_.front()) toggles_.front()->SetOnSilently(true);
}

bool ToggleGroup::MayTurnOff(const Toggle* t) const {
  if (allowNone) return true;
  // With A on and B off, A finds no other toggle on and is refused, so tapping A again leaves it
  // on.
  for (auto& h : toggles_)
    if (h && h.get() != t && h->on) return true;
  return false;
}

void ToggleGroup::TurnedOn(Toggle* t) {
  Handle<ToggleGroup> self(this);
  // Copied: a callback may add, remove or destroy toggles, or this group.
  auto others = toggles_;
  for (auto& h : others) {
    if (!self) return;
    Toggle* o = h.get();
    if (!o || o == t || !o->on) continue;
    o->SetOnSilently(false);
    o->Changed();
  }
}

void ToggleGroup::TurnAllOff() {
  Handle<ToggleGroup> self(this);
  auto all = toggles_;
  for (auto& h : all) {
    if (!self) return;
    if (Toggle* o = h.get(); o && o->on) {
      // Bypasses MayTurnOff, which would keep the last one on while `allowNone` is off.
      o->SetOnSilently(false);
      o->Changed();
    }
  }
}

TOLVA_COMPONENT(Toggle, "toggle");
TOLVA_COMPONENT(ToggleGroup, "toggleGroup");

}  // namespace tolva

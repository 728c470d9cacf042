/*
 * Pushes boolean conditions into the scene. OnValueChanged asks the subclass's GetValue for the
 * condition; a toggle then switches its target lists to it and its else lists to the opposite,
 * while an interactable writes it to its buttons without remembering the last value.
 */
#include "framework/toggles.h"

#include "engine/scene/object.h"

namespace tolva {

void ToggleBase::Describe(Fields& f) {
  f("TargetObjects", TargetObjects)("TargetComponents", TargetComponents)("ElseObjects", ElseObjects);
  f("ElseComponents", ElseComponents)("ShowHackyLegacyStuff", ShowHackyLegacyStuff);
  f("TargetEvents", TargetEvents)("ElseEvents", ElseEvents);
}

namespace {
void Switch(const std::vector<Handle<Object>>& objects, const std::vector<Handle<Component>>& components, bool on) {
  for (auto& o : objects)
    if (Object* p = o.get()) p->SetActive(on);
  for (auto& c : components)
    if (Component* p = c.get()) p->SetEnabled(on);
}
}  // namespace

void ToggleBase::OnValueChanged() {
  bool v = GetValue();
  // lastValue starts empty, which equals neither true nor false, so the first call applies even a
  // false condition.
  if (lastValue == v) return;
  // Stored before the switching, so a nested call with an unchanged condition returns at the check
  // above.
  lastValue = v;
  Switch(TargetObjects, TargetComponents, v);
  if (v && TargetEvents.Count() > 0) TargetEvents.Invoke();
  // The else lists come last: TargetEvents run before they are switched, and an object on both
  // sides ends in the else state.
  Switch(ElseObjects, ElseComponents, !v);
  if (!v && ElseEvents.Count() > 0) ElseEvents.Invoke();
  RaiseLayoutChange(false);
}

void InteractableBase::OnValueChanged() {
  bool v = GetValue();
  for (auto& b : TargetButtons)
    if (Button* p = b.get()) p->SetInteractable(v);
}

void ToggleIfIntGreaterBoth::Describe(Fields& f) {
  ToggleBase::Describe(f);
  f("Source", Source)("A", A)("B", B);
}

// A is read once, so both comparisons use the same value. With A 5 and B 3, a Source of 5 gives
// true and 4 gives false; with B 5 no Source gives true.
bool ToggleIfIntGreaterBoth::GetValue() {
  auto s = Source.Value(), a = A.Value();
  return cond::IntGreater(a, B.Value()) && cond::IntGreaterOrEqual(s, a);
}

void ToggleIfStringEqual::Describe(Fields& f) {
  ToggleBase::Describe(f);
  f("_a", a)("_b", b);
}

void InteractableFromBool::Describe(Fields& f) {
  InteractableBase::Describe(f);
  f("_source", source)("invert", invert);
}

bool InteractableFromBool::GetValue() {
  auto v = source.Value();
  return v && *v != invert;
}

void InteractableFromIntGreaterOrEqualThan::Describe(Fields& f) {
  InteractableBase::Describe(f);
  f("A", A)("B", B);
}

TOLVA_COMPONENT(ToggleFromBool);
TOLVA_COMPONENT(ToggleIfTrue);
TOLVA_COMPONENT(ToggleIfFalse);
TOLVA_COMPONENT(ToggleFromAndBool);
TOLVA_COMPONENT(ToggleFromOrBool);
TOLVA_COMPONENT(ToggleIfIntEqual);
TOLVA_COMPONENT(ToggleIfIntNotEqual);
TOLVA_COMPONENT(ToggleIfIntGreaterThan);
TOLVA_COMPONENT(ToggleIfIntGreaterOrEqual);
TOLVA_COMPONENT(ToggleIfIntLessThan);
TOLVA_COMPONENT(ToggleIfIntGreaterBoth);
TOLVA_COMPONENT(ToggleIfStringEqual);
TOLVA_COMPONENT(InteractableFromBool);
TOLVA_COMPONENT(InteractableFromIntGreaterOrEqualThan);
TOLVA_COMPONENT(BoolFromCompareFloats);
TOLVA_COMPONENT(BoolFromCompareInts);
TOLVA_ASSET(FloatEqual);
TOLVA_ASSET(FloatNotEqual);
TOLVA_ASSET(FloatGreater);
TOLVA_ASSET(FloatGreaterEqual);
TOLVA_ASSET(FloatLess);
TOLVA_ASSET(FloatLessEqual);
TOLVA_ASSET(IntEqual);
TOLVA_ASSET(IntNotEqual);
// This is the asset type; the condition above uses the function cond::IntGreater.
TOLVA_ASSET(IntGreater);
TOLVA_ASSET(IntGreaterEqual);
TOLVA_ASSET(IntLess);
TOLVA_ASSET(IntLessEqual);

}  // namespace tolva

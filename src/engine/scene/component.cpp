/*
 * Turns a component's own switch and its object's activity into lifecycle hooks and update
 * registration. Both lead to Activate, which logs an exception from a hook and carries on with the
 * transition.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

namespace tolva {

Scene& Component::scene() const { return *object_->GetScene(); }

const std::string& Component::ClassName() const {
  static const std::string unnamed = "Component";
  return class_ ? class_->name : unnamed;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Under an inactive object only the flag changes; the object reads it when it becomes active.
  if (object_ && object_->ActiveInHierarchy() && !destroyed_) Activate(enabled);
}

void Component::WantUpdates(bool want) {
  if (wantsUpdates_ == want) return;
  wantsUpdates_ = want;
  // While not live only the wish is kept, and Activate registers it later.
  if (!live_) return;
  if (want)
    Runtime::Current().RegisterUpdater(this);
  else
    Runtime::Current().UnregisterUpdater(this);
}

namespace {
template <class Fn>
void Hook(Component* c, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    log::Exception(std::current_exception(), c->ClassName() + "." + hook + " on " + c->object().Path());
  }
}
}  // namespace

void Component::Activate(bool on) {
  if (on == live_ || destroyed_) return;
  auto& rt = Runtime::Current();
  if (on) {
    // Set before the hooks, so that SetEnabled(false) inside one reaches the off branch instead of
    // returning as unchanged.
    live_ = true;
    if (!created_) {
      created_ = true;
      Hook(this, "OnCreate", [&] { OnCreate(); });
      if (!live_ || destroyed_) return;  // disabled itself while being created
    }
    Hook(this, "OnEnable", [&] { OnEnable(); });
    if (!live_ || destroyed_) return;
    if (wantsUpdates_) rt.RegisterUpdater(this);
    if (!started_) rt.QueueStart(this);
  } else {
    // Cleared first, so WantUpdates(true) inside OnDisable registers nothing.
    live_ = false;
    if (wantsUpdates_) rt.UnregisterUpdater(this);
    Hook(this, "OnDisable", [&] { OnDisable(); });
  }
  object_->MarkChanged();
}

}  // namespace tolva

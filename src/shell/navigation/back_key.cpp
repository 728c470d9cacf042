#include "shell/navigation/back_key.h"

#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "variables/alert_modal.h"

namespace tolva {

namespace {

/// A button of the modal that the player can press now, on an object `accepts` takes; the modals nested in it
/// are theirs to close.
template <class Accepts>
Button* FindButton(Object& o, const Accepts& accepts) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (Button* b = o.Get<Button>(); b && b->Enabled() && b->interactable && accepts(o)) return b;
  for (auto& child : o.Children()) {
    if (child->Get<ModalTransition>()) continue;
    if (Button* b = FindButton(*child, accepts)) return b;
  }
  return nullptr;
}

/// Whether the row's button only closes the alert (an OK, a cancel), as opposed to an answer that does something.
bool OnlyCloses(Object& row) {
  auto* v = row.Get<AlertModalButtonSceneVariable>();
  if (!v || !v->Value()) return false;
  return v->Value()->modalResponse && v->Value()->modalResponse->OnlyCloses();
}

/// The alert's one button that only closes it; none when it has no such button or several (a question).
Button* AlertCloseButton(Object& modal) {
  Object* only = nullptr;
  int found = 0;
  auto walk = [&](auto& self, Object& o) -> void {
    if (!o.ActiveInHierarchy()) return;
    if (o.Get<AlertModalButtonSceneVariable>()) {
      if (OnlyCloses(o)) ++found, only = &o;
      return;
    }
    for (auto& child : o.Children())
      if (!child->Get<ModalTransition>()) self(self, *child);
  };
  walk(walk, modal);
  if (found != 1) return nullptr;
  return FindButton(*only, [](Object&) { return true; });
}

/// The marked buttons in the order they were shown, the latest last.
struct BackKeyButtons {
  std::vector<Handle<BackKeyButton>> shown;
};

BackKeyButtons& Marked() { return Runtime::Current().Service<BackKeyButtons>(); }

/// Whether a tap could reach the button: it and every group above it take taps and are drawn.
bool Tappable(Button& b) {
  if (!b.ActiveAndEnabled() || !b.interactable) return false;
  for (Object* o = &b.object(); o; o = o->Parent()) {
    if (auto* g = o->Get<CanvasGroup>(); g && (!g->interactable || !g->blocksInput || g->alpha <= 0)) return false;
    if (auto* c = o->Get<Canvas>(); c && !c->raycast) return false;
  }
  return true;
}

}  // namespace

void BackKeyButton::OnEnable() { Marked().shown.emplace_back(this); }

void BackKeyButton::OnDisable() {
  std::erase_if(Marked().shown, [this](const Handle<BackKeyButton>& h) { return !h || h.get() == this; });
}

Button* BackKeyButton::Current() {
  auto& shown = Marked().shown;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (Button* b = *it ? (*it)->object().Get<Button>() : nullptr; b && Tappable(*b)) return b;
  return nullptr;
}

void BackKey::OnEnable() {
  observer_ = UiSystem::Get().ObserveInput([this](const InputEvent& e) {
    if (e.type == InputEvent::Type::Key && (e.key == kEscape || e.key == kBack)) Back();
  });
}

void BackKey::OnDisable() {
  if (observer_) UiSystem::Get().StopObservingInput(observer_);
  observer_ = 0;
}

Button* BackKey::CloseButtonOf(Object& modal) {
  if (Button* b = FindButton(modal, [](Object& o) { return o.name == "Close" || o.name == "CloseButton"; })) return b;
  if (Button* b = AlertCloseButton(modal)) return b;
  return FindButton(modal, [](Object& o) { return o.Get<BlurBackdrop>() != nullptr; });
}

bool BackKey::Back() {
  if (std::vector<Canvas*> modals = CanvasUpdater::Stack(); !modals.empty()) {
    Button* close = CloseButtonOf(modals.back()->object());
    if (close) close->Click();
    return close != nullptr;
  }
  NavigationSystem& nav = *_navigation;
  if (Handle<NavigationOverlay> current = nav._currentOverlay->Value()) {
    nav.delayedOpenOverlay = {};
    nav._hideOverlay->Invoke(current);
    return true;
  }
  if (Button* leave = BackKeyButton::Current()) {
    leave->Click();
    return true;
  }
  return nav.ShowParent();
}

TOLVA_COMPONENT(BackKey);
TOLVA_COMPONENT(BackKeyButton);

}  // namespace tolva

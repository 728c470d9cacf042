#include "shell/navigation/back_key.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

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

}  // namespace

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
  return FindButton(modal, [](Object& o) { return o.Get<BlurBackdrop>() != nullptr; });
}

bool BackKey::Back() {
  if (std::vector<Canvas*> modals = CanvasUpdater::Stack(); !modals.empty()) {
    Button* close = CloseButtonOf(modals.back()->object());
    if (close) close->Click();
    return close != nullptr;
  }
  NavigationSystem& nav = *_navigation;
  Handle<NavigationOverlay> current = nav._currentOverlay->Value();
  if (!current) return false;
  nav.delayedOpenOverlay = {};
  nav._hideOverlay->Invoke(current);
  return true;
}

TOLVA_COMPONENT(BackKey);

}  // namespace tolva

#include "shell/navigation/back_key.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace tolva {

void OverlayBackKey::OnEnable() {
  observer_ = UiSystem::Get().ObserveInput([this](const InputEvent& e) {
    if (e.type == InputEvent::Type::Key && (e.key == kEscape || e.key == kBack)) Back();
  });
}

void OverlayBackKey::OnDisable() {
  if (observer_) UiSystem::Get().StopObservingInput(observer_);
  observer_ = 0;
}

bool OverlayBackKey::Back() {
  NavigationSystem& nav = *_navigation;
  Handle<NavigationOverlay> current = nav._currentOverlay->Value();
  if (!current || !CanvasUpdater::Stack().empty()) return false;
  nav.delayedOpenOverlay = {};
  nav._hideOverlay->Invoke(current);
  return true;
}

TOLVA_COMPONENT(OverlayBackKey);

}  // namespace tolva

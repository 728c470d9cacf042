#pragma once
// The identities of the main scene's screens and overlays, equal when they are the same asset. Features request a
// screen by raising a screen event with one of them.
#include "engine/scene/asset.h"
#include "framework/variables.h"

namespace tolva {

/// One screen of the main scene, or one tab view inside a screen. A screen names the template its root is built
/// from the first time it is shown, and the screen the back key leaves it to (none for home and the tab views).
class NavigationScreen : public Asset {
 public:
  void Describe(Fields& f) override { f("template", screenTemplate)("parent", parent); }
  std::string screenTemplate;
  Handle<NavigationScreen> parent;
};
/// One overlay: a panel that slides in above the current screen over a blurred picture of it.
class NavigationOverlay : public Asset {};

}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(NavigationScreen, ::tolva::HandlePayload<::tolva::NavigationScreen>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(NavigationOverlay, ::tolva::HandlePayload<::tolva::NavigationOverlay>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

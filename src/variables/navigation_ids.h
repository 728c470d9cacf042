#pragma once
// The identities of the main scene's screens and overlays: assets without data, equal when they are the same
// asset. Features request a screen by raising a screen event with one of them.
#include "engine/scene/asset.h"
#include "framework/variables.h"

namespace tolva {

/// One screen of the main scene, or one tab view inside a screen.
class NavigationScreen : public Asset {};
/// One overlay: a panel that slides in above the current screen over a blurred picture of it.
class NavigationOverlay : public Asset {};

}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(NavigationScreen, ::tolva::HandlePayload<::tolva::NavigationScreen>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(NavigationOverlay, ::tolva::HandlePayload<::tolva::NavigationOverlay>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

#pragma once
// A way into another feature's screen for a feature that may not include it: the feature that owns the screen
// declares the offer in its content, and a feature that would lead there links the offer and shows its way in only
// while the offer leads somewhere.
#include "engine/scene/asset.h"
#include "framework/game_event.h"
#include "variables/navigation_ids.h"

namespace tolva {

/// A screen to open and, where the way in goes further, the event that opens what it leads to on that screen (a
/// modal), raised one frame after the screen was asked for.
class ScreenOffer : public Asset {
 public:
  void Describe(Fields& f) override { f("screen", screen)("then", then); }
  bool Leads() const { return screen.get() != nullptr; }

  Handle<NavigationScreen> screen;
  Handle<GlobalGameEvent> then;
};

}  // namespace tolva

// The unlocks' part of the game state: the unlockable features, set for the unlock rules, then raised.
#include "backend/game_state.h"

namespace tolva {

namespace {

const backend::StatePart<model::RefArray<model::UnlockableFeature>> kUnlocks{
    "unlocks",
    {.receives = {backend::Receives<UnlockableFeatureListGlobalVariable>("UnlockableFeatures"),
                  backend::Receives<UnlockableFeatureListEvent>("RemoteUnlockablesChanged")}},
    [](auto& unlocks, backend::StateApply& a) {
      a.Set<UnlockableFeatureListGlobalVariable>("UnlockableFeatures", unlocks);
      a.Raise<UnlockableFeatureListEvent>("RemoteUnlockablesChanged", unlocks);
    }};

}  // namespace

}  // namespace tolva

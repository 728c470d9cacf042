#pragma once
// The own team's parts of the game state: the team and what the backend sends of it separately (stat mods, gear
// slots, pick-and-ban and tactic set-ups, players, known tactics). Its listeners hear once, when all are applied.
#include "backend/game_state.h"

namespace tolva::backend {

extern const StatePart<Ptr<model::Team>> kTeamPart;
extern const StatePart<RefArray<model::Player>> kPlayersPart;
/// Tells the push service the team's tags, when given.
inline constexpr StateHook<void(const model::Team&)> kTeamTagsHook{"teamTags"};

}  // namespace tolva::backend

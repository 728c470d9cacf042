#pragma once
// The tutorial's part of the state, which the account's own parts list in their place.
#include "server/call.h"
#include "server/game_state.h"

namespace tolva::server::features {

/// "tutorialCheckpoints": the checkpoints the account's team has passed, in order.
void PartTutorialCheckpoints(Call& call, GameState& state);

}  // namespace tolva::server::features

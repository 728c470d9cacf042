// The current match's part of the game state: its id, raised to whoever follows it.
#include "backend/game_state.h"

namespace tolva {

namespace {

const backend::StatePart<std::optional<int64_t>> kCurrentMatchId{"currentMatchId",
                                                                 backend::RaisesEvent<LongEvent>("MatchIdChanged")};

}  // namespace

}  // namespace tolva

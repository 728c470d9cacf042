// The tournaments' part of the game state: the team's tickets.
#include "backend/game_state.h"

namespace tolva {

namespace {

const backend::StatePart<model::RefArray<model::TournamentTickets>> kTickets{
    "tickets",
    {.phase = backend::StatePhase::OwnTeam},
    backend::SetsVariable<TournamentTicketsListGlobalVariable>("TournamentTickets")};

}  // namespace

}  // namespace tolva

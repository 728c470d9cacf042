// The league's part of the game state: only its end, after which the state is fetched again ("/league/get"
// fills the league screen).
#include "backend/game_state.h"
#include "model/competition.h"

namespace tolva {

namespace {

const backend::StatePart<model::Ptr<model::League>> kLeague{
    "league", [](auto& league, backend::StateApply& a) { a.DueAtTimestamp(league->endAt); }};

}  // namespace

}  // namespace tolva

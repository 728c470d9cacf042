/*
 * Spreads the scrim part of a game state answer over three global variables, and lets the reroll
 * request copy the same part into its response.
 */
#include "features/scrims/scrim_state.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"

namespace tolva {

const backend::StatePart<model::Ptr<model::ScrimOpponentList>> kScrimOpponentsPart{
    "scrimOpponents",
    {.phase = backend::StatePhase::OwnTeam,
     .receives = {backend::Receives<OpponentListGlobalVariable>("ScrimOpponents"),
                  backend::Receives<PriceGlobalVariable>("ScrimRerollCost"),
                  backend::Receives<IntGlobalVariable>("ScrimFreeRerolls")}},
    [](auto& list, backend::StateApply& a) {
      // Runs before the list is set below, so that whoever follows the variable finds the teams
      // with their stat modifiers in place.
      if (list->opponents)
        for (auto& o : *list->opponents)
          if (o && o->scrimTeam) o->scrimTeam->SetStatMods(std::make_shared<model::StatModMap>(o->scrimTeamStats));
      a.Set<OpponentListGlobalVariable>("ScrimOpponents", list->opponents);
      auto price = std::make_shared<model::Price>();
      // The backend names a price in hc alone; the other amounts keep the defaults of Price.
      price->hc = list->hcCost;
      a.Set<PriceGlobalVariable>("ScrimRerollCost", price);
      a.Set<IntGlobalVariable>("ScrimFreeRerolls", list->freeRerollsLeft);
    }};

void MatchScrimRerollRequest::ProcessResponse(const backend::ApiResponse& r) {
  // Comes first, so a failure it throws leaves the response unset.
  HandleCommonErrorsAndResponses(r);
  // Without the part (a refusal, for one) the status alone decides what happens.
  auto& list = (*StateChanges())[kScrimOpponentsPart];
  if (!list) return;
  response = Response{.opponents = list->opponents, .hcCost = list->hcCost, .freeRerollsLeft = list->freeRerollsLeft};
}

}  // namespace tolva

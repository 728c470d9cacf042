// The trainings' parts of the game state, received for their screens to come: the balances and the plans.
#include "backend/game_state.h"

namespace tolva {

namespace {

using backend::SetsVariable;
using backend::StateApply;
using backend::StatePart;
using model::RefArray;

const StatePart<RefArray<model::TeamBalance>> kBalance{"balance",
                                                       SetsVariable<TeamBalanceListGlobalVariable>("TeamBalances")};

const StatePart<RefArray<model::UnlockedTraining>> kTrainingPlans{
    "trainingPlans",
    {.receives = {backend::Receives<UnlockedTrainingListGlobalVariable>("UnlockedTraining")}},
    [](auto& plans, StateApply& a) {
      for (auto& p : *plans)
        if (p && p->config) p->config->usesLeft = p->usagesLeft;
      a.Set<UnlockedTrainingListGlobalVariable>("UnlockedTraining", plans);
    }};

}  // namespace

}  // namespace tolva

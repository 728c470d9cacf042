// The daily rewards' parts of the game state: the income, the tasks and the login reward.
#include "backend/game_state.h"
#include "model/vars/daily.h"

namespace tolva {

namespace {

using backend::SetsVariable;
using backend::StateApply;
using backend::StatePart;
using model::Ptr;

const StatePart<Ptr<model::DailyIncome>> kDailyIncome{
    "dailyIncome",
    {.phase = backend::StatePhase::OwnTeam, .receives = {backend::Receives<DailyIncomeGlobalVariable>("DailyIncome")}},
    [](auto& income, StateApply& a) {
      income->FillLastCollected(a.Now());  // no rate gives now
      a.Set<DailyIncomeGlobalVariable>("DailyIncome", income);
    }};

const StatePart<Ptr<model::DailyTasksConfig>> kTasks{
    "tasks", {.phase = backend::StatePhase::OwnTeam}, SetsVariable<DailyTasksConfigGlobalVariable>("DailyTasks")};

const StatePart<Ptr<model::DailyLoginReward>> kDailyLoginReward{
    "dailyLoginReward",
    {.phase = backend::StatePhase::OwnTeam,
     .receives = {backend::Receives<DailyLoginRewardGlobalVariable>("DailyLoginReward")}},
    [](auto& reward, StateApply& a) {
      a.Set<DailyLoginRewardGlobalVariable>("DailyLoginReward", reward);
      // A reward that can be collected already has no moment left to wait for: a deadline in the past would
      // fetch the state again at once.
      if (!reward->IsCollectable(a.Now())) a.DueAtTimestamp(reward->loginRewardAvailableAt);
    }};

}  // namespace

}  // namespace tolva

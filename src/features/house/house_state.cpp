// The club's parts of the game state, received for the club screens: income, daily tasks and login reward, the
// gaming house, staff, balances, training plans, the transfer market and the condition gain.
#include "backend/game_state.h"
#include "model/vars/daily.h"
#include "model/vars/house.h"
#include "model/vars/staff.h"

namespace tolva {

namespace {

using backend::RaisesEvent;
using backend::SetsVariable;
using backend::StateApply;
using backend::StatePart;
using model::Ptr;
using model::RefArray;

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
      a.DueAtTimestamp(reward->loginRewardAvailableAt);
    }};

const StatePart<Ptr<model::GamingHouse>> kGamingHouse{
    "gamingHouse",
    {.phase = backend::StatePhase::OwnTeam, .receives = {backend::Receives<GamingHouseGlobalVariable>("GamingHouse")}},
    [](auto& house, StateApply& a) {
      if (house->rooms)
        for (auto& room : *house->rooms)
          if (room) room->upgradeInDate = a.Now() + room->upgradeIn.ticks;
      a.Set<GamingHouseGlobalVariable>("GamingHouse", house);
      if (house->rooms)
        for (auto& room : *house->rooms)
          if (room) a.deadlines.push_back(DateTime{room->upgradeInDate, DateKind::Utc});
    }};

const StatePart<RefArray<model::Staff>> kStaff{
    "staff",
    {.phase = backend::StatePhase::OwnTeam, .receives = {backend::Receives<StaffListEvent>("StaffChanged")}},
    [](auto& staff, StateApply& a) {
      a.Raise<StaffListEvent>("StaffChanged", staff);
      for (auto& s : *staff)
        if (s) a.DueAtTimestamp(s->contractExpireAt), a.DueAtTimestamp(s->cooldownExpireAt);
    }};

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

const StatePart<Ptr<model::TransferMarketData>> kTransferMarket{
    "transferMarket",
    {.receives = {backend::Receives<TransferMarketDataGlobalVariable>("TransferMarket")}},
    [](auto& market, StateApply& a) {
      auto& sections = market->sections;
      if (sections)
        for (auto& s : *sections)
          if (s && s->reroll) s->reroll->nextDateTime = model::TimestampToLocal(s->reroll->next);
      a.Set<TransferMarketDataGlobalVariable>("TransferMarket", market);
      if (sections)
        for (auto& s : *sections)
          if (s && s->reroll) a.DueAtTimestamp(s->reroll->next);
    }};

const StatePart<Ptr<model::TeamConditionGain>> kConditionGain{
    "conditionGain",
    {.receives = {backend::Receives<IntGlobalVariable>("NextConditionGainAmount"),
                  backend::Receives<DateTimeGlobalVariable>("NextConditionGainTime")}},
    [](auto& gain, StateApply& a) {
      a.Set<IntGlobalVariable>("NextConditionGainAmount", gain->value);
      a.Set<DateTimeGlobalVariable>("NextConditionGainTime",
                                    DateTime{model::TimestampToLocal(gain->nextExecutionTime)});
      a.DueAtTimestamp(gain->nextExecutionTime);
    }};

}  // namespace

}  // namespace tolva

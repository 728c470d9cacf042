// The gaming house's parts of the game state, received for its screens to come: the house and its rooms, and
// the team's condition gain.
#include "backend/game_state.h"
#include "model/vars/house.h"

namespace tolva {

namespace {

using backend::StateApply;
using backend::StatePart;
using model::Ptr;

const StatePart<Ptr<model::GamingHouse>> kGamingHouse{
    "gamingHouse",
    {.phase = backend::StatePhase::OwnTeam,
     .receives = {backend::Receives<GamingHouseGlobalVariable>("OwnGamingHouse")}},
    [](auto& house, StateApply& a) {
      if (house->rooms)
        for (auto& room : *house->rooms)
          if (room) room->upgradeInDate = a.Now() + room->upgradeIn.ticks;
      a.Set<GamingHouseGlobalVariable>("OwnGamingHouse", house);
      if (house->rooms)
        for (auto& room : *house->rooms)
          if (room) a.deadlines.push_back(DateTime{room->upgradeInDate, DateKind::Utc});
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

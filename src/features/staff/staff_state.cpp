// The staff's part of the game state, raised for its screens to come.
#include "backend/game_state.h"
#include "model/vars/staff.h"

namespace tolva {

namespace {

using backend::StateApply;
using backend::StatePart;
using model::RefArray;

const StatePart<RefArray<model::Staff>> kStaff{
    "staff",
    {.phase = backend::StatePhase::OwnTeam, .receives = {backend::Receives<StaffListEvent>("StaffChanged")}},
    [](auto& staff, StateApply& a) {
      a.Raise<StaffListEvent>("StaffChanged", staff);
      for (auto& s : *staff)
        if (s) a.DueAtTimestamp(s->contractExpireAt), a.DueAtTimestamp(s->cooldownExpireAt);
    }};

}  // namespace

}  // namespace tolva

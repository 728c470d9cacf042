#pragma once
// The gems that skip a staff member's cooldown, without the price record around them.
#include <cstdint>

#include "model/items.h"

namespace tolva::model {

/// The gems of `Staff::GetTimerSkipPrice` at the server time (local ticks).
int32_t TimerSkipHc(const Staff& staff, Ticks serverTime, const Team& team);

}  // namespace tolva::model

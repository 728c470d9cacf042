#pragma once
// The daily rewards' section of the game's numbers: how fast the club's passive income fills and what a full one
// holds, and how long after a login reward the next one waits. The login calendar itself, with each day's reward,
// is the game configuration's `dailyLogin`.
#include "engine/core/describe.h"

namespace tolva::server {

struct DailyEconomy {
  /// The income fills evenly from its last collection and is full after this many hours: a player who comes back
  /// the next day finds it full.
  int dailyIncomeFillHours = 8;
  /// What a full income holds of each currency; one of 0 leaves that currency out.
  int dailyIncomeVc = 800, dailyIncomeFame = 20;
  /// The next login reward can be collected this many hours after the last: once a day for a player who comes
  /// back at about the same time, or a little earlier.
  int dailyLoginWaitHours = 20;
  void Describe(Fields& f) {
    f("dailyIncomeFillHours", dailyIncomeFillHours)("dailyIncomeVc", dailyIncomeVc)("dailyIncomeFame", dailyIncomeFame);
    f("dailyLoginWaitHours", dailyLoginWaitHours);
  }
};

}  // namespace tolva::server

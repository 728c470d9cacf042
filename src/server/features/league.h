#pragma once
// The league's section of the game's numbers and of the account: the season's pace, the levels, the pay of a
// league match and the team's condition.
#include <cstdint>

#include "engine/core/describe.h"

namespace tolva::server {

struct LeagueEconomy {
  int firstLeagueMatchAfterMinutes = 30, leagueMatchEveryHours = 4, matchDurationMinutes = 15;
  int seasonBreakHours = 2, leagueLevels = 5, promotedPlaces = 2, relegatedPlaces = 2;
  int conditionPerMatch = 10, conditionRegainPerHour = 5;
  int leagueWinVc = 400, leagueLossVc = 100, leagueWinFame = 20, seasonPromotionVc = 2000;
  void Describe(Fields& f) {
    f("firstLeagueMatchAfterMinutes", firstLeagueMatchAfterMinutes)("leagueMatchEveryHours", leagueMatchEveryHours)(
        "matchDurationMinutes", matchDurationMinutes)("seasonBreakHours", seasonBreakHours)(
        "leagueLevels", leagueLevels)("promotedPlaces", promotedPlaces)("relegatedPlaces", relegatedPlaces)(
        "conditionPerMatch", conditionPerMatch)("conditionRegainPerHour", conditionRegainPerHour)(
        "leagueWinVc", leagueWinVc)("leagueLossVc", leagueLossVc)("leagueWinFame", leagueWinFame)("seasonPromotionVc",
                                                                                                  seasonPromotionVc);
  }
  int64_t MatchDurationMs() const { return int64_t{matchDurationMinutes} * 60'000; }
  int64_t MatchEveryMs() const { return int64_t{leagueMatchEveryHours} * 3'600'000; }
  int64_t FirstMatchMs() const { return int64_t{firstLeagueMatchAfterMinutes} * 60'000; }
};

/// The account's season and level, and the hour its condition was last regained up to.
struct LeagueAccount {
  int season = 1, leagueLevel = 1;
  int64_t seasonStartMs = 0, conditionMs = 0;
  bool rewarded = false;
  bool operator==(const LeagueAccount&) const = default;
};

}  // namespace tolva::server

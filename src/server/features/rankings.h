#pragma once
// The rankings' section of the game's numbers: what a result is worth in the global ranking, the world's ranked
// teams beside the players', how much of a ranking one answer holds, and the pace and prizes of the ranking events.
#include <cstdint>

#include "engine/core/describe.h"

namespace tolva::server {

struct RankingsEconomy {
  /// The ranking value a decided match adds: a win more at each league level above the first, a loss a little, so
  /// that a team that plays keeps climbing and one that climbs the leagues climbs faster.
  int rankingWinPoints = 30, rankingLevelWinPoints = 10, rankingLossPoints = 5;
  /// The world's ranked teams at each league level, and the band of ranking values each level's teams hold (level
  /// 1 from 0, level 2 from one band up, ...): a new team starts below its level's teams and passes them in a week
  /// or two of matches.
  int rankingWorldTeamsPerLevel = 60, rankingWorldLevelBand = 600;
  /// The rows of an answer: the top, and the further rows to this many in all, and those about the own team.
  int rankingTopRows = 10, rankingListRows = 100, rankingAroundOwnRows = 10;
  /// A ranking event starts every so many hours and runs for so many; its value is the wins or the ranking value
  /// the team gains in that window.
  int rankingEventEveryHours = 72, rankingEventHours = 48;
  /// The prizes at an event's end, to each team that took part: the hard currency of the first place and of the
  /// other podium places, the soft currency down to `rankingEventTopPlaces`, and that of every other team.
  int rankingEventFirstHc = 100, rankingEventPodiumHc = 50, rankingEventTopPlaces = 10, rankingEventTopVc = 2000;
  int rankingEventTakingPartVc = 500;
  /// What a decided match adds to the ranking value, at the league level the team played it at.
  int64_t RankingPointsOf(bool won, int level) const {
    return won ? rankingWinPoints + int64_t{rankingLevelWinPoints} * ((level > 1 ? level : 1) - 1) : rankingLossPoints;
  }
  void Describe(Fields& f) {
    f("rankingWinPoints", rankingWinPoints)("rankingLevelWinPoints", rankingLevelWinPoints)("rankingLossPoints",
                                                                                            rankingLossPoints);
    f("rankingWorldTeamsPerLevel", rankingWorldTeamsPerLevel)("rankingWorldLevelBand", rankingWorldLevelBand);
    f("rankingTopRows", rankingTopRows)("rankingListRows", rankingListRows)("rankingAroundOwnRows",
                                                                            rankingAroundOwnRows);
    f("rankingEventEveryHours", rankingEventEveryHours)("rankingEventHours", rankingEventHours);
    f("rankingEventFirstHc", rankingEventFirstHc)("rankingEventPodiumHc", rankingEventPodiumHc)(
        "rankingEventTopPlaces", rankingEventTopPlaces)("rankingEventTopVc", rankingEventTopVc);
    f("rankingEventTakingPartVc", rankingEventTakingPartVc);
  }
};

}  // namespace tolva::server

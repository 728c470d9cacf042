#pragma once
// The outcome of a season for one place: the league's rank band that holds it, whose promotion the league
// header shows beside the own final place.
#include "features/league/league_system.h"
#include "framework/basic_payloads.h"
#include "model/vars/league.h"

namespace tolva {

/// The band of `_league` whose places hold `_rank`; null without a league, a rank or such a band.
class LeagueRankRangeFromRank : public SceneLeagueRankRangeViewBase {
 public:
  void Describe(Fields& f) override { f("_league", league)("_rank", rank); }
  model::Ptr<model::LeagueRankRange> Compute() override { return Find(league.Value(), rank.Value()); }
  static model::Ptr<model::LeagueRankRange> Find(const model::Ptr<model::League>& league, std::optional<int32_t> rank);
  LeagueReference league;
  IntReference rank;
};

}  // namespace tolva

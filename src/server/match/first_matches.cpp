#include "server/match/first_matches.h"

#include <random>

#include "server/game/league.h"
#include "server/match/calculator.h"
#include "server/match/league_runner.h"

namespace tolva::server::match {

OddsAndWins MeasureFirstMatches(const MakerData& data, const Economy& e,
                                std::shared_ptr<const rules::IAlgorithmSettings> catalogue, const PickOrders& orders,
                                FirstMatch kind, int matches, uint64_t firstSeed, const ShownOdds& shown) {
  OddsAndWins f;
  f.matches = matches;
  std::mt19937_64 seeds(firstSeed);
  for (int i = 0; i < matches; ++i) {
    auto own = game::MakeNewTeam(data, e, 1 + i);
    TeamMaker maker(data, seeds());
    maker.Avoid(*own);
    const bool scrim = kind.kind == FirstMatch::Scrim;
    const auto index = static_cast<size_t>(kind.index);
    auto opponent = maker.Make({.teamId = -1,
                                .botId = scrim ? "S" : "L",
                                .firstPlayerId = 1,
                                .attributeMean = scrim ? game::ScrimOpponentMean(e, own.get(), 1, index)
                                                       : game::LeagueBotMean(e, 1, kind.index),
                                .spread = e.attributeSpread,
                                .reserves = 1});
    if (scrim) {
      const int cost = index < e.scrimConditionCost.size() ? e.scrimConditionCost[index] : 10;
      for (auto& p : own->ActivePlayers()) p->condition -= cost;
    }
    f.odds += shown(*own, *opponent);
    const uint64_t seed = seeds();
    // A scrim's own team plays Blue; in the league it alternates, Red in the odd rounds.
    const bool red = !scrim && kind.index % 2 == 1;
    const model::Team& blue = red ? *opponent : *own;
    const model::Team& redTeam = red ? *own : *opponent;
    auto input = LeagueMatchInput(catalogue, i + 1, seed, blue, redTeam, orders);
    const proto::Side winner = CalculateMatch(*catalogue, input, seed).winner();
    f.wins += winner == (red ? proto::SIDE_RED : proto::SIDE_BLUE);
  }
  f.odds /= matches;
  f.wins /= matches;
  return f;
}

}  // namespace tolva::server::match

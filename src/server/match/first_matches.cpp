/*
 * Averages the shown odds and the wins over a run of simulated matches. Each turn of the loop
 * makes a new own team and an opponent, takes the shown odds, builds the match input and reads the
 * winner from CalculateMatch. One generator started from firstSeed supplies the maker's seed and
 * then the match's seed, so the order of these draws is part of the result.
 */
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
    // No draw from firstSeed goes into the own team; it reaches only the maker and the match.
    auto own = game::MakeNewTeam(data, e, 1 + i);
    TeamMaker maker(data, seeds());
    maker.Avoid(*own);
    const bool scrim = kind.kind == FirstMatch::Scrim;
    const auto index = static_cast<size_t>(kind.index);
    model::Ptr<model::Team> opponent;
    if (scrim) {
      // The offer as the server makes it, and its cost paid as the scrim's start pays it.
      auto offer = game::MakeScrimOffer(
          maker, e, {.teamId = -1, .botId = "S", .firstPlayerId = 1, .spread = e.attributeSpread, .reserves = 1},
          own.get(), 1, index);
      for (auto& p : own->ActivePlayers()) p->condition -= offer->conditionCost;
      opponent = offer->scrimTeam;
    } else {
      opponent = maker.Make({.teamId = -1,
                             .botId = "L",
                             .firstPlayerId = 1,
                             .attributeMean = game::LeagueBotMean(e, 1, kind.index),
                             .spread = e.attributeSpread,
                             .reserves = 1,
                             .power = PowerOfMean(game::LeagueBotMean(e, 1, kind.index))});
    }
    // Taken after a scrim's condition cost is subtracted, so the odds describe the team as it
    // plays.
    f.odds += shown(*own, *opponent);
    const uint64_t seed = seeds();
    // A scrim's side is drawn from its seed; in the league it alternates, Red in the odd rounds.
    const bool red = scrim ? game::ScrimOwnSideRed(seed) : kind.index % 2 == 1;
    const model::Team& blue = red ? *opponent : *own;
    const model::Team& redTeam = red ? *own : *opponent;
    auto input = LeagueMatchInput(catalogue, i + 1, seed, blue, redTeam, orders);
    const proto::Side winner = CalculateMatch(*catalogue, input, seed).winner();
    f.wins += winner == (red ? proto::SIDE_RED : proto::SIDE_BLUE);
  }
  // The sums become means here: 13 wins in 20 matches give 0.65. matches must be above zero, or
  // both would be 0 / 0.
  f.odds /= matches;
  f.wins /= matches;
  return f;
}

}  // namespace tolva::server::match

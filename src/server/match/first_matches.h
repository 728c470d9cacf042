#pragma once
// How a new team fares in its first matches: over many seeded new teams, the share of scrims of one difficulty,
// or of the league's first rounds, that the team wins, beside the odds shown for them before the match.
#include <cstdint>
#include <functional>

#include "model/team.h"
#include "rules/catalogue.h"
#include "server/economy.h"
#include "server/game/team_maker.h"
#include "server/match/preparation.h"

namespace tolva::server::match {

/// The own team's chance against the opponent as the set-up hub shows it, from 0 to 1.
using ShownOdds = std::function<double(const model::Team& own, const model::Team& opponent)>;

struct OddsAndWins {
  int matches = 0;
  double odds = 0;  // the mean of the odds shown
  double wins = 0;  // the share of matches won
};

/// Where a new team plays: the scrim offered in a slot (0 EASY, 1 MEDIUM, 2 HARD) right after it is made, having paid
/// the scrim's condition, or the league's group round `index` (0 first) at full condition, on the side it plays.
struct FirstMatch {
  enum Kind { Scrim, League } kind = Scrim;
  int index = 0;
};

/// Plays `matches` first matches of the kind, each with a new team and its opponent made as the server makes them
/// and its own seed drawn from `firstSeed`, and compares the wins with the odds shown.
OddsAndWins MeasureFirstMatches(const MakerData& data, const Economy& e,
                                std::shared_ptr<const rules::IAlgorithmSettings> catalogue, const PickOrders& orders,
                                FirstMatch kind, int matches, uint64_t firstSeed, const ShownOdds& shown);

}  // namespace tolva::server::match

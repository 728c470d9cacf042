#pragma once
// The balance report: how often one team beats another over many seeded matches, for equal teams, a stronger
// team and a team that chooses its tactics and plays well.
#include <cstdint>
#include <string>

#include "proto/match.h"
#include "rules/catalogue.h"

namespace tolva::server::match {

struct BalanceFigures {
  int matches = 0;
  double equalBlueWins = 0;     // share of wins for Blue between equal teams
  double strongerAsBlue = 0;    // a team a fifth stronger, playing Blue
  double strongerAsRed = 0;     // the same team playing Red
  double wellChosenAsBlue = 0;  // tactics and power plays chosen for the team, against the defaults
  double wellChosenAsRed = 0;
  double averagePhases = 0;
};

/// Runs each comparison over `matches` seeds from `firstSeed` on.
BalanceFigures MeasureBalance(const rules::IAlgorithmSettings& catalogue, int matches, uint64_t firstSeed = 1);

/// A team of five players for the report: attributes around 50 times `strength`, spread by `seed`.
void AddBalanceTeam(const rules::IAlgorithmSettings& catalogue, proto::matchcalc::MatchInput& input, proto::Side side,
                    double strength, uint64_t seed);

/// Chooses, for one side of a complete input, the tactic of each meta phase that boosts its picked champions'
/// aspects most, and in every phase a power play for the player strongest in their champion's aspect.
void ChooseWell(const rules::IAlgorithmSettings& catalogue, proto::matchcalc::MatchInput& input, proto::Side side,
                uint64_t seed);

std::string FormatBalance(const BalanceFigures& figures);

}  // namespace tolva::server::match

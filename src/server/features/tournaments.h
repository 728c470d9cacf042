#pragma once
// The season tournaments' section of the game's numbers: the table of tournaments each league season brings,
// per league level, their pace, what they cost in tickets and what they pay; and how a club earns its tickets.
// The balance, kept with the team, is what other competitions spend from too.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "model/effects.h"

namespace tolva::model {
struct Team;
}

namespace tolva::server {

/// One tournament of the table: its texts and pictures, the league levels it is held for, when it starts after
/// the season's start, what it costs and what it pays. Eight teams play it in three rounds of knock-out.
struct TournamentPlan {
  std::string name, info, icon, header;
  int minLevel = 1, maxLevel = 99;
  int startAfterMinutes = 150;
  int entryTickets = 1;
  int winVc = 150, lossVc = 50;
  /// What the final places pay, in the order of `kPlacements` (the winner, the finalist, the semi-finalists and
  /// the quarter-finalists); a place the list does not reach pays nothing.
  std::vector<int> placementVc, placementTickets;
  /// Above 0, the winner gets the gear drop of a season's end (`gearSeasonDrops` items), shown as the loot box of
  /// the gear table named `winnerGearBox`.
  int winnerGear = 0;
  std::string winnerGearBox = "GEAR_ROOKIE";
  void Describe(Fields& f) {
    f("name", name)("info", info)("icon", icon)("header", header)("minLevel", minLevel)("maxLevel", maxLevel);
    f("startAfterMinutes", startAfterMinutes)("entryTickets", entryTickets)("winVc", winVc)("lossVc", lossVc);
    f("placementVc", placementVc)("placementTickets", placementTickets)("winnerGear", winnerGear)("winnerGearBox",
                                                                                                  winnerGearBox);
  }
};

struct TournamentsEconomy {
  /// A round follows the one before after this many minutes: between two league matches, which come every four
  /// hours, so that the own team never has two matches at once.
  int tournamentRoundEveryMinutes = 240;
  /// Tickets a new club starts with, enough for its first tournament, and those each finished league season pays.
  int startTickets = 3, seasonEndTickets = 2;
  std::vector<TournamentPlan> tournaments = DefaultPlans();
  void Describe(Fields& f) {
    f("tournamentRoundEveryMinutes", tournamentRoundEveryMinutes)("startTickets", startTickets)(
        "seasonEndTickets", seasonEndTickets)("seasonTournaments", tournaments);
  }
  static std::vector<TournamentPlan> DefaultPlans();
};

namespace features {

/// The wire name of the only ticket type the game hands out.
inline constexpr const char* kBasicTicket = "BASIC_TICKET";
/// The starts of the rounds after `afterMs` of the season tournaments that the team is signed up for and still in:
/// times its other matches keep clear of, though the rounds after its next one are not drawn yet.
std::vector<int64_t> TournamentRoundsAhead(const model::Team& own, int64_t afterMs);
/// The "tickets" part of a balance of basic tickets.
model::RefArray<model::TournamentTickets> TicketsRecord(int32_t basic);

}  // namespace features

}  // namespace tolva::server

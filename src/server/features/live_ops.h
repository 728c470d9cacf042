#pragma once
// The live-operations tournaments' section of the game's numbers: the table of events that run again and again on
// the server's clock, the pace of their rounds, what a sign-up costs in basic tickets and what each final place
// pays. A team starts with a few basic tickets, so that its first event costs nothing but the decision.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::model {
struct Team;
}

namespace tolva::server {

class Call;
struct Economy;

/// One event of the table. Its occurrence k starts at `offsetHours + k * everyHours` hours after the Unix epoch
/// (UTC); its sign-up is open during the `signupHours` before that start, and its rounds follow one another every
/// `roundMinutes`. An occurrence's event id is `id * 1,000,000 + k`.
struct LiveOpsEventRule {
  int32_t id = 0;
  std::string name, description;  // localisation keys
  std::string image, headerImage, rewardsImage, rewardsLink;
  int everyHours = 24, offsetHours = 0, signupHours = 20, roundMinutes = 60;
  /// Rounds of the bracket: 2^rounds teams, the own team and bots of its league level.
  int rounds = 3;
  int tickets = 1;
  void Describe(Fields& f) {
    f("id", id)("name", name)("description", description)("image", image)("headerImage", headerImage)(
        "rewardsImage", rewardsImage)("rewardsLink", rewardsLink)("everyHours", everyHours)("offsetHours", offsetHours)(
        "signupHours", signupHours)("roundMinutes", roundMinutes)("rounds", rounds)("tickets", tickets);
  }
};

struct LiveOpsEconomy {
  std::vector<LiveOpsEventRule> liveOpsEvents;
  /// How long an event that is over stays in the list, in hours.
  int liveOpsListedAfterEndHours = 24;
  /// What each final place pays, from the winner down: 1st, 2nd, 3rd to 4th, 5th to 8th, and so on by halves.
  std::vector<int> liveOpsPlaceVc = {4000, 2000, 1000, 500}, liveOpsPlaceHc = {40, 15, 5, 0},
                   liveOpsPlaceTickets = {2, 1, 1, 0};
  void Describe(Fields& f) {
    f("liveOpsEvents", liveOpsEvents)("liveOpsListedAfterEndHours", liveOpsListedAfterEndHours)(
        "liveOpsPlaceVc", liveOpsPlaceVc)("liveOpsPlaceHc", liveOpsPlaceHc)("liveOpsPlaceTickets", liveOpsPlaceTickets);
  }
};

namespace features {

/// Moves the team's live-operations rounds still to come off its other matches, after a competition fixed the times
/// of new ones (`own` as the caller holds it).
void LiveOpsGiveWay(Call& call, const Economy& e, const model::Team& own);

}  // namespace features

}  // namespace tolva::server

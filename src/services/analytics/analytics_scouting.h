#pragma once
// What the player scouts: another team or a player, with a snapshot of it. The snapshot is a JSON record without
// its default members, compressed and Base64-encoded, so that one event carries a whole team.
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/analytics_system.h"
#include "variables/events.h"

namespace tolva {

namespace scouting_payloads {
/// Texts are optional: an empty one is left out of the JSON, as a default member is.
using Text = std::optional<std::string>;
struct Proficiency {
  Text t, v;
  void Describe(Fields& f) { f("t", t)("v", v); }
};
struct Attribute {
  int32_t v = 0;
  Text t;
  void Describe(Fields& f) { f("v", v)("t", t); }
};
struct VanityItem {
  model::VanitySlot slot = model::VanitySlot::HEAD;
  int64_t id = 0;
  Text v;
  void Describe(Fields& f) { f("slot", slot)("id", id)("v", v); }
};
struct VanityPlayer {
  std::vector<VanityItem> items;
  int64_t pId = 0;
  void Describe(Fields& f) { f("items", items)("pId", pId); }
};
struct Player {
  int64_t id = 0;
  int32_t tid = 0;
  Text name, nat, rar, pos;
  int32_t pow = 0, pot = 0, con = 0;
  Text role;
  std::vector<Proficiency> prof;
  std::vector<Attribute> att;
  VanityPlayer vn;
  void Describe(Fields& f) {
    f("id", id)("tid", tid)("name", name)("nat", nat)("rar", rar)("pos", pos)("pow", pow)("pot", pot)("con", con);
    f("role", role)("prof", prof)("att", att)("vn", vn);
  }
};
struct GearItem {
  Text slot;
  int64_t id = 0;
  void Describe(Fields& f) { f("slot", slot)("id", id); }
};
struct Gear {
  std::vector<GearItem> gear;
  void Describe(Fields& f) { f("gear", gear); }
};
struct Team {
  int32_t league_level = 0, ranking_points = 0;
  Text name, nationalityId, coachName, emblem;
  int32_t power = 0, power_from_gear = 0;
  Gear gear;
  void Describe(Fields& f) {
    f("league_level", league_level)("ranking_points", ranking_points)("name", name)("nationalityId", nationalityId);
    f("coachName", coachName)("emblem", emblem)("power", power)("power_from_gear", power_from_gear)("gear", gear);
  }
};

/// One proficiency as the payload names it: "CHAMP" for a champion, a role's member name, a class's short code.
Proficiency Of(const model::PlayerProficiency& proficiency);
/// The player with the team's modifiers (none without a team).
Player Of(const model::Player& player, const model::Team* team);
Team Of(const model::Team& team);
/// The record as compact JSON without default members.
template <class R>
std::string Json(const R& record);
/// The record's JSON, compressed and Base64-encoded.
std::string Compressed(const Player& player);
std::string Compressed(const Team& team);
}  // namespace scouting_payloads

namespace ScoutingAnalytics {
/// Without a team id: Offer for the transfer market, else Unknown. With one: OwnTeam when it is the own team's
/// id, else (also without an own team) Opponent.
ScoutedCategory GetScoutedCategory(const AnalyticsSystem& system, std::optional<int32_t> teamId,
                                   std::optional<PlayerScoutedSource> source);
/// "player_scouted"; nothing without a player.
void OnPlayerScouted(AnalyticsSystem& system, const model::Player* player, const model::Team* team,
                     PlayerScoutedSource source);
/// "team_scouted_client": the team and each of its five roles and five reserve places ("{}" where empty).
void OnTeamScouted(AnalyticsSystem& system, const model::Team& team, TeamScoutedSource source);
/// "gear_scouted": the gear's id with its team's id, state and category (none without a team).
void OnGearScouted(AnalyticsSystem& system, const model::Gear& gear, const model::Team* team);
/// "match_playerlist_click": a player tapped in the players view of a running match, with the team's category
/// for that source, the player's snapshot, role, the viewer's phase number and the match.
void OnMatchPlayerListClicked(AnalyticsSystem& system, int32_t matchPhase, std::optional<int64_t> matchId,
                              const model::Team* team, const model::Player& player);
}  // namespace ScoutingAnalytics

}  // namespace tolva

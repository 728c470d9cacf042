#pragma once
// What the player scouts: another team or a player, with a snapshot of it. The snapshot is a JSON record without
// its default members, compressed and Base64-encoded, so that one event carries a whole team.
#include <optional>
#include <string>
#include <vector>

#include "model/house.h"
#include "model/items.h"
#include "services/analytics/analytics_system.h"
#include "variables/events.h"

namespace tolva {

namespace scouting_payloads {
/// Texts are optional: an empty one is left out of the JSON, as a default member is.
using Text = std::optional<std::string>;
struct PlayerScoutingProficiency {
  Text t, v;
  void Describe(Fields& f) { f("t", t)("v", v); }
};
struct PlayerScoutingAttribute {
  int32_t v = 0;
  Text t;
  void Describe(Fields& f) { f("v", v)("t", t); }
};
struct VanityScoutingItem {
  model::VanitySlot slot = model::VanitySlot::HEAD;
  int64_t id = 0;
  Text v;
  void Describe(Fields& f) { f("slot", slot)("id", id)("v", v); }
};
struct VanityScoutingPlayer {
  std::vector<VanityScoutingItem> items;
  int64_t pId = 0;
  void Describe(Fields& f) { f("items", items)("pId", pId); }
};
struct PlayerScoutingData {
  int64_t id = 0;
  int32_t tid = 0;
  Text name, nat, rar, pos;
  int32_t pow = 0, pot = 0, con = 0;
  Text role;
  std::vector<PlayerScoutingProficiency> prof;
  std::vector<PlayerScoutingAttribute> att;
  VanityScoutingPlayer vn;
  void Describe(Fields& f) {
    f("id", id)("tid", tid)("name", name)("nat", nat)("rar", rar)("pos", pos)("pow", pow)("pot", pot)("con", con);
    f("role", role)("prof", prof)("att", att)("vn", vn);
  }
};
struct GearScoutingItem {
  Text slot;
  int64_t id = 0;
  void Describe(Fields& f) { f("slot", slot)("id", id); }
};
struct GearScoutingData {
  std::vector<GearScoutingItem> gear;
  void Describe(Fields& f) { f("gear", gear); }
};
struct TeamScoutingData {
  int32_t league_level = 0, ranking_points = 0;
  Text name, nationalityId, coachName, emblem;
  int32_t power = 0, power_from_gear = 0;
  GearScoutingData gear;
  void Describe(Fields& f) {
    f("league_level", league_level)("ranking_points", ranking_points)("name", name)("nationalityId", nationalityId);
    f("coachName", coachName)("emblem", emblem)("power", power)("power_from_gear", power_from_gear)("gear", gear);
  }
};

/// The vanity items of a list of players; no event sends it.
struct VanityScoutingData {
  std::vector<VanityScoutingPlayer> pl;
  void Describe(Fields& f) { f("pl", pl); }
};

/// What an offer's report carries of it: its id and place on the market, and its member's name, nationality and
/// rarity.
struct OfferScoutingData {
  int32_t offerId = 0, section = 0, slot = 0;
  Text name, nationalityId, rarity;
  int32_t rarity_id = 0;
  void Describe(Fields& f) {
    f("offerId", offerId)("section", section)("slot", slot)("name", name)("nationalityId", nationalityId);
    f("rarity", rarity)("rarity_id", rarity_id);
  }
};
/// A player offer: the player's power and potential without modifiers, its attributes and proficiencies.
struct PlayerOfferScoutingData : OfferScoutingData {
  int32_t power = 0, potential = 0;
  std::vector<PlayerScoutingAttribute> attributes;
  std::vector<PlayerScoutingProficiency> proficiencies;
  void Describe(Fields& f) {
    OfferScoutingData::Describe(f);
    f("power", power)("potential", potential)("attributes", attributes)("proficiencies", proficiencies);
  }
};
/// A staff offer: the member's cooldown, contract and the effect it rewards.
struct StaffOfferScoutingData : OfferScoutingData {
  int32_t cooldown = 0, contractLength = 0;
  model::Ptr<model::Effect> rewardEffect;
  void Describe(Fields& f) {
    OfferScoutingData::Describe(f);
    f("cooldown", cooldown)("contractLength", contractLength)("rewardEffect", rewardEffect);
  }
};

/// One proficiency as the payload names it: "CHAMP" for a champion, a role's member name, a class's short code.
PlayerScoutingProficiency Of(const model::PlayerProficiency& proficiency);
/// The player with the team's modifiers (none without a team).
PlayerScoutingData Of(const model::Player& player, const model::Team* team);
TeamScoutingData Of(const model::Team& team);
/// An offer's payload at its place on the market: its player's, or its staff member's.
PlayerOfferScoutingData PlayerOfferOf(const model::Offer& offer, int32_t section, int32_t slot);
StaffOfferScoutingData StaffOfferOf(const model::Offer& offer, int32_t section, int32_t slot);
/// The record as compact JSON without default members.
template <class R>
std::string Json(const R& record);
/// The record's JSON, compressed and Base64-encoded.
std::string Compressed(const PlayerScoutingData& player);
std::string Compressed(const TeamScoutingData& team);
std::string Compressed(const PlayerOfferScoutingData& offer);
std::string Compressed(const StaffOfferScoutingData& offer);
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

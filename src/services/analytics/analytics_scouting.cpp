/*
 * Turns players, teams and market offers into flat records and reports what the user looked at as
 * analytics events. The `Of` functions copy model objects into records, `Json` writes a record as
 * text, and `Compressed` packs that text into one event parameter. Each `On...` function hands
 * `Report` a callback with its own parameters; `Report` runs it before returning, so the callback
 * may capture arguments by reference. Snapshots are built inside the callback, so an inactive
 * system does no snapshot work and an exception while building one ends as a logged warning.
 */
#include "services/analytics/analytics_scouting.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/services/format.h"
#include "engine/services/json.h"

namespace tolva {

namespace scouting_payloads {

namespace {
/// The member's name; none for the first member (Unspecified), which the payload leaves out.
template <class E>
Text NameUnlessFirst(E value) {
  return static_cast<int>(value) == 0 ? Text() : Text(proto::TextName(value));
}

/// None for an absent or empty text.
Text TextOf(const model::Str& s) { return s && !s->empty() ? s : Text(); }

// A class not listed here, an unrecognised one included, comes out as "Fr".
const char* ClassCode(proto::ChampionClass c) {
  switch (c) {
    case proto::CHAMPION_CLASS_ASSASSIN: return "As";
    case proto::CHAMPION_CLASS_TANK: return "Tk";
    case proto::CHAMPION_CLASS_MARKSMAN: return "Mm";
    case proto::CHAMPION_CLASS_MAGE: return "Mg";
    case proto::CHAMPION_CLASS_SPECIALIST: return "Sp";
    default: return "Fr";
  }
}
}  // namespace

// Starts with the raw type and specifier and rewrites only the member that differs: `t` for a
// champion, `v` for a role or a class. The type is compared by address, so a null or other type
// matches no branch and keeps its raw texts.
PlayerScoutingProficiency Of(const model::PlayerProficiency& proficiency) {
  PlayerScoutingProficiency out{TextOf(proficiency.type), TextOf(proficiency.specifier)};
  const model::PlayerProficiencyType* type = proficiency.GetProficiencyType();
  if (type == &model::PlayerProficiencyType::CHAMPION) {
    out.t = "CHAMP";
  } else if (type == &model::PlayerProficiencyType::ROLE) {
    out.v = proto::TextName(model::EnumStringConvertUtil::RoleFromString(proficiency.specifier));
  } else if (type == &model::PlayerProficiencyType::CLASS) {
    std::string specifier = out.v.value_or("");
    // The class lookup gets the specifier with a capital first letter: "mage" is looked up as
    // "Mage". The empty check guards `specifier[0]`, and the cast to unsigned char is needed
    // because `toupper` is undefined for negative char values.
    if (!specifier.empty()) specifier[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(specifier[0])));
    out.v = ClassCode(model::EnumStringConvertUtil::ChampionClassFromString(specifier));
  }
  return out;
}

namespace {
/// The attributes of a player, each with its short name.
std::vector<PlayerScoutingAttribute> AttributesOf(const model::Player& p) {
  std::vector<PlayerScoutingAttribute> out;
  if (p.attributes)
    for (const auto& a : *p.attributes)
      if (a) out.push_back({a->currentValue, model::PlayerAttributeExtensions::ToShortString(a->GetAttributeType())});
  return out;
}
std::vector<PlayerScoutingProficiency> ProficienciesOf(const model::Player& p) {
  std::vector<PlayerScoutingProficiency> out;
  if (p.proficiencies)
    for (const auto& prof : *p.proficiencies)
      if (prof) out.push_back(Of(*prof));
  return out;
}
// Fills the members both offer records inherit and returns the full record, so the caller adds
// only its own. For an offer without a member the callers pass empty texts and rarity 0, which
// still reports the offer's id and place.
template <class O>
O OfferBase(const model::Offer& offer, int32_t section, int32_t slot, const model::Str& name,
            const model::Str& nationality, proto::Rarity rarity) {
  O out;
  out.offerId = offer.offerId;
  out.section = section;
  out.slot = slot;
  out.name = TextOf(name);
  out.nationalityId = TextOf(nationality);
  // The name is set even for rarity 0, unlike in the player snapshot, where `NameUnlessFirst`
  // drops it.
  out.rarity = Text(proto::TextName(rarity));
  out.rarity_id = static_cast<int32_t>(rarity);
  return out;
}
}  // namespace

PlayerScoutingData Of(const model::Player& p, const model::Team* team) {
  PlayerScoutingData out;
  out.id = p.playerId;
  out.tid = p.playerTemplateId;
  out.name = TextOf(p.name);
  out.nat = TextOf(p.nationalityId);
  out.rar = NameUnlessFirst(p.rarity);
  out.pos = NameUnlessFirst(p.GetProficiencyRole());
  // Keep the `StatMods()` call inside this expression: should it return a temporary pointer, that
  // lives until the statement ends, and so does the raw pointer taken from it.
  out.pow = p.GetPowerLevel(team ? team->StatMods().get() : nullptr, true);
  out.pot = p.powerPotential;
  out.con = p.condition;
  out.role = NameUnlessFirst(p.GetCurrentRole());
  out.prof = ProficienciesOf(p);
  out.att = AttributesOf(p);
  // Set before the picture is checked, so `vn` names its player even when nothing is worn.
  out.vn.pId = p.playerId;
  if (p.profilePicture && p.profilePicture->vanityitems) {
    const model::VanityItems& worn = *p.profilePicture->vanityitems;
    for (const auto& item : {worn.beard, worn.eye, worn.head, worn.neck})
      if (item) out.vn.items.push_back({item->slot, item->id, Text()});
  }
  return out;
}

TeamScoutingData Of(const model::Team& t) {
  TeamScoutingData out;
  out.league_level = t.primaryLeagueLevel;
  out.ranking_points = t.rankingPoints;
  out.name = TextOf(t.name);
  out.nationalityId = TextOf(t.nationalityId);
  out.coachName = TextOf(t.coachName);
  out.emblem = t.branding ? TextOf(t.branding->emblem) : Text();
  out.power = t.BaseTeamPower();
  out.power_from_gear = t.TeamPower();
  if (const model::TeamGearSlots* slots = t._gearSlots.get()) {
    // Empty slots are skipped, so an entry's position says nothing; the slot name stored with each
    // id identifies it.
    const std::pair<const char*, model::Ptr<model::Gear>> order[] = {{"deskToy", slots->deskToy},
                                                                     {"headset", slots->headset},
                                                                     {"keyboard", slots->keyboard},
                                                                     {"mouse", slots->mouse},
                                                                     {"pc", slots->pc}};
    for (const auto& [slot, gear] : order)
      if (gear) out.gear.gear.push_back({Text(slot), gear->id});
  }
  return out;
}

PlayerOfferScoutingData PlayerOfferOf(const model::Offer& offer, int32_t section, int32_t slot) {
  if (!offer.player) return OfferBase<PlayerOfferScoutingData>(offer, section, slot, {}, {}, {});
  const model::Player& p = *offer.player;
  auto out = OfferBase<PlayerOfferScoutingData>(offer, section, slot, p.name, p.nationalityId, p.rarity);
  // The two values are assigned one by one: if only the potential throws, the power already read
  // is kept and the potential stays 0. Without this catch the exception would lose the whole offer
  // record.
  try {
    out.power = p.GetPowerLevel(nullptr, true);
    out.potential = p.GetPowerPotential(nullptr);
  } catch (const std::exception&) {
    // a player without its attributes has no power to report; the rest of the offer still is
  }
  out.attributes = AttributesOf(p);
  out.proficiencies = ProficienciesOf(p);
  return out;
}

StaffOfferScoutingData StaffOfferOf(const model::Offer& offer, int32_t section, int32_t slot) {
  if (!offer.staff) return OfferBase<StaffOfferScoutingData>(offer, section, slot, {}, {}, {});
  const model::Staff& s = *offer.staff;
  auto out = OfferBase<StaffOfferScoutingData>(offer, section, slot, s.name, s.nationality, s.rarity);
  out.cooldown = s.cooldown;
  out.contractLength = s.contractLength;
  out.rewardEffect = s.rewardEffect;
  return out;
}

template <class R>
std::string Json(const R& record) {
  // Whoever reads the text must take a missing member as its default: a player with condition 0
  // has no "con" at all.
  return ToJson(record, JsonWriteOptions{.omitDefaults = true, .compact = true});
}
// The header only declares the template, so each record type used elsewhere needs its
// instantiation here; a new one without it fails to link.
template std::string Json(const PlayerScoutingData&);
template std::string Json(const TeamScoutingData&);
template std::string Json(const PlayerOfferScoutingData&);
template std::string Json(const StaffOfferScoutingData&);

std::string Compressed(const PlayerScoutingData& player) { return AnalyticsSystem::ZipAndBase64Encode(Json(player)); }
std::string Compressed(const TeamScoutingData& team) { return AnalyticsSystem::ZipAndBase64Encode(Json(team)); }
std::string Compressed(const PlayerOfferScoutingData& o) { return AnalyticsSystem::ZipAndBase64Encode(Json(o)); }
std::string Compressed(const StaffOfferScoutingData& o) { return AnalyticsSystem::ZipAndBase64Encode(Json(o)); }

}  // namespace scouting_payloads

namespace ScoutingAnalytics {

namespace {
/// Builds and records one event with the standard and team parameters; a failure is a warning, never the
/// caller's.
void Report(AnalyticsSystem& system, const char* name, const std::function<void(AnalyticsEvent&)>& own) {
  if (!system.Active()) return;
  try {
    AnalyticsEvent e(name);
    system.AddStandardData(e);
    system.AddTeamData(e);
    own(e);
    // Reached only when all parameters were added: if `own` throws halfway, the partly filled
    // event is discarded, not recorded.
    system.Service()->RecordEvent(e);
  } catch (const std::exception& ex) {
    log::Warn(fmt::format("Analytics event {} not recorded: {}", name, ex.what()));
  }
}

std::string StateOf(const model::Team* team) {
  return team && team->state && !team->state->empty() ? *team->state : std::string("None");
}
}  // namespace

ScoutedCategory GetScoutedCategory(const AnalyticsSystem& system, std::optional<int32_t> teamId,
                                   std::optional<PlayerScoutedSource> source) {
  // An empty source compares unequal to TransferMarket and so gives Unknown. The source matters
  // only here; once there is a team id it is ignored. With own team 7, id 7 gives OwnTeam and id 9
  // gives Opponent.
  if (!teamId) return source == PlayerScoutedSource::TransferMarket ? ScoutedCategory::Offer : ScoutedCategory::Unknown;
  model::Ptr<model::Team> own = system._team.Value();
  if (!own) return ScoutedCategory::Opponent;
  return own->teamId == *teamId ? ScoutedCategory::OwnTeam : ScoutedCategory::Opponent;
}

void OnPlayerScouted(AnalyticsSystem& system, const model::Player* player, const model::Team* team,
                     PlayerScoutedSource source) {
  if (!player) return;
  std::optional<int32_t> teamId = team ? std::optional(team->teamId) : std::nullopt;
  Report(system, "player_scouted", [&](AnalyticsEvent& e) {
    // A missing team is sent as uid 0, but the category below gets the optional itself, so 0 is
    // not compared with the own team's id.
    e.Add("player_uid", player->playerId).Add("scouted_user_uid", teamId.value_or(0));
    e.Add("scouted_user_type", StateOf(team));
    e.Add("scouted_user_category", GetScoutedCategory(system, teamId, source)).Add("scouting_source", source);
    e.Add("scouting_data", scouting_payloads::Compressed(scouting_payloads::Of(*player, team)));
  });
}

void OnMatchPlayerListClicked(AnalyticsSystem& system, int32_t matchPhase, std::optional<int64_t> matchId,
                              const model::Team* team, const model::Player& player) {
  std::optional<int32_t> teamId = team ? std::optional(team->teamId) : std::nullopt;
  Report(system, "match_playerlist_click", [&](AnalyticsEvent& e) {
    // Without a team this source gives Unknown, never Offer.
    e.Add("scouted_user_category", GetScoutedCategory(system, teamId, PlayerScoutedSource::MatchVisPlayerList));
    e.Add("scouted_user_type", StateOf(team));
    e.Add("scouting_data", scouting_payloads::Compressed(scouting_payloads::Of(player, team)));
    e.Add("player_uid", player.playerId).Add("player_position", proto::TextName(player.GetCurrentRole()));
    e.Add("match_phase", matchPhase).Add("match_uid", AnalyticsSystem::MatchUID(matchId));
  });
}

void OnTeamScouted(AnalyticsSystem& system, const model::Team& team, TeamScoutedSource source) {
  Report(system, "team_scouted_client", [&](AnalyticsEvent& e) {
    e.Add("scouted_user_uid", team.teamId).Add("scouted_user_type", StateOf(&team));
    e.Add("scouted_user_category", GetScoutedCategory(system, team.teamId, PlayerScoutedSource::Unknown));
    e.Add("scouting_source", source);
    e.Add("scouting_data", scouting_payloads::Compressed(scouting_payloads::Of(team)));
    // A role nobody holds, or a reserve place past the last reserve, travels as "{}" unencoded.
    for (proto::Role role : {proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID, proto::ROLE_BOT, proto::ROLE_SUP}) {
      model::Ptr<model::Player> p = team.GetPlayerByRole(role);
      e.Add("scouting_player_data_" + text::AsciiLower(proto::TextName(role)),
            p ? scouting_payloads::Compressed(scouting_payloads::Of(*p, &team)) : std::string("{}"));
    }
    std::vector<model::Ptr<model::Player>> reserves =
        team.players ? team.GetReservePlayers() : std::vector<model::Ptr<model::Player>>{};
    // Five places are written whatever the number of reserves, so the event has the same keys each
    // time. Two reserves fill res01 and res02 and leave "{}" in res03 to res05; a sixth reserve is
    // not sent. Reserves are snapshotted without the team, so their power lacks the team modifiers
    // that the role players above get.
    for (size_t i = 0; i < 5; ++i)
      e.Add(fmt::format("scouting_player_data_res{:02}", i + 1),
            i < reserves.size() && reserves[i]
                ? scouting_payloads::Compressed(scouting_payloads::Of(*reserves[i], nullptr))
                : std::string("{}"));
  });
}

void OnGearScouted(AnalyticsSystem& system, const model::Gear& gear, const model::Team* team) {
  std::optional<int32_t> teamId = team ? std::optional(team->teamId) : std::nullopt;
  Report(system, "gear_scouted", [&](AnalyticsEvent& e) {
    e.Add("scouted_user_uid", teamId.value_or(0)).Add("scouted_user_type", StateOf(team));
    // With no team the source Unknown makes the category Unknown as well.
    e.Add("scouted_user_category", GetScoutedCategory(system, teamId, PlayerScoutedSource::Unknown));
    e.Add("gear_uid", std::to_string(gear.id));
  });
}

}  // namespace ScoutingAnalytics

}  // namespace tolva

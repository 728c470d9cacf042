/*
 * Rates a champion for a player by comparing power shares and proficiencies, and gates the opening
 * of a play's details on the player's reach. GetIndicators runs the verdict methods in turn and
 * tallies their results; the aspect and counter verdicts turn raw power into ratios through
 * ShareRatio and hold them against the same two limits. OpenPlayDetails asks IsPlayAvailability
 * first: an empty reason list leads straight to ShowPlayDetails, otherwise the reasons become the
 * texts of an alert whose confirm handler reaches ShowPlayDetails later. The rules are static and
 * keep nothing between calls, while the system works through its event and analytics handles,
 * which must be set before use.
 */
#include "match/prep/champions/champion_rules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "framework/loca.h"
#include "match/prep/match/match_analytics.h"
#include "match/prep/tactics/tactic_system.h"

namespace tolva {

using Indicator = ChampionDetailsIndicator;
using Reason = ChampionDetailsUtils::PlayUnavailableReason;

namespace {

// Limits on a ratio in which 1 is an even fifth of the power. Both are compared strictly: with a
// power of 100 an even share is 20, so 26 counts as strong and 14 as weak, while exactly 25 or 15
// is neither.
constexpr float kUpper = 1.25f;
constexpr float kLower = 0.75f;

const model::Player& PlayerOf(const model::PlayerWithTeam& context) {
  if (!context.player) throw std::invalid_argument("a champion is judged for a player, and the context has none");
  return *context.player;
}

/// The context's team, else the own team.
const model::Team& TeamOf(const model::PlayerWithTeam& context, const model::Team* ownTeam) {
  // The context's team wins even when it is not the own team, so callers must still ask IsOwn
  // which side they got.
  if (context.team) return *context.team;
  log::Info("Context Team is null");
  if (!ownTeam) throw std::invalid_argument("a champion is judged within a team, and there is none");
  return *ownTeam;
}

// Compares ids rather than addresses, so two separate records of one team count as the same.
// Without an own team the answer is false.
bool IsOwn(const model::Team& team, const model::Team* ownTeam) { return ownTeam && team.teamId == ownTeam->teamId; }

/// Whether a tactic of the own team's first early, mid or late set-up boosts the aspect. A team without a set-up
/// (or without an entry of a phase) has no tactic there to boost it.
bool IsBoosted(proto::Aspect aspect, const model::Team* ownTeam, const rules::IAlgorithmSettings& settings) {
  // Stays null when the own team, its active set-up or the tactic set-up is missing. EntryOf is
  // called with it even then, so it has to accept null.
  const model::TacticSetup* setup =
      ownTeam && ownTeam->activeMatchSetup ? ownTeam->activeMatchSetup->tacticSetup.get() : nullptr;
  for (const model::MatchPhase* phase :
       {&model::MatchPhase::EARLY1, &model::MatchPhase::MID1, &model::MatchPhase::LATE1}) {
    auto entry = tactics::EntryOf(setup, phase);
    if (!entry) continue;
    // The entry carries just the tactic's id, so the boosted aspect has to be looked up in the
    // catalogue. One matching phase is enough.
    for (const rules::TacticConfig& tactic : settings.AllTacticConfigs())
      if (tactic.id == entry->tacticId && tactic.boostAspect == aspect) return true;
  }
  return false;
}

}  // namespace

float ChampionDetailsUtils::ShareRatio(float value, float power) {
  // A fifth of the power is the even share: 30 out of 100 gives 30 / 20 = 1.5.
  float ratio = value / (power / 5.f);
  // A power of zero divides by zero and gives infinity or NaN. Returning 1 keeps such a team or
  // player between the two limits, so the ratio alone yields no verdict.
  return std::isfinite(ratio) ? ratio : 1.f;
}

// Class, proficiency and role never come out Neutral and the power spike is fixed, so only aspects
// and counters can be missing from both counts. With those two Neutral, class and role Positive
// and proficiency Negative, the result is 3 positive and 1 negative.
ChampionIndicators ChampionDetailsUtils::GetIndicators(const model::PlayerWithTeam& teamContext,
                                                       const rules::Champion& champion, const model::Team* ownTeam,
                                                       const model::Team* opponentTeam,
                                                       const rules::IAlgorithmSettings& settings) {
  ChampionIndicators out;
  out.aspects = GetAspectsIndicator(teamContext, champion, ownTeam, settings);
  out.championClass = GetClassIndicator(teamContext, champion);
  out.counters = GetCountersIndicator(teamContext, champion, ownTeam, opponentTeam, settings);
  out.powerSpike = GetPowerSpikeIndicator();
  out.proficiency = GetProficiencyIndicator(teamContext, champion);
  out.role = GetRoleIndicator(teamContext, champion);
  // Must run after all six fields are set, since List copies their current values.
  for (Indicator i : out.List()) {
    if (i == Indicator::Positive) ++out.positive;
    if (i == Indicator::Negative) ++out.negative;
  }
  return out;
}

Indicator ChampionDetailsUtils::GetAspectsIndicator(const model::PlayerWithTeam& teamContext,
                                                    const rules::Champion& champion, const model::Team* ownTeam,
                                                    const rules::IAlgorithmSettings& settings) {
  const model::Player& player = PlayerOf(teamContext);
  const model::Team& team = TeamOf(teamContext, ownTeam);
  const model::StatModMap* mods = team.StatMods().get();
  float playerRatio = ShareRatio(static_cast<float>(player.GetAspectPower(champion.aspect, nullptr)),
                                 static_cast<float>(player.GetPowerLevel(mods, true)));
  float teamRatio = ShareRatio(static_cast<float>(team.GetTeamAspect(champion.aspect, nullptr)),
                               static_cast<float>(team.TeamPower()));
  // Either ratio suffices, so a strong player can carry an average team and the other way round.
  bool strong = playerRatio > kUpper || teamRatio > kUpper;
  // The boost is looked up only for a strong share of the own team. When it is missing, control
  // falls through to the weak check instead of ending in Neutral.
  if (strong && (!IsOwn(team, ownTeam) || IsBoosted(champion.aspect, ownTeam, settings))) return Indicator::Positive;
  // Has to follow the Positive check because one ratio can be high while the other is low. With a
  // player at 1.5 and the own team at 0.6, a boosting tactic gives Positive; without one the same
  // numbers give Negative.
  if (teamRatio < kLower || playerRatio < kLower) return Indicator::Negative;
  return Indicator::Neutral;
}

Indicator ChampionDetailsUtils::GetClassIndicator(const model::PlayerWithTeam& teamContext,
                                                  const rules::Champion& champion) {
  return PlayerOf(teamContext).IsProficientWithClass(champion.championClass) ? Indicator::Positive
                                                                             : Indicator::Negative;
}

Indicator ChampionDetailsUtils::GetCountersIndicator(const model::PlayerWithTeam& teamContext,
                                                     const rules::Champion& champion, const model::Team* ownTeam,
                                                     const model::Team* opponentTeam,
                                                     const rules::IAlgorithmSettings& settings) {
  // Comes before the player is read, so a direct call without an opponent returns Neutral even for
  // a context without a player.
  if (!opponentTeam) return Indicator::Neutral;
  proto::Role role = PlayerOf(teamContext).GetProficiencyRole();
  const auto* plays = champion.standardPlays.Find(role);
  if (!plays) return Indicator::Neutral;  // a player without a role proficiency, or one the champion never plays
  // Only the phase varies between the two lookups; side, role and mutation stay fixed, so the
  // verdict does not depend on the side the team plays. Plays of other phases are not consulted.
  auto defence = [&](proto::MetaPhase phase) {
    return settings
        .GetStandardPlayData(plays->At(phase), proto::SIDE_BLUE, role, phase, proto::PLAY_MUTATION_UNSPECIFIED, false)
        .defenseAspect;
  };
  proto::Aspect early = defence(proto::META_PHASE_EARLY);
  proto::Aspect late = defence(proto::META_PHASE_LATE);

  const model::Team& team = TeamOf(teamContext, ownTeam);
  // The own team faces the opponent, and any other team faces the own team. Without an own team
  // the opponent is used.
  const model::Team& facing = IsOwn(team, ownTeam) ? *opponentTeam : (ownTeam ? *ownTeam : *opponentTeam);
  const model::StatModMap* mods = facing.StatMods().get();
  float power = static_cast<float>(facing.TeamPower());
  float ratioA = ShareRatio(static_cast<float>(facing.GetTeamAspect(early, mods)), power);
  float ratioB = ShareRatio(static_cast<float>(facing.GetTeamAspect(late, mods)), power);
  // Both phases must agree: 1.5 and 1.3 give Positive, 0.6 and 0.7 give Negative, but 1.5 and 1.0
  // stay Neutral.
  if (ratioA > kUpper && ratioB > kUpper) return Indicator::Positive;
  if (ratioB < kLower && ratioA < kLower) return Indicator::Negative;
  return Indicator::Neutral;
}

Indicator ChampionDetailsUtils::GetProficiencyIndicator(const model::PlayerWithTeam& teamContext,
                                                        const rules::Champion& champion) {
  return PlayerOf(teamContext).IsProficientWithChampion(champion.id) ? Indicator::Positive : Indicator::Negative;
}

Indicator ChampionDetailsUtils::GetRoleIndicator(const model::PlayerWithTeam& teamContext,
                                                 const rules::Champion& champion) {
  const model::Player& player = PlayerOf(teamContext);
  // One proficient role among the preferred ones is enough. This asks for proficiency, whereas
  // IsPlayAvailability compares the current role, so a Positive here does not rule out NoRole
  // there.
  for (proto::Role role : champion.preferredRoles)
    if (player.IsProficientInRole(role)) return Indicator::Positive;
  return Indicator::Negative;
}

bool ChampionDetailsUtils::IsPlayAvailability(const rules::Champion& champion, int32_t playIndex,
                                              const model::Player& player, std::vector<Reason>& unavailableReasons) {
  // Callers may reuse one vector, so results of an earlier call must go first; the return value
  // depends on it being empty at the start.
  unavailableReasons.clear();
  // The checks do not stop at the first failure, so the alert can list every reason at once, three
  // at most.
  if (!player.IsProficientWithClass(champion.championClass)) unavailableReasons.push_back(Reason::NoClass);
  if (!player.IsProficientWithChampion(champion.id)) unavailableReasons.push_back(Reason::NoChampionProficiency);
  proto::Role current = player.GetCurrentRole();
  // Both entries are read whatever the index, so the champion needs at least two preferred roles.
  bool roleA = champion.preferredRoles[0] == current;
  bool roleB = champion.preferredRoles[1] == current;
  // For a player whose current role is the second preferred one, plays 2, 3 and 4 fit, while 0 and
  // 1 give NoRole. The index is not range-checked: anything below 0 is treated like 0, anything
  // above 4 like 4.
  bool roleFits = playIndex == 2 ? (roleA || roleB) : playIndex <= 1 ? roleA : roleB;
  if (!roleFits) unavailableReasons.push_back(Reason::NoRole);
  return unavailableReasons.empty();
}

// ---- champion extensions ----------------------------------------------------------------------------------------

std::vector<proto::Role> ChampionExtensions::GetProficiencyRoles(const rules::Champion* champion,
                                                                 const model::Team* team) {
  std::vector<proto::Role> roles;
  if (!champion || !team || !team->players) return roles;
  // Proficiencies store the champion as text, so the id is compared in its plain decimal form: "7"
  // matches id 7, "07" does not.
  const std::string id = std::to_string(static_cast<int>(champion->id));
  for (const auto& player : team->GetParticipatingPlayers()) {
    if (!player->proficiencies) continue;
    for (const auto& p : *player->proficiencies)
      if (p && p->type == "CHAMPION" && p->specifier == id) roles.push_back(player->GetCurrentRole());
  }
  return roles;
}

std::vector<proto::Side> ChampionExtensions::GetProficiencySides(const rules::Champion* champion,
                                                                 const model::Team* teamBlue,
                                                                 const model::Team* teamRed) {
  std::vector<proto::Side> sides;
  if (!GetProficiencyRoles(champion, teamBlue).empty()) sides.push_back(proto::SIDE_BLUE);
  if (!GetProficiencyRoles(champion, teamRed).empty()) sides.push_back(proto::SIDE_RED);
  return sides;
}

model::Ptr<rules::Champion> ChampionExtensions::Find(const rules::IAlgorithmSettings* settings, proto::ChampionId id) {
  if (!settings) return nullptr;
  // Scans in catalogue order and takes the first match.
  for (const rules::Champion& c : settings->AllChampions())
    if (c.id == id) return std::make_shared<rules::Champion>(c);
  return nullptr;
}

std::string ChampionExtensions::NameTerm(proto::ChampionId id) {
  return "Object/Champion/" + std::to_string(static_cast<int>(id)) + "/Name";
}

std::string ChampionExtensions::ClassIcon(proto::ChampionClass championClass) {
  // Capitals are forced here, so the key does not depend on the letter case of TextName.
  return "Champions/Class/Atlas[Ico_Class_" + StringExtensions::ToUpperInvariant(proto::TextName(championClass)) + "]";
}

// ---- champion details system ------------------------------------------------------------------------------------

void ChampionDetailsSystem::Describe(Fields& f) {
  // The methods below use the analytics and event handles without a null check, so they count on
  // them being filled.
  f.Required("_analyticsSystem", _analyticsSystem)("_currentOpponent", _currentOpponent)("_currentMatch",
                                                                                         _currentMatch);
  f.Required("_openPlayDetailsEvent", _openPlayDetailsEvent)
      .Required("_openAlertModalEvent", _openAlertModalEvent)
      .Required("_closeAlertModalEvent", _closeAlertModalEvent);
}

void ChampionDetailsSystem::OnChampionDetailsOpened(SourceScreen analyticsSource, const rules::Champion& champion) {
  AnalyticsSystem::DetailIdData id;
  id.championId = proto::TextName(champion.id);
  // The locals hold both records until Raise returns, because it is given raw pointers. Either
  // pointer may be null when no value is set.
  auto opponent = _currentOpponent.Value();
  auto match = _currentMatch.Value();
  _analyticsSystem->Raise<analytics::OnDetailsOpen>(DetailCategory::ChampionDetails, analyticsSource, id,
                                                    opponent.get(), match.get());
}

// Shared by the direct path and the alert's confirm button, so the analytics entry is raised only
// when the details really open; a cancelled alert raises none from here.
void ChampionDetailsSystem::ShowPlayDetails(int32_t playIndex, const std::string& playId,
                                            SourceScreen analyticsSource) {
  _openPlayDetailsEvent->Invoke(std::optional<int32_t>(playIndex));
  AnalyticsSystem::DetailIdData id;
  id.playId = playId;
  auto opponent = _currentOpponent.Value();
  auto match = _currentMatch.Value();
  _analyticsSystem->Raise<analytics::OnDetailsOpen>(DetailCategory::PlayDetails, analyticsSource, id, opponent.get(),
                                                    match.get());
}

model::LocaParams ChampionDetailsSystem::UnavailableParams(const rules::PlayData& play, const model::Player& player,
                                                           const rules::Champion& champion,
                                                           const std::vector<Reason>& reasons) {
  // A term without a translation is shown as the term itself, so the text never ends up blank for
  // that cause.
  auto translate = [](const std::string& term) { return Loca::Current().Translate(term).value_or(term); };
  model::LocaParams params;
  params["PLAYER_NAME"] = player.name.value_or("");
  params["PLAY_NAME"] = translate("Match/Play/" + proto::TextName(play.name) + "/Name");
  params["CLASS"] = translate("Object/ChampionClass/" + proto::TextName(champion.championClass) + "/Name");
  params["CHAMPION"] = champion.name.value_or("");
  // Names the role the play asks for, not the role the player has now.
  params["ROLE"] = translate("Object/PlayerRole/Long/" + proto::TextName(play.playmakerRole));
  // All three keys must exist even with fewer reasons, so that each has a value to replace its
  // placeholder.
  for (const char* key : {"REASON_1", "REASON_2", "REASON_3"}) params[key] = "";
  // Copied before the reasons are filled in, since each reason text is a template of its own. It
  // can use the names above, but a REASON key inside it resolves to the empty string.
  LocaParams fill;
  for (const auto& [name, value] : params) fill.push_back({name, value, false});
  for (size_t i = 0; i < reasons.size() && i < 3; ++i) {
    // The enumerator's name is the last part of the term, so renaming one changes the key that is
    // looked up. For NoClass and NoRole the loop fills REASON_1 and REASON_2 and leaves REASON_3
    // empty.
    std::string text = translate("Popup/ChampionDetails/Plays/Unavailable/" + std::string(EnumName(reasons[i])));
    params["REASON_" + std::to_string(i + 1)] = Loca::Current().ApplyParams(text, fill) + ". ";
  }
  return params;
}

void ChampionDetailsSystem::OpenPlayDetails(bool /*isPowerPlay*/, int32_t playIndex, const rules::PlayData& play,
                                            const model::Player& player, const rules::Champion& champion,
                                            SourceScreen analyticsSource) {
  std::vector<Reason> reasons;
  // When the play is within reach, no alert is built and the details open at once.
  if (ChampionDetailsUtils::IsPlayAvailability(champion, playIndex, player, reasons))
    return ShowPlayDetails(playIndex, play.id, analyticsSource);

  auto alert = std::make_shared<AlertModalData>();
  alert->title = model::MessageText::FromLocaKey("Popup/ChampionDetails/Plays/Unavailable/Title");
  alert->content = model::MessageText::FromLocaKey("Popup/ChampionDetails/Plays/Unavailable/Content");
  alert->contentParams = std::make_shared<model::LocaParams>(UnavailableParams(play, player, champion, reasons));
  AlertModalButton cancel;
  cancel.buttonText = model::MessageText::FromLocaKey("Nav/Button/Cancel");
  cancel.modalResponse =
      std::make_shared<AlertModalButton::CloseAlertModalResponse>(false, std::nullopt, _closeAlertModalEvent.get());
  AlertModalButton proceed;
  proceed.buttonText = model::MessageText::FromLocaKey("Nav/Button/Continue");
  // The handler takes the index, id and source along because the arguments of this call are only
  // borrowed and may be gone when the button is pressed.
  proceed.modalResponse = std::make_shared<OpenPlayDetailsConfirmHandler>(playIndex, play.id, analyticsSource,
                                                                          Handle<ChampionDetailsSystem>(this));
  alert->buttons = {std::move(cancel), std::move(proceed)};
  // Only raises the alert; the details stay closed unless the player continues.
  _openAlertModalEvent->Invoke(alert);
}

void ChampionDetailsSystem::OpenPlayDetailsConfirmHandler::OnButtonPressed() {
  ChampionDetailsSystem* system = _championDetailsSystem.get();
  // With the system gone there is no event left to invoke, so the press does nothing.
  if (!system) return;
  // The alert is told to close before the details are requested. Going to ShowPlayDetails directly
  // skips the availability check, which would otherwise raise the same alert again.
  system->_closeAlertModalEvent->Invoke();
  system->ShowPlayDetails(_playIndex, playId, _analyticsSource);
}

TOLVA_ASSET(ChampionDetailsSystem);
TOLVA_PAYLOAD_REGISTER_VARIABLES(ChampionDetailsIndicator);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Champion);
TOLVA_PAYLOAD_REGISTER_EVENTS(Champion);

}  // namespace tolva

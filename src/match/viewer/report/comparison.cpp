/*
 * Compares the blue and red player of one role after a match: who they are, their champions,
 * kills, deaths and assists, match tips and a graph of how their scaling differed play by play. A
 * change of the match output drives the painting, which looks up both players, their entities and
 * their end states, fills the cards and numbers, and then builds the graph. The two players found
 * while painting are kept, and the click handlers rely on them later, so a click before the first
 * painted output finds no player. Teams and picked champions are instead read afresh on each
 * click.
 */
#include "match/viewer/report/comparison.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "framework/loca.h"
#include "match/prep/selection/play_selection_utils.h"
#include "match/replay/core/entity_utils.h"

namespace tolva::match {

namespace {

namespace pm = proto::matchcalc;

// The result points into `log`, so it is valid only as long as that log is alive and unchanged.
// Null means the entity has no end state, which the callers accept.
const pm::PlayerState* EndStateOf(const pm::MatchLog& log, pm::EntityId entity) {
  for (const pm::PlayerState& p : log.players_at_end())
    if (p.entity_id() == entity) return &p;
  return nullptr;
}

// Takes the first active player whose current role matches, skipping null entries. A null team or
// an unfilled role gives null, so callers must check the result.
model::Ptr<model::Player> ActivePlayerOfRole(const model::Ptr<model::Team>& team, proto::Role role) {
  if (!team) return nullptr;
  for (const auto& p : team->ActivePlayers())
    if (p && p->GetCurrentRole() == role) return p;
  return nullptr;
}

// `field` is the getter to call on the state, which lets one function serve kills, deaths and
// assists. A missing state shows "-", so it can't be mistaken for a real 0.
void SetNumber(const Handle<Label>& label, const pm::PlayerState* state, int32_t (pm::PlayerState::*field)() const) {
  label->SetText(state ? std::to_string((state->*field)()) : "-");
}

}  // namespace

void PlayerComparisonWI::Describe(Fields& f) {
  f("_role", _role)("_algorithmSettings", _algorithmSettings);
  // Only the match output is followed here. Settings and metadata are read when something is
  // painted or clicked, so the metadata should be in place before the output changes.
  Follow(f, "_matchOutput", _matchOutput, &PlayerComparisonWI::OnMatchOutputChanged);
  f("_matchMetadata", _matchMetadata);
  f.Required("_playerBlueKills", _playerBlueKills).Required("_playerBlueDeaths", _playerBlueDeaths);
  f.Required("_playerBlueAssists", _playerBlueAssists).Required("_playerRedKills", _playerRedKills);
  f.Required("_playerRedDeaths", _playerRedDeaths).Required("_playerRedAssists", _playerRedAssists);
  f.Required("_roleIcon", _roleIcon).Required("_powerGraph", _powerGraph)("_matchTips", _matchTips);
  f.Required("_playerBlue", _playerBlue).Required("_playerRed", _playerRed);
  f.Required("_championBlue", _championBlue).Required("_championRed", _championRed);
  f.Required("_openPlayerModal", _openPlayerModal).Required("_openChampionDetailsEvent", _openChampionDetailsEvent);
  f.Required("_championDetailsSystem", _championDetailsSystem).Required("_contextSystem", _contextSystem);
  f("_analyticsSource", _analyticsSource);
  f.Op("OnBluePlayerClicked", &PlayerComparisonWI::OnBluePlayerClicked);
  f.Op("OnRedPlayerClicked", &PlayerComparisonWI::OnRedPlayerClicked);
  f.Op("OnBlueChampionClicked", &PlayerComparisonWI::OnBlueChampionClicked);
  f.Op("OnRedChampionClicked", &PlayerComparisonWI::OnRedChampionClicked);
}

// Any side other than blue yields the red team. Null metadata gives null.
model::Ptr<model::Team> PlayerComparisonWI::TeamOf(proto::Side side) const {
  auto metadata = _matchMetadata.Value();
  if (!metadata) return nullptr;
  return side == proto::SIDE_BLUE ? metadata->teamBlue : metadata->teamRed;
}

void PlayerComparisonWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  // Without an output nothing is repainted: the widgets and the kept players stay as they were.
  if (!output) return;
  const pm::MatchLog& matchLog = output->match();
  const std::string roleName = proto::TextName(_role);
  _roleIcon->Set("Champions/Role/Atlas[Ico_Position_" + roleName + "]");

  auto blueTeam = TeamOf(proto::SIDE_BLUE), redTeam = TeamOf(proto::SIDE_RED);
  // Kept in members because the click handlers use them after this method has returned. Either may
  // be null.
  _bluePlayer = ActivePlayerOfRole(blueTeam, _role);
  _redPlayer = ActivePlayerOfRole(redTeam, _role);
  pm::EntityId blueEntity = EntityUtils::GetEntityFromSideAndRole(proto::SIDE_BLUE, _role);
  pm::EntityId redEntity = EntityUtils::GetEntityFromSideAndRole(proto::SIDE_RED, _role);
  // Both pointers refer to data inside `output`, which the local variable holds until painting
  // ends. They must not be stored in members.
  const pm::PlayerState* blueEnd = EndStateOf(matchLog, blueEntity);
  const pm::PlayerState* redEnd = EndStateOf(matchLog, redEntity);

  const rules::IAlgorithmSettings* catalogue = _algorithmSettings.Value().get();
  auto paint = [&](const Handle<PlayerCardWI>& card, const Handle<ChampionWI>& championCard,
                   const model::Ptr<model::Player>& player, const model::Ptr<model::Team>& team, pm::EntityId entity,
                   const pm::PlayerState* end) {
    card->Set(player, team, false);
    auto champion =
        ChampionExtensions::Find(catalogue, PlaySelectionAspectsUtils::GetChampionId(entity, output->picks_and_bans()));
    // Stays null when the role has no player, while the champion card is still painted with the
    // pick.
    auto withTeam =
        player ? std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{player, team, false}) : nullptr;
    championCard->Set(champion, end, withTeam, false, true);
  };
  paint(_playerBlue, _championBlue, _bluePlayer, blueTeam, blueEntity, blueEnd);
  paint(_playerRed, _championRed, _redPlayer, redTeam, redEntity, redEnd);

  SetNumber(_playerBlueKills, blueEnd, &pm::PlayerState::kills);
  SetNumber(_playerBlueDeaths, blueEnd, &pm::PlayerState::deaths);
  SetNumber(_playerBlueAssists, blueEnd, &pm::PlayerState::assists);
  SetNumber(_playerRedKills, redEnd, &pm::PlayerState::kills);
  SetNumber(_playerRedDeaths, redEnd, &pm::PlayerState::deaths);
  SetNumber(_playerRedAssists, redEnd, &pm::PlayerState::assists);

  // Only the own player's tips; slots beyond them are hidden, so no tip of the previous report stays.
  const google::protobuf::RepeatedPtrField<pm::MatchTip>* tips = nullptr;
  // The first entry for this role on the blue side wins. With no match `tips` stays null, and the
  // list is filled all the same, so old tips go.
  for (const pm::PlayerMatchTips& t : matchLog.player_match_tips())
    if (t.role() == _role && t.side() == proto::SIDE_BLUE) {
      tips = &t.tips();
      break;
    }
  // If the term has no translation, the term itself is shown in place of the champion's name.
  const std::string championTerm =
      ChampionExtensions::NameTerm(PlaySelectionAspectsUtils::GetChampionId(blueEntity, output->picks_and_bans()));
  MatchTipListWI::Fill(_matchTips, tips, Loca::Current().Translate(championTerm).value_or(championTerm),
                       _bluePlayer ? _bluePlayer->name.value_or("") : "");

  DrawScaling(*output, blueEnd, redEnd);
}

void PlayerComparisonWI::DrawScaling(const pm::MatchOutput& output, const pm::PlayerState* blueEnd,
                                     const pm::PlayerState* redEnd) {
  GraphPoints blue, red;
  // The difference needs both players. If one end state is missing, both lists stay empty and the
  // graph is cleared below.
  if (blueEnd && redEnd)
    for (const pm::PhaseLog& phase : output.match().phases())
      for (const pm::PlayLog& play : phase.plays()) AddGraphPointsFromPlay(*blueEnd, *redEnd, blue, red, play);
  // Neither failure leaves the previous match's line behind.
  if (blue.size() != red.size()) {
    log::Error("power compare lists have not the same size");
    return _powerGraph->Clear();
  }
  // The sizes are equal at this point, so testing one list covers both.
  if (blue.empty()) {
    log::Error("Player data does not contain scaling information");
    return _powerGraph->Clear();
  }
  _powerGraph->Set(GraphUtils::Difference(blue, red), output.match(), false);
}

// Adds one point to both lists for a play that at least one of the two players joined, and none
// for other plays or those without success data. That keeps equal indexes on the same play. Say
// blue joins plays 1 and 2 and red joins 2 and 3: play 1 gives blue a real point and red a filler,
// play 2 two real points, play 3 the reverse of play 1, so both lists end with three. A player
// listed twice in a shared play would break this.
void PlayerComparisonWI::AddGraphPointsFromPlay(const pm::PlayerState& blueEnd, const pm::PlayerState& redEnd,
                                                GraphPoints& blue, GraphPoints& red, const pm::PlayLog& play) {
  if (!play.has_success_data()) return;
  for (const pm::PlayerState& p : play.success_data().players_at_start()) {
    if (p.entity_id() == blueEnd.entity_id())
      AddGraphPointsToPlayer(blue, red, redEnd, play, p);
    else if (p.entity_id() == redEnd.entity_id())
      AddGraphPointsToPlayer(red, blue, blueEnd, play, p);
  }
}

// `own` and `opponent` are swapped by the caller for red, so the same code serves both sides.
void PlayerComparisonWI::AddGraphPointsToPlayer(GraphPoints& own, GraphPoints& opponent,
                                                const pm::PlayerState& opponentEnd, const pm::PlayLog& play,
                                                const pm::PlayerState& start) {
  own.push_back({play.start_time(), start.scaling()});
  const auto& players = play.success_data().players_at_start();
  bool opponentPlays = std::any_of(players.begin(), players.end(),
                                   [&](const pm::PlayerState& p) { return p.entity_id() == opponentEnd.entity_id(); });
  // Fills the gap only when the opponent is absent from this play. If present, the opponent gets a
  // point from their own pass of the caller's loop, and a filler too would count the play twice.
  if (!opponentPlays) opponent.push_back(GraphUtils::GetLastPointOrZero(opponent, play.start_time()));
}

// The team is current but the player dates from the last painting, so the two can hold different
// objects for the same person. A missing team, player list or player is logged and opens nothing.
void PlayerComparisonWI::OpenPlayer(proto::Side side) {
  auto team = TeamOf(side);
  if (!team || !team->players) return log::Error("Player Team is null for clicked player");
  const model::Ptr<model::Player>& player = side == proto::SIDE_BLUE ? _bluePlayer : _redPlayer;
  if (!player) return log::Error("Player is null for clicked player");
  OpenPlayerDetailsArgs args;
  args.data = OpenPlayerDetailsUtils::GetOtherPlayersFromTeam(team, true, true);
  // By id: a game state applied since the comparison was painted replaces the team's player objects.
  args.currentDataIndex = player_pages::IndexOfPlayer(args.data, player->playerId);
  args.source = PlayerScoutedSource::MatchEndSummaryPlayerComparison;
  _openPlayerModal->Invoke(std::move(args));
}

// Looks up the pick by side and role in the current output, so it works even when no player was
// found for that role.
model::Ptr<rules::Champion> PlayerComparisonWI::GetPickedChampion(proto::Side side) {
  auto output = _matchOutput.Value();
  if (!output) return nullptr;
  pm::EntityId entity = EntityUtils::GetEntityFromSideAndRole(side, _role);
  return ChampionExtensions::Find(_algorithmSettings.Value().get(),
                                  PlaySelectionAspectsUtils::GetChampionId(entity, output->picks_and_bans()));
}

void PlayerComparisonWI::OpenChampion(proto::Side side) {
  auto champion = GetPickedChampion(side);
  if (!champion) return;
  // The context is switched before the event is raised, so handlers of the event run with the
  // clicked side's player and team already set. The player passed may be null, since only the
  // champion is checked.
  _contextSystem->ReplacePlayerTeam(side == proto::SIDE_BLUE ? _bluePlayer : _redPlayer, TeamOf(side), false);
  _openChampionDetailsEvent->Invoke(champion);
  _championDetailsSystem->OnChampionDetailsOpened(_analyticsSource, *champion);
}

TOLVA_COMPONENT(PlayerComparisonWI);

}  // namespace tolva::match

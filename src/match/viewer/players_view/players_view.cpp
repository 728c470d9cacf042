/*
 * Draws the rows, role headers and side panels from the match output, the metadata and live
 * variables, all around one shared selection. A tap writes an entity id into a global variable;
 * the root view, the headers and the rows listen to it, while the info panels just read it and are
 * switched and repainted by the root. The side in the id picks the team and the role picks the
 * player, and phase and play numbers pass through range checks that answer null for a number
 * outside the output. Fixed data is resolved first and subscriptions repaint the rest, so handlers
 * rely on what setup stored. A separate small widget closes the view when the map hides.
 */
#include "match/viewer/players_view/players_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "match/prep/selection/play_selection_widgets.h"
#include "match/prep/selection/selection_common.h"
#include "match/replay/core/entity_utils.h"
#include "model/string_enums.h"
#include "services/analytics/analytics_scouting.h"

namespace tolva::match {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;
using selection::Show;

namespace {

// The tint of a role icon while nobody is selected or the selected player has another role.
const Color kUntinted{1, 1, 1, 1};

/// The phase's record when the number lies inside the output's phases; none otherwise.
const mc::PhaseLog* PhaseAt(const MatchOutputPtr& output, std::optional<int32_t> phaseNr) {
  // With three phases, 0 to 2 pass while -1 and 3 give null. The result points into the output's
  // own data, so it must not be used once that output is gone.
  if (!output || !phaseNr || *phaseNr < 0 || *phaseNr >= output->match().phases_size()) return nullptr;
  return &output->match().phases(*phaseNr);
}

// Accepts a null phase, so that it can be chained straight onto PhaseAt and the caller tests one
// result. The play number is checked against the bounds in the same way as the phase number there.
const mc::PlayLog* PlayAt(const mc::PhaseLog* phase, std::optional<int32_t> playNr) {
  if (!phase || !playNr || *playNr < 0 || *playNr >= phase->plays_size()) return nullptr;
  return &phase->plays(*playNr);
}

// Does no range check of its own. Both callers arrive here only after PhaseAt has accepted the
// phase number, and a new caller should keep to that order.
proto::MetaPhase MetaPhaseOf(int phaseNr) {
  return model::MatchPhase::ToMetaPhase(model::MatchPhase::FromOrderIndex(phaseNr));
}

/// The team of a side in the metadata: Blue's for Blue, Red's for any other side.
model::Ptr<model::Team> TeamOf(const model::Ptr<model::MatchMetadata>& match, proto::Side side) {
  if (!match) return nullptr;
  return side == proto::SIDE_BLUE ? match->teamBlue : match->teamRed;
}

/// The first participating player of the team whose current role is the role.
model::Ptr<model::Player> PlayerOf(const model::Ptr<model::Team>& team, proto::Role role) {
  if (!team || !team->players) return nullptr;
  // Only participating players are looked at, and by their current role, so a squad member outside
  // that list is never returned. Null entries are skipped.
  for (const auto& p : team->GetParticipatingPlayers())
    if (p && p->GetCurrentRole() == role) return p;
  return nullptr;
}

/// Gold for a player proficient with the champion, silver for one proficient with its class; hidden otherwise.
void SetProficiencyBorder(const Handle<TolvaGradient>& border, const model::Player& player,
                          const rules::Champion& champion) {
  TolvaGradient* g = border.get();
  if (!g) return;
  // Champion proficiency outranks class proficiency: a player with both gets gold, and the class
  // is not asked about.
  bool gold = player.IsProficientWithChampion(static_cast<int32_t>(champion.id));
  bool silver = !gold && player.IsProficientWithClass(champion.championClass);
  // The style is touched only when the border will be seen. A hidden border keeps its last style,
  // which is harmless because the next showing sets the style before activating it.
  if (gold || silver) g->ChangeStyle(gold ? GradientStyles::ChampionBorderGold : GradientStyles::ChampionBorderSilver);
  g->object().SetActive(gold || silver);
}

// A label that is not there is skipped silently, so callers can write without testing the handle
// first.
void Write(const Handle<Label>& label, std::string text) {
  if (Label* l = label.get()) l->SetText(std::move(text));
}

// No value leaves the bar at its last amount, whereas NaN empties it. The two cases differ on
// purpose in effect: an absent reading changes nothing on screen, an unusable one shows zero.
void Fill(const Handle<Image>& image, std::optional<float> value) {
  if (Image* i = image.get(); i && value) i->SetFillAmount(std::isnan(*value) ? 0.f : *value);
}

// A variable without a value becomes empty text, so it cannot be mistaken for a real 0.
std::string IntText(std::optional<int32_t> v) { return v ? std::to_string(*v) : std::string(); }

/// The level of the side's tactic in the meta phase when its tactic boosts `aspect`; 0 otherwise, also when the
/// side has no tactic entry or the catalogue no such tactic.
float TacticLevelFor(const AlgorithmSettingsPtr& settings, const mc::MatchOutput& output, proto::Side side,
                     proto::MetaPhase meta, proto::Aspect aspect) {
  const mc::TacticPhaseTeamInfo* tactic = Utils::GetTacticInfo(output, side, meta);
  // Missing settings count like a missing tactic: the result is 0, which SetPlayData treats as no
  // boost.
  if (!tactic || !settings) return 0;
  try {
    // The lookup throws for an id the catalogue does not hold, and the handler below turns that
    // into level 0. A level 3 tactic therefore gives 3 for the aspect it boosts and 0 for every
    // other aspect.
    return settings->GetTacticConfig(tactic->id()).boostAspect == aspect ? static_cast<float>(tactic->level()) : 0.f;
  } catch (const rules::CatalogueKeyError&) {
    return 0;
  }
}

}  // namespace

// ---- the selection
// ----------------------------------------------------------------------------------------------------

void MatchPlayersViewSystem::Describe(Fields& f) { f("_currentSelectedEntity", _currentSelectedEntity); }

// Passing no value is how the callers here clear the selection. Since an unchanged value notifies
// too, they test for a selection before clearing it.
void MatchPlayersViewSystem::SetCurrentSelectedEntity(std::optional<int32_t> entity) {
  _currentSelectedEntity->Set(entity);
}

// Folds the two forms of "none", no value and the unspecified id, into one empty result. Readers
// should come through here rather than test the raw variable, or a stored 0 would pass for a
// player.
std::optional<mc::EntityId> MatchPlayersViewSystem::Selected(IntReference& selection) {
  std::optional<int32_t> v = selection.Value();
  if (!v || *v == mc::ENTITY_ID_UNSPECIFIED) return std::nullopt;
  return static_cast<mc::EntityId>(*v);
}

// ---- the view
// -----------------------------------------------------------------------------------------------------------

void PlayersViewWI::Describe(Fields& f) {
  f.Required("_playersViewSystem", _playersViewSystem)("_currentSelectedEntity", _currentSelectedEntity);
  f.Required("_bluePlayerInfo", _bluePlayerInfo).Required("_redPlayerInfo", _redPlayerInfo);
  f.Op("OnClickAnywhere", &PlayersViewWI::OnClickAnywhere);
}

void PlayersViewWI::Setup() {
  // The selection is a global variable that outlives the match scene: each match starts without one. The rows
  // below enable after this root, so they read the cleared value.
  if (MatchPlayersViewSystem::Selected(_currentSelectedEntity)) _playersViewSystem->SetCurrentSelectedEntity({});
  // Subscribing after the clearing above means that this view's own handler is not run by it.
  Subscribe(_currentSelectedEntity, &PlayersViewWI::OnEntitySelected);
}

// The test keeps a tap on the background from notifying every listener when there is nothing to
// clear.
void PlayersViewWI::OnClickAnywhere() {
  if (MatchPlayersViewSystem::Selected(_currentSelectedEntity)) _playersViewSystem->SetCurrentSelectedEntity({});
}

// Runs for each change of the selection, also from one player to another of the same side. In that
// case the same panel is shown again, and Switch moves it to the new player's role.
void PlayersViewWI::OnEntitySelected() {
  std::optional<mc::EntityId> selected = MatchPlayersViewSystem::Selected(_currentSelectedEntity);
  if (!selected)
    HidePlayerInfo();
  else if (EntityUtils::GetSideFromEntityId(*selected) == proto::SIDE_BLUE)
    ShowBluePlayerInfo();
  else
    ShowRedPlayerInfo();
}

// Deactivating a panel also empties its subscriptions, so a hidden panel does no work while the
// match runs. Showing it again has to subscribe afresh, which Switch does.
void PlayersViewWI::HidePlayerInfo() {
  _bluePlayerInfo->object().SetActive(false);
  _redPlayerInfo->object().SetActive(false);
}

void PlayersViewWI::ShowBluePlayerInfo() { Switch(_bluePlayerInfo, _redPlayerInfo); }
void PlayersViewWI::ShowRedPlayerInfo() { Switch(_redPlayerInfo, _bluePlayerInfo); }

void PlayersViewWI::Switch(const Handle<PlayersViewPlayerInfoWI>& shown,
                           const Handle<PlayersViewPlayerInfoWI>& hidden) {
  // This runs inside the selection's notification. The panels never listen to the selection itself (they read it),
  // so hiding one and re-subscribing the other leave the selection's listener list as it is, and every row and
  // header after this view in that list still hears the change.
  hidden->object().SetActive(false);
  // When the new player is on the same side this panel is already active, so activation alone
  // would not refresh it. The two calls that follow are what move it to the new player.
  shown->object().SetActive(true);
  // Must come before ReassignSubscriptions. It writes the power computed from the player's model,
  // and the paint at the end of the other call writes the live role variable over it. In reverse
  // order the model's number would stay until the variable next changed.
  shown->SetStaticData();
  shown->ReassignSubscriptions();
}

// ---- role headers ---------------------------------------------------------------------------------------------------

void PlayersViewRoleWI::Describe(Fields& f) {
  f("_role", _role)("_currentSelectedEntity", _currentSelectedEntity);
  f.Required("_roleIcon", _roleIcon).Required("_darkOverlay", _darkOverlay);
  f.Required("_blueBar", _blueBar).Required("_redBar", _redBar)("_redColor", _redColor)("_blueColor", _blueColor);
}

void PlayersViewRoleWI::Setup() {
  // The role of a header does not change while it lives, so its sprite is set once here; the
  // handler alters only tint, overlay and bars.
  _roleIcon->Set(selection::RoleSprite(_role));
  Subscribe(_currentSelectedEntity, &PlayersViewRoleWI::OnEntitySelected);
}

void PlayersViewRoleWI::OnEntitySelected() {
  std::optional<mc::EntityId> selected = MatchPlayersViewSystem::Selected(_currentSelectedEntity);
  // No selection is a state of its own: without this branch each header would count as "another
  // role" and go dark.
  if (!selected) {
    _roleIcon->SetColor(kUntinted);
    Show(_darkOverlay, false);
    Show(_blueBar, false);
    Show(_redBar, false);
    return;
  }
  proto::Side side = EntityUtils::GetSideFromEntityId(*selected);
  bool sameRole = EntityUtils::GetRoleFromEntityId(*selected) == _role;
  // With Blue's mid player selected, the mid header takes the blue tint and the blue bar, and the
  // other headers stay untinted under the dark overlay.
  _roleIcon->SetColor(sameRole ? (side == proto::SIDE_BLUE ? _blueColor : _redColor) : kUntinted);
  Show(_darkOverlay, !sameRole);
  Show(_blueBar, sameRole && side == proto::SIDE_BLUE);
  Show(_redBar, sameRole && side == proto::SIDE_RED);
}

// ---- player rows ----------------------------------------------------------------------------------------------------

void PlayersViewPlayerWI::Describe(Fields& f) {
  f.Required("_playersViewSystem", _playersViewSystem)("_analyticsSystem", _analyticsSystem);
  f("_entity", _entity)("_algorithmSettings", _algorithmSettings);
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata);
  f("_currentPlayNumber", _currentPlayNumber)("_currentPhaseNumber", _currentPhaseNumber);
  f("_currentSelectedEntity", _currentSelectedEntity)("_health", _health);
  f("_whiteProgress", _whiteProgress)("_colorProgress", _colorProgress);
  f("_powerBoostFlash", _powerBoostFlash)("_hydraBuff", _hydraBuff);
  f.Required("_championImage", _championImage).Required("_aspectImage", _aspectImage);
  f.Required("_playerPortrait", _playerPortrait).Required("_championImageBorder", _championImageBorder);
  f.Required("_playerNameText", _playerNameText).Required("_playText", _playText);
  f.Required("_checkFailText", _checkFailText).Required("_championImageHydraBuff", _championImageHydraBuff);
  f.Required("_powerplayIndicator", _powerplayIndicator).Required("_darkOverlay", _darkOverlay);
  f.Required("_deathOverlay", _deathOverlay).Required("_checkFailedGO", _checkFailedGO);
  f.Required("_whitePowerbar", _whitePowerbar).Required("_coloredPowerbar", _coloredPowerbar);
  f.Required("_flashBorder", _flashBorder)("_coloredBarColorAlive", _coloredBarColorAlive);
  f("_coloredBarColorDead", _coloredBarColorDead);
  f.Op("OnClick", &PlayersViewPlayerWI::OnClick);
}

void PlayersViewPlayerWI::Setup() {
  // Has to precede the subscriptions: the health and play handlers return early without _player,
  // and the phase handler needs _championId to look up a standard play.
  SetPlayer();
  Subscribe(_health, &PlayersViewPlayerWI::OnHealthChanged);
  Subscribe(_hydraBuff, &PlayersViewPlayerWI::OnHydraBuffChanged);
  Subscribe(_whiteProgress, &PlayersViewPlayerWI::OnWhiteProgressChanged);
  Subscribe(_colorProgress, &PlayersViewPlayerWI::OnColorProgressChanged);
  Subscribe(_currentSelectedEntity, &PlayersViewPlayerWI::OnEntitySelected);
  Subscribe(_currentPhaseNumber, &PlayersViewPlayerWI::OnPhaseNumberChanged);
  Subscribe(_powerBoostFlash, &PlayersViewPlayerWI::OnPowerBoostFlash);
  Subscribe(_currentPlayNumber, &PlayersViewPlayerWI::OnPlayChanged);
}

model::Ptr<model::Team> PlayersViewPlayerWI::GetTeam() {
  return TeamOf(_matchMetadata.Value(), EntityUtils::GetSideFromEntityId(_entity));
}

// Resolves the row's player, team branding and champion from the entity id and stores them for the
// handlers. It runs once in Setup, so those members do not follow a later change of the metadata
// or the output.
void PlayersViewPlayerWI::SetPlayer() {
  model::Ptr<model::Team> team = GetTeam();
  MatchOutputPtr output = _matchOutput.Value();
  // Stays unspecified without an output. The id is kept in a member because OnPhaseNumberChanged
  // needs it again for the fallback play.
  _championId = output ? Utils::GetChampionId(_entity, output->picks_and_bans()) : proto::CHAMPION_ID_UNSPECIFIED;
  ChampionRef champion = Utils::GetChampion(_algorithmSettings.Value(), _championId);
  _player = PlayerOf(team, EntityUtils::GetRoleFromEntityId(_entity));
  _branding = team ? team->branding : nullptr;
  if (champion) {
    _aspectImage->Set(selection::AspectSprite(champion->aspect));
    // The sprite's address is built from the champion's numeric id: an id of 12 gives
    // Champions/Small/Atlas[Img_Champ_12].
    _championImage->Set("Champions/Small/Atlas[Img_Champ_" + std::to_string(static_cast<int>(_championId)) + "]");
  }
  // Reads _player, _branding and _isAlive, so it can be called only after the first two are
  // assigned above.
  DrawPortrait();
  if (_player && champion)
    SetProficiencyBorder(_championImageBorder, *_player, *champion);
  else
    _championImageBorder->object().SetActive(false);
  Write(_playerNameText, _player ? _player->name.value_or("") : std::string());
}

void PlayersViewPlayerWI::DrawPortrait() {
  // The last argument follows the life state, which is why OnHealthChanged calls this again
  // whenever that state flips. A player without a picture leaves the portrait untouched.
  if (_player && _player->profilePicture) _playerPortrait->Set(_player->profilePicture, _branding, false, !_isAlive);
}

void PlayersViewPlayerWI::OnClick() {
  std::optional<mc::EntityId> selected = MatchPlayersViewSystem::Selected(_currentSelectedEntity);
  // An empty selection never equals an entity id, so the first tap on a row selects it and a
  // second tap on the same row clears it.
  if (selected == _entity)
    _playersViewSystem->SetCurrentSelectedEntity({});
  else
    _playersViewSystem->SetCurrentSelectedEntity(static_cast<int32_t>(_entity));
  auto match = _matchMetadata.Value();
  // Guards only the report; the selection has already changed by now. The phase check also proves
  // that the phase number has a value, which the next statement dereferences.
  if (!_player || !match || !_analyticsSystem || !PhaseAt(_matchOutput.Value(), _currentPhaseNumber.Value())) return;
  ScoutingAnalytics::OnMatchPlayerListClicked(*_analyticsSystem, *_currentPhaseNumber.Value(), match->matchId,
                                              GetTeam().get(), *_player);
}

void PlayersViewPlayerWI::OnHealthChanged() {
  std::optional<float> health = _health.Value();
  // Without a health value the row keeps its last life state instead of being drawn as dead.
  if (!_player || !health) return;
  bool alive = *health > 0;
  // Health may change often while the life state seldom does, so portrait, champion image and bar
  // colour are redrawn on a flip alone. Going from 0.4 to 0.2 skips this block; going from 0.2 to
  // 0 enters it, and a rise above 0 enters it again.
  if (alive != _isAlive) {
    _isAlive = alive;
    DrawPortrait();
    _championImage->SetIsGreyedOut(!alive);
    _coloredPowerbar->SetColor(alive ? _coloredBarColorAlive : _coloredBarColorDead);
  }
  // Stands outside the flip test so that the overlay is also set on the first reading. _isAlive
  // starts as true, so a first reading of a living player is no flip.
  Show(_deathOverlay, !_isAlive);
}

// No value counts as no buff, unlike the power bars, which keep their last state.
void PlayersViewPlayerWI::OnHydraBuffChanged() { Show(_championImageHydraBuff, _hydraBuff.Value().value_or(false)); }

void PlayersViewPlayerWI::OnWhiteProgressChanged() { Fill(_whitePowerbar, _whiteProgress.Value()); }

void PlayersViewPlayerWI::OnColorProgressChanged() { Fill(_coloredPowerbar, _colorProgress.Value()); }

void PlayersViewPlayerWI::OnPowerBoostFlash() {
  // The condition tests whether there is a value, not whether it is above zero. An alpha of 0 is
  // therefore applied, which is what lets the flash fade out completely.
  if (std::optional<float> alpha = _powerBoostFlash.Value()) _flashBorder->SetAlpha(*alpha);
}

void PlayersViewPlayerWI::OnEntitySelected() {
  std::optional<mc::EntityId> selected = MatchPlayersViewSystem::Selected(_currentSelectedEntity);
  // Darkens the rows that are not selected. With no selection the first operand is false and no
  // row is darkened.
  Show(_darkOverlay, selected && *selected != _entity);
}

void PlayersViewPlayerWI::OnPhaseNumberChanged() {
  // Held in a local for the whole method because phase and own point into it.
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<int32_t> phaseNr = _currentPhaseNumber.Value();
  const mc::PhaseLog* phase = PhaseAt(output, phaseNr);
  // A phase number outside the output leaves the previous phase's play name and indicator in
  // place.
  if (!phase) return;
  bool powerPlay = false;
  const mc::PlayLog* own = nullptr;
  // The loop gathers two different things: the indicator covers all plays this player makes in the
  // phase, the name comes from the first. If the player makes plays 2 and 5 and only 5 is a power
  // play, the indicator shows while the text names play 2. Hence there is no early exit at the
  // first match.
  for (const auto& play : phase->plays()) {
    if (play.playmaker() != _entity) continue;
    powerPlay = powerPlay || play.is_power_play();
    if (!own) own = &play;
  }
  Show(_powerplayIndicator, powerPlay);
  if (own) {
    _playText->SetTerm(selection::PlayNameTerm(own->name()));
    return;
  }
  // Reached when the player makes no play in this phase: the row then names the standard play for
  // the role, meta phase, side and champion.
  PlayDataRef standard =
      Utils::GetStandardPlay(_algorithmSettings.Value(), EntityUtils::GetRoleFromEntityId(_entity),
                             MetaPhaseOf(*phaseNr), EntityUtils::GetSideFromEntityId(_entity), _championId, false);
  if (standard) _playText->SetTerm(selection::PlayNameTerm(standard->name));
}

void PlayersViewPlayerWI::OnPlayChanged() {
  // Hidden before any test, so that each early return below leaves no failure from the previous
  // play on screen.
  Show(_checkFailedGO, false);
  std::optional<int32_t> phaseNr = _currentPhaseNumber.Value();
  if (!_currentPlayNumber.Value() || !_player || !phaseNr || *phaseNr == -1) return;
  const mc::PlayLog* play = PlayAt(PhaseAt(_matchOutput.Value(), phaseNr), _currentPlayNumber.Value());
  if (!play || !play->has_success_data()) return;
  for (const auto& p : play->success_data().dice_roll().participants()) {
    // Skips other participants and a participant of this row who passed both checks. The marker is
    // thus shown only for a failure of this very player.
    if (p.player() != _entity || !(p.condition_fail() || p.teamplay_fail())) continue;
    Show(_checkFailedGO, true);
    // A player who failed both checks shows the condition failure here.
    _checkFailText->SetTerm(p.condition_fail() ? "Match/FightUI/Outcome/Condition/Bad/Player"
                                               : "Match/FightUI/Outcome/Teamplay/Bad/Player");
    return;
  }
}

// ---- info panels ----------------------------------------------------------------------------------------------------

void PlayersViewPlayerInfoWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_matchOutput", _matchOutput);
  f("_matchMetadata", _matchMetadata)("_currentPhaseNumber", _currentPhaseNumber);
  f("_currentPlayNumber", _currentPlayNumber)("_currentEntity", _currentEntity);
  f.Required("_playerName", _playerName).Required("_playerPower", _playerPower);
  f.Required("_playerAspectPower", _playerAspectPower).Required("_playerKillDeathAssist", _playerKillDeathAssist);
  f.Required("_championName", _championName).Required("_championBoost", _championBoost);
  f.Required("_championInitiative", _championInitiative).Required("_powerGold", _powerGold);
  f.Required("_powerXP", _powerXP).Required("_playerPortrait", _playerPortrait);
  f.Required("_championImg", _championImg).Required("_powerspike", _powerspike);
  f.Required("_championImgBorder", _championImgBorder).Required("_championPowerplayIcon", _championPowerplayIcon);
  f.Required("_championPlayName", _championPlayName).Required("_championAspectWI", _championAspectWI);
  f.Required("_championChance", _championChance);
  f.Required("_powerWhiteBar", _powerWhiteBar).Required("_powerColorBar", _powerColorBar);
// Builds the field names by joining text, so that the prefix top gives _topPower, _topKills and so
// on up to _topColorPower. Five roles with eight variables each make forty fields. Changing a
// prefix or suffix here changes the names under which the fields are described.
#define TOLVA_ROLE_REFS_(prefix, r)                                                              \
  f("_" #prefix "Power", r.power)("_" #prefix "Kills", r.kills)("_" #prefix "Deaths", r.deaths); \
  f("_" #prefix "Assists", r.assists)("_" #prefix "XP", r.xp)("_" #prefix "Gold", r.gold);       \
  f("_" #prefix "WhitePower", r.whitePower)("_" #prefix "ColorPower", r.colorPower)
  TOLVA_ROLE_REFS_(top, _top);
  TOLVA_ROLE_REFS_(jng, _jng);
  TOLVA_ROLE_REFS_(mid, _mid);
  TOLVA_ROLE_REFS_(bot, _bot);
  TOLVA_ROLE_REFS_(sup, _sup);
#undef TOLVA_ROLE_REFS_
}

// Uses only the role of the selected id, not its side: the variables of a panel belong to one
// side, and the root view takes care to show the matching panel. The pointer refers to a member of
// this panel. It is null for no selection or a role outside the five.
PlayersViewPlayerInfoWI::RoleRefs* PlayersViewPlayerInfoWI::SelectedRole() {
  std::optional<mc::EntityId> selected = Selected();
  if (!selected) return nullptr;
  switch (EntityUtils::GetRoleFromEntityId(*selected)) {
    case proto::ROLE_TOP: return &_top;
    case proto::ROLE_JNG: return &_jng;
    case proto::ROLE_MID: return &_mid;
    case proto::ROLE_BOT: return &_bot;
    case proto::ROLE_SUP: return &_sup;
    default: return nullptr;
  }
}

// This and the seven accessors below look the role up on each call and store nothing, so a handler
// reads the variable of the player selected at that moment. A null result means there is no usable
// selection.
IntReference* PlayersViewPlayerInfoWI::PowerEvent() { return SelectedRole() ? &SelectedRole()->power : nullptr; }
IntReference* PlayersViewPlayerInfoWI::KillsEvent() { return SelectedRole() ? &SelectedRole()->kills : nullptr; }
IntReference* PlayersViewPlayerInfoWI::DeathsEvent() { return SelectedRole() ? &SelectedRole()->deaths : nullptr; }
IntReference* PlayersViewPlayerInfoWI::AssistsEvent() { return SelectedRole() ? &SelectedRole()->assists : nullptr; }
IntReference* PlayersViewPlayerInfoWI::XPEvent() { return SelectedRole() ? &SelectedRole()->xp : nullptr; }
IntReference* PlayersViewPlayerInfoWI::GoldEvent() { return SelectedRole() ? &SelectedRole()->gold : nullptr; }
FloatReference* PlayersViewPlayerInfoWI::WhitePowerEvent() {
  return SelectedRole() ? &SelectedRole()->whitePower : nullptr;
}
FloatReference* PlayersViewPlayerInfoWI::ColorPowerEvent() {
  return SelectedRole() ? &SelectedRole()->colorPower : nullptr;
}

void PlayersViewPlayerInfoWI::OnEntityChanged() {
  SetStaticData();
  ReassignSubscriptions();
}

std::optional<mc::PlaylistEntry> PlayersViewPlayerInfoWI::GetPlayListEntryForEntity(mc::EntityId entityId) {
  const mc::PhaseLog* phase = PhaseAt(_matchOutput.Value(), _currentPhaseNumber.Value());
  // The fallback of -1 stands for "no play yet": the loop below then runs zero times and PlayAt
  // refuses the number.
  int playNr = _currentPlayNumber.Value().value_or(-1);
  if (phase) {
    // Plays up to and including the running one are searched first. At play number 2 these are
    // plays 0, 1 and 2, and the earliest match wins: a player who made plays 0 and 2 still gets
    // the entry of play 0.
    for (int i = 0; i <= playNr && i < phase->plays_size(); ++i)
      if (phase->plays(i).playmaker() == entityId) return rules::PlayLogExtensions::ToPlaylistEntry(phase->plays(i));
    // Covers the players whose turn has not come by the running play: their entry is taken from
    // the list that play carried at its start.
    if (const mc::PlayLog* running = PlayAt(phase, playNr))
      for (const auto& entry : running->remaining_playlist_at_start())
        if (entry.playmaker() == entityId) return entry;
  }
  // Before the phase's first play (play number -1), or outside the match's phases, nobody has an entry; that is
  // no fault.
  if (phase && playNr >= 0)
    log::Error(fmt::format("GetPlayListEntry retuned null for {}", EntityUtils::Name(entityId)));
  return std::nullopt;
}

void PlayersViewPlayerInfoWI::SetStaticData() {
  std::optional<mc::EntityId> selected = Selected();
  if (!selected) return;
  proto::Side side = EntityUtils::GetSideFromEntityId(*selected);
  proto::Role role = EntityUtils::GetRoleFromEntityId(*selected);
  auto match = _matchMetadata.Value();
  model::Ptr<model::Team> own = TeamOf(match, side);
  // The opposing team is needed for the defensive power in the chance, not for anything painted in
  // this method.
  model::Ptr<model::Team> other = TeamOf(match, side == proto::SIDE_BLUE ? proto::SIDE_RED : proto::SIDE_BLUE);
  MatchOutputPtr output = _matchOutput.Value();
  model::Ptr<model::Player> player = PlayerOf(own, role);
  ChampionRef champion =
      output ? Utils::GetChampion(_algorithmSettings.Value(), *selected, output->picks_and_bans()) : ChampionRef();

  // A missing player or champion leaves an empty panel rather than another player's numbers.
  Write(_playerName, player ? player->name.value_or("") : std::string());
  if (player && player->profilePicture)
    _playerPortrait->Set(player->profilePicture, own ? own->branding : nullptr, false, false);
  const model::StatModMap* mods = own ? own->StatMods().get() : nullptr;
  Write(_playerPower, player ? std::to_string(player->GetPowerLevel(mods, true)) : std::string());
  Write(_playerAspectPower,
        player && champion ? std::to_string(player->GetAspectPower(champion->aspect, mods)) : std::string());
  if (player && champion)
    SetProficiencyBorder(_championImgBorder, *player, *champion);
  else
    _championImgBorder->object().SetActive(false);
  Write(_championName, champion && champion->name ? *champion->name : std::string());
  if (champion) {
    _championImg->Set(selection::ChampionMapSprite(champion->id));
    std::string spike = proto::TextName(champion->powerSpike);
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold. A text name of "Mid" would end the sprite's address in MID.
    std::transform(spike.begin(), spike.end(), spike.begin(), [](unsigned char c) { return std::toupper(c); });
    _powerspike->Set("ChampionSpikes/Img_Gen_Powerspike_" + spike);
  }

  // SetPlayData dereferences the champion without a test, so the play is not drawn when there is
  // none.
  if (!champion) return;
  std::optional<mc::PlaylistEntry> entry = GetPlayListEntryForEntity(*selected);
  if (!entry) return;
  SetPlayData(*entry, side, role, champion, own, other);
}

// Expects a champion and a match output. The caller ensures both: it returns early without a
// champion, and an entry can be found only in a phase of an existing output. That is also why the
// phase number has a real value here.
void PlayersViewPlayerInfoWI::SetPlayData(const mc::PlaylistEntry& entry, proto::Side side, proto::Role role,
                                          const ChampionRef& champion, const model::Ptr<model::Team>& own,
                                          const model::Ptr<model::Team>& other) {
  Show(_championPowerplayIcon, entry.is_power_play());
  _championPlayName->SetTerm(selection::PlayNameTerm(entry.name()));

  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  int phaseNr = _currentPhaseNumber.Value().value_or(-1);
  proto::MetaPhase meta = MetaPhaseOf(phaseNr);
  proto::Side otherSide = side == proto::SIDE_BLUE ? proto::SIDE_RED : proto::SIDE_BLUE;
  // Both sides' levels count only when their tactic boosts the selected champion's aspect: the defender's level
  // is tested against the attacker's aspect too.
  float ownLevel = TacticLevelFor(settings, *output, side, meta, champion->aspect);
  float otherLevel = TacticLevelFor(settings, *output, otherSide, meta, champion->aspect);

  // A level 10 tactic with a boosted play gives 35 and reads "+35%"; neither gives "0%". The 25
  // serves this text alone, since the power calculation below receives the boosted flag and the
  // tactic level separately.
  int boost = static_cast<int>(ownLevel) + (entry.is_boosted_play() ? 25 : 0);
  Write(_championBoost, boost > 0 ? fmt::format("+{}%", boost) : fmt::format("{}%", boost));

  mc::EntityId entity = Utils::EntityOf(side, role);
  // The power-play lookup answers for the phase after the number it is given.
  PlayDataRef play = entry.is_power_play()
                         ? Utils::GetPowerPlayData(settings, output, phaseNr - 1, entity)
                         : Utils::GetStandardOrWeakPlay(settings, role, meta, side, champion->id, entry.name());
  // Cleared before the test, so that a play missing from the data does not leave another player's
  // chance standing.
  Write(_championChance, "");
  if (!play) return;
  // Both powers are computed twice: here with the boosted flag and the tactic levels, and below
  // with false and 0 for the bare values. The aspect widget receives both pairs, while the chance
  // uses only the boosted one.
  float ownBoosted =
      Utils::GetOffensiveAspectPower(*play, side, own.get(), *champion, entry.is_boosted_play(), ownLevel);
  float otherBoosted = Utils::GetDefensiveAspectPower(*play, otherSide, other.get(), otherLevel);
  float ownPower = Utils::GetOffensiveAspectPower(*play, side, own.get(), *champion, false, 0);
  float otherPower = Utils::GetDefensiveAspectPower(*play, otherSide, other.get(), 0);
  // As the bars read it: both sides powerless is an even contest.
  const float total = ownBoosted + otherBoosted;
  // Powers of 30 against 10 read "75%". The test on the total avoids dividing zero by zero, and
  // the rounding goes to the nearest whole number, with halves away from zero, so 12.5 becomes 13.
  Write(_championChance, fmt::format("{}%", std::lround(100 * (total > 0 ? ownBoosted / total : 0.5f))));
  // Both calls take Blue's powers first and Red's second. For a Blue player that order is own,
  // other; for a Red player it is other, own, so the arguments must not be brought into line with
  // each other.
  if (side == proto::SIDE_BLUE)
    _championAspectWI->SetFromBluePerspective(ownPower, otherPower, ownBoosted, otherBoosted, champion->aspect,
                                              play->defenseAspect);
  else
    _championAspectWI->SetFromRedPerspective(otherPower, ownPower, otherBoosted, ownBoosted, champion->aspect,
                                             play->defenseAspect);
}

void PlayersViewPlayerInfoWI::ReassignSubscriptions() {
  // Comes first so that the variables of the previously selected role stop driving this panel, and
  // so that selecting the same player again does not subscribe twice.
  UnsubscribeFromSources();
  if (IntReference* r = PowerEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnPowerChanged);
  // Kills, deaths and assists share one handler because they form a single text, which has to be
  // rebuilt when any of them changes.
  if (IntReference* r = KillsEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnKillsDeathAssistChanged);
  if (IntReference* r = DeathsEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnKillsDeathAssistChanged);
  if (IntReference* r = AssistsEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnKillsDeathAssistChanged);
  if (IntReference* r = XPEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnXPChanged);
  if (IntReference* r = GoldEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnGoldChanged);
  if (FloatReference* r = WhitePowerEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnWhitePowerChanged);
  if (FloatReference* r = ColorPowerEvent()) Subscribe(*r, &PlayersViewPlayerInfoWI::OnColorPowerChanged);
  // The play number does not depend on the role, but the unsubscribing above dropped it too, so it
  // has to be added again each time.
  Subscribe(_currentPlayNumber, &PlayersViewPlayerInfoWI::OnPlayChanged);
  // Hiding the panel drops these again: disabling a widget empties its whole list.
  OnValueChanged();
}

void PlayersViewPlayerInfoWI::OnPowerChanged() {
  // Replaces the number that SetStaticData computed from the model. A role variable without a
  // value blanks the label.
  if (IntReference* r = PowerEvent()) Write(_playerPower, IntText(r->Value()));
}

void PlayersViewPlayerInfoWI::OnKillsDeathAssistChanged() {
  // One test is enough for the three dereferences below, because each accessor is null only when
  // SelectedRole is. A count without a value leaves its place empty, so kills 3 and assists 5
  // without deaths read "3 /  / 5".
  if (!SelectedRole()) return;
  Write(_playerKillDeathAssist, fmt::format("{} / {} / {}", IntText(KillsEvent()->Value()),
                                            IntText(DeathsEvent()->Value()), IntText(AssistsEvent()->Value())));
}

void PlayersViewPlayerInfoWI::OnXPChanged() {
  if (IntReference* r = XPEvent()) Write(_powerXP, IntText(r->Value()));
}

void PlayersViewPlayerInfoWI::OnGoldChanged() {
  if (IntReference* r = GoldEvent()) Write(_powerGold, IntText(r->Value()));
}

void PlayersViewPlayerInfoWI::OnWhitePowerChanged() {
  // No value keeps the last fill. The same holds for the coloured bar below.
  if (FloatReference* r = WhitePowerEvent()) Fill(_powerWhiteBar, r->Value());
}

void PlayersViewPlayerInfoWI::OnColorPowerChanged() {
  if (FloatReference* r = ColorPowerEvent()) Fill(_powerColorBar, r->Value());
}

void PlayersViewPlayerInfoWI::OnPlayChanged() {
  std::optional<mc::EntityId> selected = Selected();
  if (!selected) return;
  std::optional<mc::PlaylistEntry> entry = GetPlayListEntryForEntity(*selected);
  if (!entry) return;
  // The larger number is always the one subtracted from, so the difference is never negative and
  // the sign comes from the text. A play initiative of 50 with a total of 42 reads 42 followed by
  // 50-8, a total of 57 reads 57 followed by 50+7, and equal values show +0.
  int p = entry->play_initiative(), n = entry->total_initiative();
  Write(_championInitiative, n < p ? fmt::format("{} <size=10><color=#999999> {}-{}", n, p, p - n)
                                   : fmt::format("{} <size=10><color=#999999> {}+{}", n, p, n - p));
}

// ---- closing with the map
// -----------------------------------------------------------------------------------------------------------

/// Closes the players view when the map hides (the phase ends and the play choice comes), so that the next phase
/// begins with the map, not with a list opened a phase ago. Only the map's hiding closes it.
class PlayersViewClosingWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f.Required("_open", _open)("_showMap", _showMap); }

 protected:
  void Setup() override {
    // Takes the map's present state as the starting point, so that a map already showing at setup
    // is noticed when it hides for the first time.
    mapShown_ = _showMap.Value().value_or(false);
    Subscribe(_showMap, &PlayersViewClosingWI::OnMapShown);
  }

 private:
  void OnMapShown() {
    const bool shown = _showMap.Value().value_or(false);
    // Acts only on the change from shown to hidden. A repeated "hidden" does nothing, so a list
    // opened while the map is away stays open. Testing _open as well avoids setting a variable
    // that is already false.
    if (mapShown_ && !shown && _open->Value().value_or(false)) _open->Set(false);
    // Updated after the test above, which needs the previous state; assigned earlier, the change
    // could never be seen.
    mapShown_ = shown;
  }
  Handle<BoolGlobalVariable> _open;
  BoolReference _showMap;
  // The map's state at the last notification, with no value counted as hidden.
  bool mapShown_ = false;
};

TOLVA_ASSET(MatchPlayersViewSystem);
TOLVA_COMPONENT(PlayersViewWI);
TOLVA_COMPONENT(PlayersViewClosingWI);
TOLVA_COMPONENT(PlayersViewRoleWI);
TOLVA_COMPONENT(PlayersViewPlayerWI);
TOLVA_COMPONENT(PlayersViewPlayerInfoWI);

}  // namespace tolva::match

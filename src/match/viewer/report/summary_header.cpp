/*
 * Fills the header, bans, tips and most valuable player card of the match report from the match
 * output, and raises the events that open the details of what is clicked there. Entity ids tie the
 * parts together: they find a player's ban, pick and stats, and give the side and role. The blue
 * side fills the "own" texts, the red side the opponent's. Tip filling is static, so the phase
 * summaries share it. The card keeps the player, team and champion it last resolved, and its click
 * handlers work from those, not from the output.
 */
#include "match/viewer/report/summary_header.h"

#include <fmt/format.h>

#include <iterator>

#include "engine/core/log.h"
#include "framework/text_format.h"
#include "match/replay/core/entity_utils.h"
#include "model/string_enums.h"

namespace tolva::match {

namespace mc = proto::matchcalc;

namespace {

// Returns a pointer into `output`, so callers hold the output while they use it. The first entry
// of the entity counts; null when it has none.
const mc::PickAndBanResult* PickAndBanOf(const mc::MatchOutput& output, mc::EntityId entity) {
  for (const auto& e : output.picks_and_bans())
    if (e.entity() == entity) return &e;
  return nullptr;
}

}  // namespace

// ---- header ---------------------------------------------------------------------------------------------------------

void MatchSummaryHeaderWI::Describe(Fields& f) {
  f("_match", _match)("_matchOutput", _matchOutput);
  f.Required("_blueTeamEmblem", _blueTeamEmblem).Required("_redTeamEmblem", _redTeamEmblem);
  f.Required("_blueTeamTagText", _blueTeamTagText).Required("_redTeamTagText", _redTeamTagText);
  f.Required("_dragonsOwnText", _dragonsOwnText).Required("_dragonsOpponentText", _dragonsOpponentText);
  f.Required("_matchTypeLocalize", _matchTypeLocalize).Required("_phaseNameLocalize", _phaseNameLocalize);
  f.Required("_numKillsOwnText", _numKillsOwnText).Required("_numKillsOpponentText", _numKillsOpponentText);
  f.Required("_goldOwnText", _goldOwnText).Required("_goldOpponentText", _goldOpponentText);
  f.Required("_towersOwnText", _towersOwnText).Required("_towersOpponentText", _towersOpponentText);
  f.Required("_onlineStatusBlue", _onlineStatusBlue).Required("_onlineStatusRed", _onlineStatusRed);
  f("_matchTypeOriginalNaming", _matchTypeOriginalNaming)("_matchTypeTargetNaming", _matchTypeTargetNaming);
  f("_onlineColor", _onlineColor)("_offlineColor", _offlineColor)("_openTeamScoutingEvent", _openTeamScoutingEvent);
  f("_scoutBlue", _scoutBlue)("_scoutRed", _scoutRed);
  f.Op("OnClickScoutBlue", &MatchSummaryHeaderWI::OnClickScoutBlue);
  f.Op("OnClickScoutRed", &MatchSummaryHeaderWI::OnClickScoutRed);
}

void MatchSummaryHeaderWI::Setup() {
  // The listeners are counted once, at this point, so whoever handles the scouting event must have
  // registered before `Setup` for the buttons to show.
  const bool canScout = _openTeamScoutingEvent && _openTeamScoutingEvent->NumListeners() > 0;
  for (Handle<Object>* button : {&_scoutBlue, &_scoutRed})
    if (Object* o = button->get()) o->SetActive(canScout);
  Subscribe(_match, &MatchSummaryHeaderWI::MatchChanged);
  Subscribe(_matchOutput, &MatchSummaryHeaderWI::OnMatchOutputChanged);
}

void MatchSummaryHeaderWI::SetTeam(const model::Ptr<model::Team>& team, EmblemFromBrandingWI& emblem, Label& tag) {
  if (!team) return;
  emblem.Set(team->branding, false);
  tag.SetText(team->tag.value_or(""));
}

void MatchSummaryHeaderWI::MatchChanged() {
  auto match = _match.Value();
  if (!match) return;
  std::string converted;
  // The wire name is converted only when both naming schemes are set; with one missing it goes
  // into the term as it is.
  if (auto wire = model::MatchType::ToWire(match->GetMatchType())) {
    converted = *wire;
    if (_matchTypeOriginalNaming && _matchTypeTargetNaming)
      converted = NamingSchemeUtils::Convert(*wire, *_matchTypeOriginalNaming, *_matchTypeTargetNaming);
  }
  _matchTypeLocalize->SetTerm("Object/MatchType/" + converted);
  SetTeam(match->teamBlue, *_blueTeamEmblem, *_blueTeamTagText);
  SetTeam(match->teamRed, *_redTeamEmblem, *_redTeamTagText);
}

void MatchSummaryHeaderWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  if (!output) return;
  _onlineStatusBlue->SetColor(output->online_status().blue() ? _onlineColor : _offlineColor);
  _onlineStatusRed->SetColor(output->online_status().red() ? _onlineColor : _offlineColor);

  const mc::MatchLog& log = output->match();
  int64_t goldBlue = 0, goldRed = 0;
  int dragonsBlue = 0, dragonsRed = 0, towersBlue = 0, towersRed = 0, killsBlue = 0, killsRed = 0;
  for (const auto& t : log.teams_at_end()) {
    if (t.side() == proto::SIDE_BLUE) {
      goldBlue += t.gold(), dragonsBlue += t.dragons(), towersBlue += t.tower_kills();
    } else if (t.side() == proto::SIDE_RED) {
      goldRed += t.gold(), dragonsRed += t.dragons(), towersRed += t.tower_kills();
    }
  }
  // Kills come from the players, not from the team entries: five blue players with 3, 0, 4, 1 and
  // 2 kills give 10. A log can therefore have kills to show while its gold and towers are unknown.
  for (const auto& p : log.players_at_end()) {
    proto::Side side = EntityUtils::GetSideFromEntityId(p.entity_id());
    if (side == proto::SIDE_BLUE) killsBlue += p.kills();
    if (side == proto::SIDE_RED) killsRed += p.kills();
  }
  // Without team entries the sums are 0 only because nothing was added, so gold and towers show
  // "-" rather than a false zero.
  const bool noTeams = log.teams_at_end().empty();
  _goldOwnText->SetText(noTeams ? "-" : NumericExtensions::ToAbbreviatedString(goldBlue));
  _goldOpponentText->SetText(noTeams ? "-" : NumericExtensions::ToAbbreviatedString(goldRed));
  _towersOwnText->SetText(noTeams ? "-" : std::to_string(towersBlue));
  _towersOpponentText->SetText(noTeams ? "-" : std::to_string(towersRed));
  _numKillsOwnText->SetText(std::to_string(killsBlue));
  _numKillsOpponentText->SetText(std::to_string(killsRed));
  _dragonsOwnText->SetText(std::to_string(dragonsBlue));
  _dragonsOpponentText->SetText(std::to_string(dragonsRed));
  // A match without phases names none, rather than the phase of the report before.
  _phaseNameLocalize->SetTerm(log.phases().empty() ? "Match/Report/Header/NoPhase"
                                                   : "Object/Phase/" + proto::TextName(log.phases().rbegin()->name()));
}

void MatchSummaryHeaderWI::OnClickScoutBlue() {
  auto match = _match.Value();
  if (match && match->teamBlue && _openTeamScoutingEvent) _openTeamScoutingEvent->Invoke(match->teamBlue);
}

void MatchSummaryHeaderWI::OnClickScoutRed() {
  auto match = _match.Value();
  if (match && match->teamRed && _openTeamScoutingEvent) _openTeamScoutingEvent->Invoke(match->teamRed);
}

// ---- bans -----------------------------------------------------------------------------------------------------------

void MatchSummaryBansWI::Describe(Fields& f) {
  // Only the output is followed. The settings are read when it changes, so they have to be in
  // place by then for the banned champions to be found.
  Follow(f, "_matchOutput", _matchOutput, &MatchSummaryBansWI::OnMatchOutputChanged);
  f("_algorithmSettings", _algorithmSettings);
  f.Required("_blue1", _blue1).Required("_blue2", _blue2).Required("_blue3", _blue3);
  f.Required("_blue4", _blue4).Required("_blue5", _blue5);
  f.Required("_red1", _red1).Required("_red2", _red2).Required("_red3", _red3);
  f.Required("_red4", _red4).Required("_red5", _red5);
  f("_openChampionDetails", _openChampionDetails)("_requestedPlayer", _requestedPlayer);
  f.Op("OnBanClicked", &MatchSummaryBansWI::OnBanClicked);
}

namespace {
/// The player of each ban slot, in the slots' order.
constexpr mc::EntityId kBanEntities[] = {mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_BLUE_JNG, mc::ENTITY_ID_BLUE_MID,
                                         mc::ENTITY_ID_BLUE_BOT, mc::ENTITY_ID_BLUE_SUP, mc::ENTITY_ID_RED_TOP,
                                         mc::ENTITY_ID_RED_JNG,  mc::ENTITY_ID_RED_MID,  mc::ENTITY_ID_RED_BOT,
                                         mc::ENTITY_ID_RED_SUP};
}  // namespace

void MatchSummaryBansWI::OnMatchOutputChanged() {
  if (!_matchOutput.Value()) return;
  // The order must match `kBanEntities` position by position: index 6 is `_red2` here and
  // `ENTITY_ID_RED_JNG` there. Changing one list alone would show a ban in another player's place.
  Handle<ImageFromAddressableWI>* slots[] = {&_blue1, &_blue2, &_blue3, &_blue4, &_blue5,
                                             &_red1,  &_red2,  &_red3,  &_red4,  &_red5};
  for (size_t i = 0; i < std::size(slots); ++i) SetBannedChampion(**slots[i], kBanEntities[i]);
}

// `slot` comes in from outside the class, hence the range check: 0 to 9, in the order of
// `kBanEntities`. The ban is looked up again at the click, and an empty slot or an unknown
// champion makes the click do nothing.
void MatchSummaryBansWI::OnBanClicked(int32_t slot) {
  auto output = _matchOutput.Value();
  if (!output || slot < 0 || slot >= static_cast<int32_t>(std::size(kBanEntities)) || !_openChampionDetails) return;
  const mc::PickAndBanResult* entry = PickAndBanOf(*output, kBanEntities[slot]);
  auto champion =
      entry ? ChampionExtensions::Find(_algorithmSettings.Value().get(), entry->banned_champion()) : nullptr;
  if (!champion) return;
  // Cleared before the event goes out, so that listeners do not find the player of an earlier
  // request next to this champion.
  if (_requestedPlayer) _requestedPlayer->Set(nullptr);
  _openChampionDetails->Invoke(champion);
}

// Champion 12 gives `Champions/Small/Atlas[Img_Champ_12]`, with no padding of the id, unlike the
// wide picture on the most valuable player's card. A missing entry and a champion that is not
// found end in the same empty image.
void MatchSummaryBansWI::SetBannedChampion(ImageFromAddressableWI& widget, mc::EntityId entity) {
  auto output = _matchOutput.Value();
  const mc::PickAndBanResult* entry = output ? PickAndBanOf(*output, entity) : nullptr;
  auto champion =
      entry ? ChampionExtensions::Find(_algorithmSettings.Value().get(), entry->banned_champion()) : nullptr;
  // An empty slot rather than the ban of the report before.
  widget.Set(champion ? "Champions/Small/Atlas[Img_Champ_" + std::to_string(static_cast<int>(champion->id)) + "]" : "");
}

// ---- tips -----------------------------------------------------------------------------------------------------------

void MatchTipWI::Describe(Fields& f) {
  f.Required("_iconTip", _iconTip).Required("_textTip", _textTip).Required("_textTipParams", _textTipParams);
  f("_goodIcon", _goodIcon)("_badIcon", _badIcon)("_neutralIcon", _neutralIcon);
}

void MatchTipWI::Set(const mc::MatchTip& matchTip, const std::string& championName, const std::string& playerName) {
  switch (matchTip.icon()) {
    case mc::MATCH_TIP_ICON_GOOD: _iconTip->SetSprite(_goodIcon); break;
    case mc::MATCH_TIP_ICON_BAD: _iconTip->SetSprite(_badIcon); break;
    case mc::MATCH_TIP_ICON_NEUTRAL: _iconTip->SetSprite(_neutralIcon); break;
    default: break;
  }
  // The parameters go in before the key and `OnLocalize` runs last, so the text is put together
  // with both in place. The champion and player names are written after the tip's own parameters;
  // an empty name writes nothing and leaves what the tip supplies.
  for (const auto& p : matchTip.params()) _textTipParams->SetParameterValue(p.key(), p.value());
  if (!championName.empty()) _textTipParams->SetParameterValue("CHAMPION", championName);
  if (!playerName.empty()) _textTipParams->SetParameterValue("PLAYER", playerName);
  _textTip->SetTerm(matchTip.loca_key());
  _textTipParams->OnLocalize();
}

void MatchTipListWI::Describe(Fields& f) {
  Follow(f, "_matchOutput", _matchOutput, &MatchTipListWI::OnMatchOutputChanged);
  f("_matchTips", _matchTips)("_noTips", _noTips);
}

// Tip i belongs to slot i: five tips for three slots show the first three and log one error, while
// a single tip fills slot 0 and hides the others. A null `tips` counts as no tips and hides every
// slot. A null slot is passed over together with its tip.
void MatchTipListWI::Fill(const std::vector<Handle<MatchTipWI>>& slots,
                          const google::protobuf::RepeatedPtrField<mc::MatchTip>* tips, const std::string& championName,
                          const std::string& playerName) {
  const int count = tips ? tips->size() : 0;
  if (count > static_cast<int>(slots.size()))
    log::Error(fmt::format("A tip list has {} tips for {} slots; the rest are left out", count, slots.size()));
  for (size_t i = 0; i < slots.size(); ++i) {
    MatchTipWI* slot = slots[i].get();
    if (!slot) continue;
    const bool filled = static_cast<int>(i) < count;
    if (filled) slot->Set(tips->Get(static_cast<int>(i)), championName, playerName);
    slot->object().SetActive(filled);
  }
}

void MatchTipListWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  if (!output) return;
  const google::protobuf::RepeatedPtrField<mc::MatchTip>* tips = nullptr;
  for (const auto& t : output->match().team_match_tips())
    if (t.side() == proto::SIDE_BLUE) {
      tips = &t.tips();
      break;
    }
  Fill(_matchTips, tips);
  // The notice is optional. It shows both when the blue side has no tip list at all and when its
  // list is empty.
  if (Object* none = _noTips.get()) none->SetActive(!tips || tips->empty());
}

// ---- most valuable player -------------------------------------------------------------------------------------------

void MostValuablePlayerWI::Describe(Fields& f) {
  Follow(f, "_matchOutput", _matchOutput, &MostValuablePlayerWI::OnMatchOutputChanged);
  f("_matchMetaData", _matchMetaData)("_algorithmSettings", _algorithmSettings);
  f.Required("_kdaStatsText", _kdaStatsText).Required("_playerNameText", _playerNameText);
  f.Required("_playerChampionText", _playerChampionText);
  f.Required("_backgroundGradient", _backgroundGradient).Required("_buttonGradient", _buttonGradient);
  f.Required("_playerImage", _playerImage).Required("_championImage", _championImage);
  f.Required("_roleImage", _roleImage).Required("_openPlayerModal", _openPlayerModal);
  f("_requestedPlayer", _requestedPlayer)("_openChampionDetails", _openChampionDetails);
  f.Op("OnPlayerClicked", &MostValuablePlayerWI::OnPlayerClicked);
  f.Op("OnChampionClicked", &MostValuablePlayerWI::OnChampionClicked);
}

void MostValuablePlayerWI::OnMatchOutputChanged() {
  auto output = _matchOutput.Value();
  auto match = _matchMetaData.Value();
  auto settings = _algorithmSettings.Value();
  // Only the output is followed, so the meta data and the settings have to be in place when it
  // arrives; with one of them missing the card stays as it was.
  if (!output || !match || !settings) return;
  const mc::EntityId e = output->match().mvp();
  // The role picks the player out of the match's team further down, while the entity id itself
  // finds the stats and the pick in the output.
  const proto::Side side = EntityUtils::GetSideFromEntityId(e);
  const proto::Role role = EntityUtils::GetRoleFromEntityId(e);
  // An output that names nobody (cut short, or empty) shows an empty card, none of the report before.
  const bool named = side != proto::SIDE_UNSPECIFIED && role != proto::ROLE_UNSPECIFIED;
  _roleImage->Set(named ? "Champions/Role/Atlas[Ico_Position_" + proto::TextName(role) + "]" : "");
  if (side == proto::SIDE_RED)
    SetPlayerData(match->teamRed, role, GradientStyles::OpponentFade, GradientStyles::PrimaryOpponent);
  else
    SetPlayerData(named ? match->teamBlue : nullptr, role, GradientStyles::PlayerFade, GradientStyles::PrimaryUser);

  // What the report before showed goes, so that a match without these shows none of another's.
  _kdaStatsText->SetText("-");
  // Reset before the lookups because the returns below can leave early; a click on the champion
  // then does nothing instead of opening an earlier one.
  _champion = nullptr;
  _championImage->Set("");
  _playerChampionText->SetTerm("");
  for (const auto& p : output->match().players_at_end())
    if (p.entity_id() == e) {
      _kdaStatsText->SetText(fmt::format("{} / {} / {}", p.kills(), p.deaths(), p.assists()));
      break;
    }
  const mc::PickAndBanResult* pick = PickAndBanOf(*output, e);
  if (!pick) return;
  _champion = ChampionExtensions::Find(settings.get(), pick->picked_champion());
  if (!_champion) return;
  const int id = static_cast<int>(_champion->id);
  // The picture pads the id to three digits, the name term does not: champion 7 gives
  // `Img_ChampWide_007` but `Object/Champion/7/Name`.
  _championImage->Set(fmt::format("Champions/Wide/Img_ChampWide_{:03}", id));
  _playerChampionText->SetTerm("Object/Champion/" + std::to_string(id) + "/Name");
}

void MostValuablePlayerWI::SetPlayerData(const model::Ptr<model::Team>& team, proto::Role role, GradientStyles gradient,
                                         GradientStyles buttonGradient) {
  // Team and player are replaced together on each call, so the click handlers act on what the card
  // shows. The first active player whose current role matches is taken. The role comes from the
  // output and the players from the match, so the search may find nobody; the card then has a team
  // but no player, which `OnPlayerClicked` checks for.
  _playerTeam = team;
  _player = nullptr;
  if (team)
    for (const auto& p : team->ActivePlayers())
      if (p && p->GetCurrentRole() == role) {
        _player = p;
        break;
      }
  // No portrait or name of the player shown before when this team has nobody in the role.
  _playerImage->object().SetActive(_player != nullptr);
  if (_player) {
    if (_player->profilePicture) _playerImage->Set(_player->profilePicture, team->branding, false, false);
    _playerNameText->SetText(_player->name.value_or(""));
  } else {
    _playerNameText->SetText("");
  }
  // The gradients follow the side and not the player, so they change even when nobody was found.
  _backgroundGradient->ChangeGradient(gradient, false);
  _buttonGradient->ChangeGradient(buttonGradient, false);
}

void MostValuablePlayerWI::OnPlayerClicked() {
  if (!_playerTeam || !_player) return log::Error("Player Team is null for clicked player");
  OpenPlayerDetailsArgs args;
  args.data = OpenPlayerDetailsUtils::GetOtherPlayersFromTeam(_playerTeam, true, true);
  // The index is a position in `args.data`, so the list has to be filled first.
  args.currentDataIndex = OpenPlayerDetailsUtils::GetCurrentIndex(args.data, _player.get());
  args.source = PlayerScoutedSource::MatchEndSummaryMVP;
  _openPlayerModal->Invoke(args);
}

void MostValuablePlayerWI::OnChampionClicked() {
  if (!_champion || !_openChampionDetails) return;
  // Set before the event goes out, so that a listener reading it finds the player of this card.
  // Without a player it is set to null, which keeps one requested earlier from being taken along.
  if (_requestedPlayer)
    _requestedPlayer->Set(
        _player ? std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{_player, _playerTeam, false})
                : nullptr);
  _openChampionDetails->Invoke(_champion);
}

TOLVA_COMPONENT(MatchSummaryHeaderWI);
TOLVA_COMPONENT(MatchSummaryBansWI);
TOLVA_COMPONENT(MatchTipWI);
TOLVA_COMPONENT(MatchTipListWI);
TOLVA_COMPONENT(MostValuablePlayerWI);

}  // namespace tolva::match

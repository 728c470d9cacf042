/*
 * Fills the scouting modal and the small team panels from a team. Opening the modal pushes the
 * scouted team as opponent where needed, writes the heading and passes the team to the power, gear
 * power and players widgets; closing it undoes the push. The teamplay panel and the aspect plot
 * are not driven by the modal: each follows a reference of its own. Own and other teams are told
 * apart by team id, which picks the blue or the red side.
 */
#include "match/prep/scouting/scouting.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"

namespace tolva {

TOLVA_VIEW(PlayBonusFromTeam, SceneIntViewBase, TeamReference, "_team", r.GetPlayBonus());

namespace {
const char* kPowerSprite = "<sprite name=AttackPower> ";

/// The up vector turned about the view axis by `degrees` (positive turns counter-clockwise), as the radar's.
Vec2 Turned(float degrees) {
  // 0 degrees gives (0, 1), straight up, and 90 gives (-1, 0), to the left; a caller that wants to
  // go clockwise passes a negative angle.
  const float r = degrees * std::numbers::pi_v<float> / 180.f;
  return {-std::sin(r), std::cos(r)};
}

/// The players of the team's lineup by role; none without a roster.
std::vector<model::Ptr<model::Player>> Fielded(const model::Team& team) {
  return team.players ? team.GetParticipatingPlayers() : std::vector<model::Ptr<model::Player>>{};
}
// The players outside the lineup, asked for only when the team has a roster, as above.
std::vector<model::Ptr<model::Player>> Reserves(const model::Team& team) {
  return team.players ? team.GetReservePlayers() : std::vector<model::Ptr<model::Player>>{};
}
}  // namespace

// ---- team power ------------------------------------------------------------------------------------------------

void TeamPowerWI::Describe(Fields& f) { f("includeGearPower", includeGearPower).Required("_powerText", _powerText); }

void TeamPowerWI::Set(const model::Ptr<model::Team>& team) {
  if (!team) return;
  _powerText->SetText(kPowerSprite + std::to_string(includeGearPower ? team->TeamPower() : team->BaseTeamPower()));
}

void HeaderScoutedTeamWI::Write() {
  auto team = _team.Value();
  if (!team) return;
  // A missing coach name or tag becomes empty text while the parentheses stay, so a team without a
  // tag ends in "()".
  _text->SetText(team->coachName.value_or("") + " (" + team->tag.value_or("") + ")");
}

TOLVA_COMPONENT(HeaderScoutedTeamWI);

void TeamGearPowerWI::Describe(Fields& f) { f.Required("_gearPowerText", _gearPowerText); }

void TeamGearPowerWI::Set(const model::Ptr<model::Team>& team) {
  if (!team) return;
  // The gear's share is the difference of the two totals: 1250 with gear and 1100 without it show
  // 150.
  _gearPowerText->SetText(kPowerSprite + std::to_string(team->TeamPower() - team->BaseTeamPower()));
}

void TeamplayPanelWI::Describe(Fields& f) {
  f.Required("_teamStatDisplay", _teamStatDisplay);
  Follow(f, "_teamplayBonus", _teamplayBonus, &TeamplayPanelWI::Show);
  f.Required("_valueText", _valueText);
}

void TeamplayPanelWI::Show() {
  std::optional<int32_t> bonus = _teamplayBonus.Value();
  if (!bonus) return;
  _valueText->SetText(std::to_string(*bonus) + "%");
  // The label takes whole percents and the bar a fraction: a bonus of 15 reads "15%" and gives the
  // bar 0.15. The cast comes before the division, since dividing integers would turn 15 into 0.
  _teamStatDisplay->Set(static_cast<float>(*bonus) / 100.f, "Icons/Atlas[Ico_PlayerBonus]");
}

// ---- the players panel -----------------------------------------------------------------------------------------

void ScoutingPanelPlayersHandlingWI::Describe(Fields& f) {
  f("_teamId", _teamId)("_activePlayers", _activePlayers)("_reservePlayers", _reservePlayers);
  f("_blueTeamHeaders", _blueTeamHeaders)("_redTeamHeaders", _redTeamHeaders);
  f.Required("_redTeamName", _redTeamName).Required("_blueTeamName", _blueTeamName)("_noPlayers", _noPlayers);
}

void ScoutingPanelPlayersHandlingWI::AssignPlayers(const model::Ptr<model::Team>& team) {
  std::optional<int32_t> ownId = _teamId.Value();
  // Without a team or without a known own id the panel takes the red side.
  const bool own = team && ownId && *ownId == team->teamId;
  for (auto& h : _blueTeamHeaders)
    if (Object* o = h.get()) o->SetActive(own);
  for (auto& h : _redTeamHeaders)
    if (Object* o = h.get()) o->SetActive(!own);
  (own ? _blueTeamName : _redTeamName)->SetText(team ? team->name.value_or("") : "");

  // A team fielding fewer players than there are cards, or none at all, shows the rest empty; more players
  // than cards show as far as the cards go.
  std::vector<model::Ptr<model::Player>> fielded = team ? Fielded(*team) : std::vector<model::Ptr<model::Player>>{};
  std::vector<model::Ptr<model::Player>> reserves = team ? Reserves(*team) : std::vector<model::Ptr<model::Player>>{};
  // Each card is written on every call, with null past the last player, so that nobody from a team
  // shown earlier stays: three fielded players on five cards clear the last two.
  for (size_t i = 0; i < _activePlayers.size(); ++i)
    if (PlayerCardWI* card = _activePlayers[i].get()) card->Set(i < fielded.size() ? fielded[i] : nullptr, team, false);
  for (size_t i = 0; i < _reservePlayers.size(); ++i)
    if (PlayerCardWI* card = _reservePlayers[i].get())
      card->Set(i < reserves.size() ? reserves[i] : nullptr, team, false);
  // Only the lineup counts here: a team with reserves but nobody fielded still shows `_noPlayers`.
  if (Object* none = _noPlayers.get()) none->SetActive(fielded.empty());
}

// ---- the aspect plot -------------------------------------------------------------------------------------------

void ScoutingAspectPlotWI::Describe(Fields& f) {
  Follow(f, "_team", _team, &ScoutingAspectPlotWI::Rebuild);
  f("_ownTeamId", _ownTeamId).Required("_aspectsPlot", _aspectsPlot)("aspectsWIs", aspectsWIs);
  f("plotPosModifier", plotPosModifier)("angle", angle)("angleOffset", angleOffset)("plotingSize", plotingSize);
  f("blueTeamMaterial", blueTeamMaterial)("redTeamMaterial", redTeamMaterial);
}

void ScoutingAspectPlotWI::Rebuild() {
  model::Ptr<model::Team> team = _team.Value();
  // Reset first, so that a team without aspects is plotted with -1 and not with the maximum of the
  // team before it.
  maxCalculatedValue = -1;
  // No result becomes an empty list, which the label loop and the mesh take without a further
  // check.
  _scoutedTeamAspects = AspectUtils::CalculateTeamAspects(team.get()).value_or(AspectAxes{});
  if (!_scoutedTeamAspects.empty()) {
    std::vector<int32_t> values;
    for (const auto& a : _scoutedTeamAspects) values.push_back(a.amount);
    maxCalculatedValue = AspectUtils::GetMaxAspectValue(values);
  }
  std::optional<int32_t> ownId = _ownTeamId.Value();
  const bool own = team && ownId && *ownId == team->teamId;
  // There are no more labels than axes in content; a shorter list of either leaves the rest alone.
  for (size_t i = 0; i < aspectsWIs.size() && i < _scoutedTeamAspects.size(); ++i) {
    AspectWI* label = aspectsWIs[i].get();
    if (!label) continue;
    // The angle is negated so that the labels run clockwise from the top. With the default values
    // they sit at a distance of 1.2 * 100 = 120: label 0 at (0, 120), label 1 after 72 degrees at
    // about (114, 37).
    Vec2 pos = Turned(-angleOffset - angle * static_cast<float>(i)) * (plotPosModifier * plotingSize);
    label->SetData(pos, _scoutedTeamAspects[i], false, own);
  }
  _aspectsPlot->SetMaterial(own ? blueTeamMaterial : redTeamMaterial);
  // The mesh gets the same angle, offset and size as the labels above; changing one side alone
  // would move the corners away from their labels.
  _aspectsPlot->UpdateMesh(&_scoutedTeamAspects, angle, plotingSize, angleOffset, maxCalculatedValue);
  _aspectsPlot->RecalculateMesh();
}

// ---- the modal -------------------------------------------------------------------------------------------------

void ScoutingModalWI::Describe(Fields& f) {
  Follow(f, "_currentScoutingOpponent", _currentScoutingOpponent, &ScoutingModalWI::Fill);
  f("_ownTeam", _ownTeam);
  f.Required("_contextSystem", _contextSystem).Required("_teamPowerWI", _teamPowerWI);
  f.Required("_teamGearPowerWI", _teamGearPowerWI).Required("_scoutingPanelWI", _scoutingPanelWI);
  f.Required("_headerScoutedTeamWI", _headerScoutedTeamWI);
  f.Op("Opened", &ScoutingModalWI::Opened).Op("Closed", &ScoutingModalWI::Closed);
}

void ScoutingModalWI::Opened() {
  // A second opening without a close in between would push the opponent again, while `Closed` pops
  // once.
  if (open_) return;
  open_ = true;
  model::Ptr<model::Team> scouted = _currentScoutingOpponent.Value();
  model::Ptr<model::Team> own = _ownTeam.Value();
  // The choice is kept in `popOpponent` because either reference may have changed by the time the
  // modal closes. With no own team known, the scouted team counts as another team and is pushed.
  popOpponent = scouted && !(own && own->teamId == scouted->teamId);
  if (popOpponent) _contextSystem->PushOpponentTeam(scouted);
  _headerScoutedTeamWI->Write();
  Fill();
}

void ScoutingModalWI::Closed() {
  // Both the close event and `OnDisable` lead here; whichever comes second finds `open_` false, so
  // the opponent is popped once for each push.
  if (!open_) return;
  open_ = false;
  if (popOpponent) _contextSystem->PopOpponentTeam();
  popOpponent = false;
}

void ScoutingModalWI::OnDisable() {
  Closed();
  WidgetInterface::OnDisable();
}

// Runs on opening and when the followed team changes. It leaves the pushed opponent alone, so the
// context keeps the team from the opening. With no team the two power texts keep their last value,
// while the players panel empties its cards.
void ScoutingModalWI::Fill() {
  model::Ptr<model::Team> scouted = _currentScoutingOpponent.Value();
  _teamPowerWI->Set(scouted);
  _teamGearPowerWI->Set(scouted);
  _scoutingPanelWI->AssignPlayers(scouted);
}

TOLVA_COMPONENT(TeamPowerWI);
TOLVA_COMPONENT(TeamGearPowerWI);
TOLVA_COMPONENT(TeamplayPanelWI);
TOLVA_COMPONENT(ScoutingPanelPlayersHandlingWI);
TOLVA_COMPONENT(ScoutingAspectPlotWI);
TOLVA_COMPONENT(ScoutingModalWI);

}  // namespace tolva

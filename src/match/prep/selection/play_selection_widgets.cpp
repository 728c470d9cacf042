/*
 * Drives the play selection screen: texts, countdown, champion timeline, success bars and
 * power-play cards. The root widget subscribes to the phase, role, variant and enabled values and
 * hands each change to its children in a fixed order, while the countdown, transmission text and
 * map markers follow their own values. Cards send clicks to the play selection system and draw
 * their highlight from the selected role value. The selected role has three meanings throughout:
 * empty for nothing chosen, ROLE_UNSPECIFIED for the standard lane card, and a real role for that
 * Blue champion's power play. Shared rules come from PlaySelectionAspectsUtils.
 */
#include "match/prep/selection/play_selection_widgets.h"

#include <cmath>

#include "engine/ui/layout.h"
#include "framework/app_focus.h"
#include "match/prep/selection/play_selection_map.h"

namespace tolva {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;
using namespace selection;

namespace {

PowerPlayOptionRef BlueOptionOfRole(const MatchOutputPtr& output, int phase, std::optional<proto::Role> role) {
  // No role means nothing is selected, so the answer is none before the options are even read.
  if (!output || !role) return nullptr;
  return Utils::FindOption(Utils::GetPowerPlayOptions(output, phase), Utils::EntityOf(proto::SIDE_BLUE, *role));
}

float Clamp01(float v) {
  // Comparisons with NaN are false, so std::clamp would hand a NaN straight through; it is turned
  // into 0 first.
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.f, 1.f);
}

}  // namespace

// ---- root ----------------------------------------------------------------------------------------------------------

void PlaySelectionAspectsWI::Describe(Fields& f) {
  // The play selection system is required because Setup and OnApplicationFocus use it without a
  // null check. The child widgets are checked at every use.
  f.Required("_playSelectionSystem", _playSelectionSystem)("_powerPlayEnabled", _powerPlayEnabled);
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata)("_currentPhaseNr", _currentPhaseNr);
  f("_selectedRole", _selectedRole)("_selectedVariant", _selectedVariant)("_championTimeline", _championTimeline);
  f("_map", _map)("_powerPlayList", _powerPlayList)("_selectBar", _selectBar);
  f("_initiativeText", _initiativeText.label)("_powerPlayCanvasGroup", _powerPlayCanvasGroup);
  f.Op("OnApplicationFocus", &PlaySelectionAspectsWI::OnApplicationFocus);
}

void PlaySelectionAspectsWI::Setup() {
  // Reset comes before the subscriptions, so values it changes while running do not reach handlers
  // that are not yet attached.
  _playSelectionSystem->Reset();
  Subscribe(_currentPhaseNr, &PlaySelectionAspectsWI::OnPhaseChanged);
  Subscribe(_selectedRole, &PlaySelectionAspectsWI::OnSelectedRoleChanged);
  Subscribe(_selectedVariant, &PlaySelectionAspectsWI::OnSelectedVariantChanged);
  Subscribe(_powerPlayEnabled, &PlaySelectionAspectsWI::OnPowerPlayEnabledChanged);
  auto match = _matchMetadata.Value();
  if (match && match->IsTutorialMatch()) ShowOwner(_championTimeline, false);
  // Fills the text once from the current values instead of waiting for the first phase change.
  SetInitiativeText();
}

void PlaySelectionAspectsWI::OnEnable() {
  WidgetInterface::OnEnable();
  // A token of 0 means not registered. The check keeps a second enable from adding a second
  // callback, and the callback holds a bare pointer to this widget, so it must be removed before
  // the widget goes away.
  if (!focusToken_) focusToken_ = AppFocus::Add([this](bool focused) { OnApplicationFocus(focused); });
}

void PlaySelectionAspectsWI::OnDisable() {
  // The exchange clears the token while handing it over, so a later OnDestroy finds 0 and does not
  // remove the same callback again.
  if (focusToken_) AppFocus::Remove(std::exchange(focusToken_, 0));
  WidgetInterface::OnDisable();
}

void PlaySelectionAspectsWI::OnDestroy() {
  // Covers destruction while the callback is still registered; after a normal disable this does
  // nothing.
  if (focusToken_) AppFocus::Remove(std::exchange(focusToken_, 0));
  WidgetInterface::OnDestroy();
}

// The children are told before the initiative text is set. Each one is optional, so a scene may
// leave some out.
void PlaySelectionAspectsWI::OnPhaseChanged() {
  if (auto* t = _championTimeline.get()) t->OnPhaseChanged();
  if (auto* m = _map.get()) m->OnPhaseChanged();
  if (auto* l = _powerPlayList.get()) l->OnPhaseChanged();
  SetInitiativeText();
}

void PlaySelectionAspectsWI::OnSelectedRoleChanged() {
  if (auto* t = _championTimeline.get()) t->OnSelectedRoleChanged();
  if (auto* m = _map.get()) m->OnSelectedRoleChanged();
  if (auto* l = _powerPlayList.get()) l->OnSelectedRoleChanged();
  // The bar serves role and variant changes with one method, because its prompt depends on the two
  // together.
  if (auto* b = _selectBar.get()) b->OnSelectedRoleOrVariantChanged();
}

void PlaySelectionAspectsWI::OnSelectedVariantChanged() {
  if (auto* b = _selectBar.get()) b->OnSelectedRoleOrVariantChanged();
  if (auto* l = _powerPlayList.get()) l->OnVariantChanged();
}

void PlaySelectionAspectsWI::OnPowerPlayEnabledChanged() {
  std::optional<bool> enabled = _powerPlayEnabled.Value();
  // With no value the group keeps its present state rather than being switched off.
  if (!enabled) return;
  if (CanvasGroup* g = _powerPlayCanvasGroup.get()) {
    g->interactable = *enabled;
    g->blocksInput = *enabled;
    g->object().MarkDrawDirty();
  }
}

void PlaySelectionAspectsWI::OnApplicationFocus(bool focused) {
  // Regaining focus is ignored, and so is a loss while the object is inactive in the hierarchy.
  if (!focused && object().ActiveInHierarchy()) _playSelectionSystem->PlaySelectionFocusLost();
}

// Returns the parameter as SetInitiativeText stored it, colour markup included. After a text
// without advantage the parameters are empty, so the result is none.
std::optional<std::string> PlaySelectionAspectsWI::InitiativeTeamTag() const {
  for (const auto& p : _initiativeText.params)
    if (p.name == "TEAM_TAG") return p.value;
  return std::nullopt;
}

void PlaySelectionAspectsWI::SetInitiativeText() {
  auto output = _matchOutput.Value();
  std::optional<int32_t> phase = _currentPhaseNr.Value();
  // Without an output or a phase the previous text stays as it is.
  if (!output || !phase) return;
  mc::TeamScalingAdvantage advantage = Utils::GetScalingAdvantage(*output, *phase);
  auto match = _matchMetadata.Value();
  // A missing team or tag reads as an empty string. The colour prefix is added outside this
  // helper, so the combined tag is still not empty and the check further down tells only whether a
  // side holds the advantage.
  auto tagOf = [](const model::Ptr<model::Team>& team) { return team && team->tag ? *team->tag : std::string(); };
  // The text names the side that does NOT hold the advantage: the one whose champions get +1 initiative. No side
  // holds it when the advantage is Neutral, and neither when it is Unspecified.
  std::string tag;
  if (advantage == mc::TEAM_SCALING_ADVANTAGE_VERY_BLUE || advantage == mc::TEAM_SCALING_ADVANTAGE_BLUE)
    tag = "<color=#FF003B>" + tagOf(match ? match->teamRed : nullptr);
  else if (advantage == mc::TEAM_SCALING_ADVANTAGE_RED || advantage == mc::TEAM_SCALING_ADVANTAGE_VERY_RED)
    tag = "<color=#0088FF>" + tagOf(match ? match->teamBlue : nullptr);
  // Old parameters go first in both outcomes; otherwise InitiativeTeamTag would still report the
  // previous phase's team when no side has the advantage.
  _initiativeText.params.clear();
  if (tag.empty()) return _initiativeText.Set("Match/PlaySelection/NoTeamScalingAdvantage");
  _initiativeText.SetParam("TEAM_TAG", tag);
  _initiativeText.Set("Match/PlaySelection/ScalingAdvantage");
}

// ---- prompt bar ----------------------------------------------------------------------------------------------------

void PlaySelectionAspectsSelectBarWI::Describe(Fields& f) {
  f("_selectedRole", _selectedRole)("_selectedVariant", _selectedVariant)("_matchOutput", _matchOutput);
  f("_currentPhaseNr", _currentPhaseNr)("_text", _text.label)("_leftArrow", _leftArrow)("_rightArrow", _rightArrow);
}

std::string PlaySelectionAspectsSelectBarWI::GetSelectLoca(mc::SelectionMode mode) {
  switch (mode) {
    case mc::SELECTION_MODE_MONSTER: return "Match/PlaySelection/SelectVariant/Monster";
    case mc::SELECTION_MODE_ENEMY_CHAMPION: return "Match/PlaySelection/SelectVariant/EnemyChampion";
    case mc::SELECTION_MODE_OWN_CHAMPION: return "Match/PlaySelection/SelectVariant/OwnChampion";
    // Modes without a prompt give an empty key.
    default: return "";
  }
}

void PlaySelectionAspectsSelectBarWI::RotateArrows(float angleLeft, float angleRight) {
  // The angles are absolute rotations about z, not steps added to the present one, so repeated
  // calls with the same state leave the arrows unchanged.
  if (Object* l = _leftArrow.get()) l->EditTransform().rotation = {0, 0, angleLeft};
  if (Object* r = _rightArrow.get()) r->EditTransform().rotation = {0, 0, angleRight};
}

// Three states are told apart in order: nothing chosen, a variant chosen, and a role chosen that
// still waits for its variant. A variant counts as confirmed even when the role is empty, because
// it is tested first.
void PlaySelectionAspectsSelectBarWI::OnSelectedRoleOrVariantChanged() {
  std::optional<proto::Role> role = _selectedRole.Value();
  bool hasVariant = _selectedVariant.Value().has_value();
  if (!role && !hasVariant) {
    _text.Set("Match/PlaySelection/SelectActivePlay");
    return RotateArrows(180, 180);
  }
  if (hasVariant) {
    _text.Set("Match/PlaySelection/SelectVariant/Confirmed");
    return RotateArrows(270, 90);
  }
  // Only a present role gets this far. ROLE_UNSPECIFIED, the standard lane card, has no player
  // entity, so the lookup is not for a champion's option and the standard play prompt is the
  // expected text. An empty phase value is read as -1, before the first phase.
  PowerPlayOptionRef option = BlueOptionOfRole(_matchOutput.Value(), _currentPhaseNr.Value().value_or(-1), role);
  _text.Set(option ? GetSelectLoca(option->selection_mode()) : "Match/PlaySelection/SelectStandardPlay");
  RotateArrows(0, 0);
}

// ---- countdown -----------------------------------------------------------------------------------------------------

void PlaySelectionCountdownWI::Describe(Fields& f) {
  f("_playSelectionDuration", _playSelectionDuration);
  // Only the time left triggers a redraw. A change of the duration alone shows at the next time
  // update.
  Follow(f, "_playSelectionTimeLeft", _playSelectionTimeLeft, &PlaySelectionCountdownWI::OnTime);
  f("_countdownText", _countdownText)("_leftProgressBar", _leftProgressBar)("_rightProgressBar", _rightProgressBar);
  f("_timerSquare", _timerSquare)("_barColourConfig", _barColourConfig);
}

// The time left is a fraction of the duration, not seconds. The same fraction fills both bars
// directly and chooses the colour, while only the text needs the duration.
void PlaySelectionCountdownWI::OnTime() {
  std::optional<float> duration = _playSelectionDuration.Value(), left = _playSelectionTimeLeft.Value();
  if (!duration || !left) return;
  // The product in single precision, as the timeline keys it: 0.6 of 30 s shows 18, not 19.
  float seconds = std::ceil(*left * *duration);
  // Converting a NaN, an infinity or an out-of-range float to int is undefined, so those cases are
  // handled before the cast. Rounding up means the text reaches 0 only when the time does: 0.01 of
  // 30 s is 0.3 and shows 1.
  int shown = std::isfinite(seconds) ? static_cast<int>(std::clamp(seconds, -1e6f, 1e6f)) : 0;
  if (Label* t = _countdownText.get()) t->SetText(std::to_string(shown));
  for (auto* bar : {_leftProgressBar.get(), _rightProgressBar.get()})
    if (bar) bar->SetFillAmount(*left);
  const ContextualColorConfig* colours = _barColourConfig.get();
  if (!colours) return;
  // The limits belong to the better colour. For 30 s the bars are Positive down to 18 s, Neutral
  // down to 6 s and Negative below that.
  Color c = *left >= 0.6f ? colours->Positive : *left >= 0.2f ? colours->Neutral : colours->Negative;
  Tint(_leftProgressBar, c);
  Tint(_rightProgressBar, c);
  Tint(_timerSquare, c);
  if (Label* t = _countdownText.get()) t->SetColor(c);
}

// ---- transmission --------------------------------------------------------------------------------------------------

void PlayTransmissionWI::Describe(Fields& f) {
  // Role and variant changes run the same method, which rebuilds the text from both values, so the
  // order in which they arrive does not affect the final text.
  Follow(f, "_selectedRole", _selectedRole, &PlayTransmissionWI::SetPlayLoca);
  Follow(f, "_selectedVariant", _selectedVariant, &PlayTransmissionWI::SetPlayLoca);
  f("_matchOutput", _matchOutput)("_currentPhaseNr", _currentPhaseNr);
  f("_priorityLane", _priorityLane)("_loca", _loca.label);
  f.Op("SetPlayLoca", &PlayTransmissionWI::SetPlayLoca);
}

// Picks the text by priority: the player's complete choice, then the preselected Blue power play,
// then the priority lane. If none applies the label is hidden. Without an output or a phase the
// label keeps its last state.
void PlayTransmissionWI::SetPlayLoca() {
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<int32_t> phase = _currentPhaseNr.Value();
  if (!output || !phase) return;
  std::optional<proto::Role> role = _selectedRole.Value();
  std::optional<int32_t> variant = _selectedVariant.Value();
  auto options = Utils::GetPowerPlayOptions(output, *phase);
  if (role && variant) {
    if (*role == proto::ROLE_UNSPECIFIED) {
      _loca.SetShown(true);
      // For the standard lane choice the variant stands for a role, counted from 0: variant 2
      // becomes role number 3.
      return _loca.Set("Match/PlaySelection/MapButton/Focus" + proto::TextName(static_cast<proto::Role>(*variant + 1)));
    }
    PowerPlayOptionRef option = Utils::FindOption(options, Utils::EntityOf(proto::SIDE_BLUE, *role));
    // The variant index is checked against the option before it is used to read a variant. Indexes
    // start at 0 but text keys at 1, so variant 1 ends in "/2".
    bool shown = option && *variant >= 0 && *variant < option->variants_size();
    if (shown)
      _loca.Set("Match/ActivePlayName/" + proto::TextName(option->variants(*variant).play_name()) + "/" +
                std::to_string(*variant + 1));
    // A complete choice ends here even when it matches no option: the label is hidden and does not
    // fall back to a preselected play.
    return _loca.SetShown(shown);
  }
  _loca.SetShown(true);
  for (const auto& option : options) {
    if (Utils::SideOf(option->entity()) != proto::SIDE_BLUE || !option->is_power_play() || !option->is_preselected())
      continue;
    for (int i = 0; i < option->variants_size(); ++i)
      if (option->variants(i).is_preselected())
        return _loca.Set("Match/ActivePlayName/" + proto::TextName(option->variants(i).play_name()) + "/" +
                         std::to_string(i + 1));
    // Only the first preselected Blue power play is considered. If none of its variants is
    // preselected, the lane text is tried next, not a later option.
    break;
  }
  if (std::optional<mc::Lane> lane = _priorityLane.Value())
    return _loca.Set("Match/PlaySelection/MapButton/Focus" + proto::TextName(LanerOf(*lane)));
  // Reached when there is neither a preselected play nor a lane; this undoes the SetShown(true)
  // made before the loop.
  _loca.SetShown(false);
}

// ---- instructions, intro, map markers -------------------------------------------------------------------------------

void PlaySelectionInstructionsWI::Describe(Fields& f) {
  f("_loca", _loca.label)("_selectVariantBG", _selectVariantBG);
  f.Op("Clear", &PlaySelectionInstructionsWI::Clear);
}

void PlaySelectionInstructionsWI::SetActivePlaySelected(const mc::PowerPlayOption& option) {
  // The key is built from the mode's text name, so each mode that can arrive needs a text under
  // that name. Clear hides both the label and its background again.
  _loca.Set("Match/PlaySelection/SelectVariant/" + proto::TextName(option.selection_mode()));
  _loca.SetShown(true);
  Show(_selectVariantBG, true);
}

void PlaySelectionInstructionsWI::Clear() {
  _loca.SetShown(false);
  Show(_selectVariantBG, false);
}

void PlaySelectionMapEntityWI::Describe(Fields& f) {
  Follow(f, "_hp", _hp, &PlaySelectionMapEntityWI::HPChanged);
  f("_image", _image)("_aliveSpriteName", _aliveSpriteName)("_deadSpriteName", _deadSpriteName);
}

void PlaySelectionMapEntityWI::HPChanged() {
  ImageFromAddressableWI* image = _image.get();
  if (!image) return;
  std::optional<float> hp = _hp.Value();
  // A missing value counts as alive, so a marker does not look dead before its data arrives. The
  // negated test also makes a negative or NaN value count as dead.
  bool dead = hp && !(*hp > 0);
  image->Set("Match/MatchWorld/Atlas[" + (dead ? _deadSpriteName : _aliveSpriteName) + "]", false,
             dead ? Color{0.5f, 0.5f, 0.5f, 1} : kWhite, ImageType::Simple, UnloadMode::WhenDisabled);
}

// ---- champion timeline ---------------------------------------------------------------------------------------------

void PlaySelectionAspectsTimelinePlayerWI::Describe(Fields& f) {
  f("_currentPhaseNr", _currentPhaseNr)("_matchMetadata", _matchMetadata)("_matchOutput", _matchOutput);
  f("_selectedRole", _selectedRole)("_algorithmSettings", _algorithmSettings)("_championImg", _championImg);
  f("_aspect", _aspect)("_aspectColor", _aspectColor)("_initiativeText", _initiativeText);
  f("_redExtension", _redExtension)("_blueExtension", _blueExtension)("_redExtensionLarge", _redExtensionLarge);
  f("_blueExtensionLarge", _blueExtensionLarge)("_underlay", _underlay)("_borderChampion", _borderChampion);
  f("_borderInitiative", _borderInitiative)("_aspectBG", _aspectBG)("_initiativeBG", _initiativeBG);
  f("_aspectCanvasGroup", _aspectCanvasGroup)("_canvasGroup", _canvasGroup);
  f("_initiativeCanvasGroup", _initiativeCanvasGroup)("_redStyle", _redStyle)("_blueStyle", _blueStyle);
  f("_redInactiveStyle", _redInactiveStyle)("_blueInactiveStyle", _blueInactiveStyle)("_greyStyle", _greyStyle);
}

// Only writes the text. The initiative field, which the timeline sorts by, is left alone, so
// OnPlayLogChanged can show a play's total without changing the sort value.
void PlaySelectionAspectsTimelinePlayerWI::ShowInitiative(int value) {
  if (TextWithStylesheet* t = _initiativeText.get()) t->SetText(std::to_string(value));
}

void PlaySelectionAspectsTimelinePlayerWI::Set(mc::EntityId entity) {
  // Entity, role and side are stored first because the lookups and styling below read them, as do
  // the later update methods. Calling those before Set would use whatever the fields held earlier.
  entityId = entity;
  _role = Utils::RoleOf(entity);
  _side = Utils::SideOf(entity);
  MatchOutputPtr output = Output();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  _champion = output ? Utils::GetChampion(settings, entity, output->picks_and_bans()) : nullptr;
  if (ImageFromAddressableWI* img = _championImg.get())
    img->Set(_champion ? ChampionMapSprite(_champion->id) : std::string());
  if (ImageFromAddressableWI* aspect = _aspect.get())
    aspect->Set(_champion ? AspectSprite(_champion->aspect) : std::string());
  Tint(_aspectColor, kWhite);
  // Only Red champions get their gold border from the available power play here. A Blue champion's
  // flag follows the player's selection in OnSelectedRoleChanged.
  if (_side == proto::SIDE_RED)
    hasPowerPlay = Utils::GetPowerPlayData(settings, output, _currentPhaseNr.Value().value_or(-1), entity) != nullptr;
  SetStyle(ChampionState::Normal, false);
}

void PlaySelectionAspectsTimelinePlayerWI::OnSelectedRoleChanged() {
  std::optional<proto::Role> selected = _selectedRole.Value();
  // Overwrites the flag from the selection alone: it is true just for the Blue champion whose role
  // is selected.
  hasPowerPlay = selected && *selected == _role && _side == proto::SIDE_BLUE;
  PlayDataRef play = SetPlayDataPlaySelection();
  // Stored as well as shown, because UpdateListOrder sorts by this field. A champion without a
  // play gets 0 and so sorts towards the front.
  initiative = play ? play->initiative : 0;
  ShowInitiative(initiative);
  SetStyle(ChampionState::Normal, false);
}

// Changes nothing on the widget; it returns the play the champion would run next. The selected
// champion's power play comes first, and if it cannot be resolved the standard play stands in for
// it.
PlayDataRef PlaySelectionAspectsTimelinePlayerWI::SetPlayDataPlaySelection() {
  MatchOutputPtr output = Output();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  if (!output) return nullptr;
  int phase = _currentPhaseNr.Value().value_or(-1);
  std::optional<proto::Role> selected = _selectedRole.Value();
  if (selected && *selected == _role && _side != proto::SIDE_RED)
    if (PlayDataRef power = Utils::GetPowerPlayData(settings, output, phase, entityId)) return power;
  return Utils::GetStandardPlay(settings, entityId, Utils::NextMetaPhase(phase), mc::LANE_UNSPECIFIED,
                                output->picks_and_bans(), false);
}

// Reads the state at the start of the current phase from its first play: either this champion
// makes that play, or its entry is looked up in the list of plays still to come. A champion in
// neither place keeps its former flag and initiative.
void PlaySelectionAspectsTimelinePlayerWI::SetPlayDataMatch() {
  MatchOutputPtr output = Output();
  std::optional<int32_t> phase = _currentPhaseNr.Value();
  if (!output || !phase || *phase < 0 || *phase >= output->match().phases_size()) return;
  const auto& plays = output->match().phases(*phase).plays();
  if (plays.empty()) return;
  const mc::PlayLog& first = plays[0];
  if (first.playmaker() == entityId) {
    hasPowerPlay = first.is_power_play();
    initiative = first.initiative();
  } else {
    for (const auto& entry : first.remaining_playlist_at_start())
      if (entry.playmaker() == entityId) {
        hasPowerPlay = entry.is_power_play();
        initiative = entry.total_initiative();
        break;
      }
  }
  ShowInitiative(initiative);
  SetStyle(ChampionState::Normal, false);
}

// Takes only the power-play flag from the given play and redraws; the initiative stays. Numbers
// outside the output leave everything unchanged.
void PlaySelectionAspectsTimelinePlayerWI::SetPowerPlay(int phase, int play) {
  MatchOutputPtr output = Output();
  if (!output || phase < 0 || phase >= output->match().phases_size()) return;
  const auto& plays = output->match().phases(phase).plays();
  if (play < 0 || play >= plays.size()) return;
  hasPowerPlay = plays[play].is_power_play();
  SetStyle(ChampionState::Normal, false);
}

// Finds this champion's place in the order, in three steps: it makes the current play, it is still
// to play, or it has already played and is found in the phase's list. If all three fail, the place
// from the previous call is used. Scale, alpha and style then follow from the place.
void PlaySelectionAspectsTimelinePlayerWI::OnPlayLogChanged(const std::shared_ptr<const mc::PlayLog>& playLog) {
  if (!playLog) return;
  bool isPlaymaker = playLog->playmaker() == entityId;
  if (isPlaymaker) {
    object().EditTransform().scale = {1.3f, 1.3f, 1};
    order = playLog->play_nr();
    ShowInitiative(playLog->total_initiative());
  } else {
    object().EditTransform().scale = {1, 1, 1};
    bool found = false;
    const auto& remaining = playLog->remaining_playlist_at_start();
    for (int i = 0; i < remaining.size(); ++i)
      if (remaining[i].playmaker() == entityId) {
        // The remaining list starts right after the current play. With play number 3, the entry at
        // index 2 gets place 3 + 2 + 1 = 6.
        order = playLog->play_nr() + i + 1;
        ShowInitiative(remaining[i].total_initiative());
        found = true;
        break;
      }
    MatchOutputPtr output = Output();
    std::optional<int32_t> phase = _currentPhaseNr.Value();
    if (!found && output && phase && *phase >= 0 && *phase < output->match().phases_size()) {
      const auto& plays = output->match().phases(*phase).plays();
      for (int i = 0; i < plays.size(); ++i)
        if (plays[i].playmaker() == entityId) {
          // The place is the index in the phase's plays. It is compared with play_nr below, so
          // both must count from the same start.
          order = i;
          ShowInitiative(plays[i].total_initiative());
          break;
        }
    }
  }
  // Champions that have already played show their aspect; the current and coming ones show their
  // initiative.
  OnAspectFade(order < playLog->play_nr() ? 1 : 0);
  // The disabled test comes first and so overrides the others: places 8 and 9 stay disabled
  // whatever the current play number.
  if (order >= Utils::kLivePlaces)
    SetStyle(ChampionState::Disabled, false);
  else if (order < playLog->play_nr())
    SetStyle(ChampionState::Inactive, false);
  else
    SetStyle(ChampionState::Normal, isPlaymaker);
}

void PlaySelectionAspectsTimelinePlayerWI::SetAspectView(bool aspectView) {
  SetAlpha(_aspectCanvasGroup, aspectView ? 1 : 0);
  SetAlpha(_initiativeCanvasGroup, aspectView ? 0 : 1);
}

// The two groups always add up to full opacity: 0.25 gives the aspect 0.25 and the initiative
// 0.75. SetAspectView is the same switch without values in between.
void PlaySelectionAspectsTimelinePlayerWI::OnAspectFade(float value) {
  SetAlpha(_aspectCanvasGroup, value);
  SetAlpha(_initiativeCanvasGroup, 1 - value);
}

void PlaySelectionAspectsTimelinePlayerWI::OnFade(float value) { SetAlpha(_canvasGroup, value); }

// Recolours the whole widget for a state. Callers must set hasPowerPlay beforehand, since a later
// change of the flag shows only at the next call. The state is stored first because SetExtension
// reads it at the end.
void PlaySelectionAspectsTimelinePlayerWI::SetStyle(ChampionState state, bool isPlaymaker) {
  _championState = state;
  // A side that is not Blue, Unspecified included, is drawn in the Red styles.
  bool blue = _side == proto::SIDE_BLUE;
  GradientStyles border = blue ? GradientStyles::ChampionBorderBlue : GradientStyles::ChampionBorderRed;
  GradientStyles inactive =
      blue ? GradientStyles::ChampionBorderInactiveBlue : GradientStyles::ChampionBorderInactiveRed;
  GradientStyles main = state == ChampionState::Normal ? border : inactive;
  // A disabled champion keeps the inactive team colour on its portrait border and underlay, while
  // the other parts turn dark grey.
  GradientStyles rest = state == ChampionState::Disabled ? GradientStyles::ChampionBorderDarkGrey : main;
  Style(_borderChampion, main);
  Style(_underlay, main);
  Style(_borderInitiative, rest);
  Style(_aspectBG, rest);
  Style(_initiativeBG, rest);
  Tint(_aspectColor, state == ChampionState::Disabled ? Rgba(124, 124, 124, 255) : kWhite);
  if (ImageFromAddressableWI* img = _championImg.get())
    img->SetColor(state == ChampionState::Inactive   ? Rgba(128, 128, 128, 255)
                  : state == ChampionState::Disabled ? Rgba(255, 255, 255, 128)
                                                     : kWhite);
  Handle<Stylesheet> text = state == ChampionState::Disabled   ? _greyStyle
                            : state == ChampionState::Inactive ? (blue ? _blueInactiveStyle : _redInactiveStyle)
                                                               : (blue ? _blueStyle : _redStyle);
  SetTextStyle(text.get());
  // Gold must come after the styles above, as it replaces three of them in any state, Disabled
  // included. The aspect and initiative backgrounds keep their state colour.
  if (hasPowerPlay) {
    Style(_borderChampion, GradientStyles::ChampionBorderGold);
    Style(_borderInitiative, GradientStyles::ChampionBorderGold);
    Style(_underlay, GradientStyles::ChampionBorderGold);
  }
  SetExtension(isPlaymaker);
}

void PlaySelectionAspectsTimelinePlayerWI::SetTextStyle(Stylesheet* style) {
  TextWithStylesheet* text = _initiativeText.get();
  if (!text) return;
  // The previous stylesheet is taken off before the new one goes on, so styles do not pile up on
  // the text over many state changes. It is tracked through a handle, which is checked before use.
  // A null style simply leaves the text without one.
  if (Stylesheet* current = _currentStyleHandle.get()) text->RemoveStyle(current);
  if (style) text->AddStyle(style);
  text->ApplyStyles();
  _currentStyle = style;
  _currentStyleHandle = Handle<Stylesheet>(style);
}

void PlaySelectionAspectsTimelinePlayerWI::SetExtension(bool isPlaymaker) {
  // At most one of the four extensions is visible: large for the playmaker, small otherwise, in
  // the side's colour. A disabled champion shows none.
  bool live = _championState != ChampionState::Disabled;
  bool blue = _side == proto::SIDE_BLUE, red = !blue;
  Show(_blueExtensionLarge, live && isPlaymaker && blue);
  Show(_blueExtension, live && !isPlaymaker && blue);
  Show(_redExtensionLarge, live && isPlaymaker && red);
  Show(_redExtension, live && !isPlaymaker && red);
}

void PlaySelectionAspectsTimelineWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_phaseNr", _phaseNr)("_mapPlayerWidgets", _mapPlayerWidgets);
  f("_layoutGroup", _layoutGroup);
  Follow(f, "_fadeChampion", _fadeChampion, &PlaySelectionAspectsTimelineWI::OnFadeChampion);
  Follow(f, "_fadeAspects", _fadeAspects, &PlaySelectionAspectsTimelineWI::OnFadeAspect);
  Follow(f, "_layoutEnabled", _layoutEnabled, &PlaySelectionAspectsTimelineWI::OnLayoutEnableChanged);
}

void PlaySelectionAspectsTimelineWI::OnPhaseChanged() {
  // Widget i takes slot i, so the scene must list its widgets Blue Top to Sup, then Red Top to
  // Sup.
  const auto& slots = Utils::SlotOrder();
  // A scene with fewer widgets than slots fills those it has.
  for (size_t i = 0; i < slots.size() && i < _mapPlayerWidgets.size(); ++i)
    if (auto* w = _mapPlayerWidgets[i].get()) InitializePlayerWidget(slots[i], *w);
}

void PlaySelectionAspectsTimelineWI::OnSelectedRoleChanged() {
  // Every widget must refresh its initiative and power-play flag before the sort, which reads
  // both. The sort pass then replaces the Normal style each widget has just given itself.
  for (auto& w : _mapPlayerWidgets)
    if (w) w->OnSelectedRoleChanged();
  UpdateListOrder();
}

void PlaySelectionAspectsTimelineWI::UpdateListOrder() {
  // Rebuilt in widget order on every call rather than re-sorted, because ties keep the order they
  // come in with; starting from the last result would let old positions decide them.
  ordered_.clear();
  for (auto& w : _mapPlayerWidgets)
    if (w) ordered_.push_back(w.get());
  MatchOutputPtr output = _matchOutput.Value();
  // Without an output there is no advantage to sort by, so the list stays in widget order and the
  // objects are not moved.
  if (!output) return;
  Utils::SortByPlayOrder(
      ordered_, *output, _phaseNr.Value().value_or(-1),
      [](PlaySelectionAspectsTimelinePlayerWI* w) { return Utils::SideOf(w->entityId); },
      [](PlaySelectionAspectsTimelinePlayerWI* w) { return w->initiative; });
  bool powerPlayBefore = false;
  for (size_t i = 0; i < ordered_.size(); ++i) {
    auto* w = ordered_[i];
    // Places start at sibling index 1, not 0.
    w->object().SetSiblingIndex(static_cast<int>(i + 1));
    if (static_cast<int>(i) < Utils::kLivePlaces) {
      // The champion with the first power play stays Normal itself; those after it turn Inactive.
      // With a power play at index 2, places 0 to 2 are Normal, 3 to 7 Inactive, and 8 and 9
      // Disabled.
      w->SetStyle(powerPlayBefore ? PlaySelectionAspectsTimelinePlayerWI::ChampionState::Inactive
                                  : PlaySelectionAspectsTimelinePlayerWI::ChampionState::Normal,
                  false);
      powerPlayBefore = powerPlayBefore || w->hasPowerPlay;
    } else {
      w->SetStyle(PlaySelectionAspectsTimelinePlayerWI::ChampionState::Disabled, false);
    }
  }
}

void PlaySelectionAspectsTimelineWI::OnFadeChampion() {
  // An empty fade value leaves the present opacity alone instead of hiding the champions.
  if (std::optional<float> v = _fadeChampion.Value())
    for (auto& w : _mapPlayerWidgets)
      if (w) w->OnFade(*v);
}

void PlaySelectionAspectsTimelineWI::OnFadeAspect() {
  if (std::optional<float> v = _fadeAspects.Value())
    for (auto& w : _mapPlayerWidgets)
      if (w) w->OnAspectFade(*v);
}

void PlaySelectionAspectsTimelineWI::OnLayoutEnableChanged() {
  std::optional<bool> v = _layoutEnabled.Value();
  if (!v) return;
  if (LinearLayout* l = _layoutGroup.get()) l->SetEnabled(*v);
}

// ---- success bars --------------------------------------------------------------------------------------------------

void PlaySelectionAspectsSuccessWI::Describe(Fields& f) {
  f("winFill", winFill)("winBoostFill", winBoostFill)("lossFill", lossFill)("lossBoostFill", lossBoostFill);
  f("_blueAspect", _blueAspect)("_redAspect", _redAspect)("_maxFill", _maxFill);
}

// All four values are positions on a bar from 0 to 1. The win fills grow from 0 up to a and b,
// while the loss fills grow from the other end, so d = 0.8 becomes a loss fill of 0.2. Each is
// then scaled by _maxFill, and a value that is not finite becomes 0.
void PlaySelectionAspectsSuccessWI::SetProgressbars(float a, float b, float c, float d) {
  auto fill = [](const Handle<Image>& image, float v) {
    if (Image* i = image.get()) i->SetFillAmount(std::isfinite(v) ? v : 0);
  };
  fill(lossFill, (1 - d) * _maxFill);
  fill(lossBoostFill, (1 - c) * _maxFill);
  fill(winFill, _maxFill * a);
  fill(winBoostFill, _maxFill * b);
}

void PlaySelectionAspectsSuccessWI::SetIcons(proto::Aspect blueAspect, proto::Aspect redAspect) {
  if (auto* b = _blueAspect.get()) b->Set(AspectSprite(blueAspect));
  if (auto* r = _redAspect.get()) r->Set(AspectSprite(redAspect));
}

// Places the win and loss shares 0.2 to either side of Blue's share of the boosted power. With
// blue 100, boosted blue 300 and boosted red 200, the share is 0.6, b is 0.4, d is 0.8, and a is
// 100 / 300 * 0.4, about 0.13. Passing 1 for c leaves the boosted loss fill empty.
void PlaySelectionAspectsSuccessWI::SetFromBluePerspective(float bluePower, float /*redPower*/, float boostedBlue,
                                                           float boostedRed, proto::Aspect blueAspect,
                                                           proto::Aspect redAspect) {
  // Both sides powerless: an even contest. No power in the boosted play: no unboosted share inside it.
  float total = boostedBlue + boostedRed;
  float r = total > 0 ? boostedBlue / total : 0.5f;
  // The clamps matter for one-sided contests: a share of 0.9 would put d at 1.1, and a share of
  // 0.1 would put b below 0.
  float d = Clamp01(r + 0.2f), b = Clamp01(r - 0.2f);
  float a = boostedBlue > 0 ? Clamp01(bluePower / boostedBlue * b) : 0;
  SetProgressbars(a, b, 1, d);
  SetIcons(blueAspect, redAspect);
}

void PlaySelectionAspectsSuccessWI::SetFromRedPerspective(float /*bluePower*/, float redPower, float boostedBlue,
                                                          float boostedRed, proto::Aspect blueAspect,
                                                          proto::Aspect redAspect) {
  // Here the share is Red's. With red 150, boosted red 300 and boosted blue 100 it is 0.75, so c
  // is 0.95, a is 0.55 and d is 1 - 150 / 300 * 0.05 = 0.975. The boosted win fill is always 0.
  float total = boostedBlue + boostedRed;
  float r = total > 0 ? boostedRed / total : 0.5f;
  float c = Clamp01(r + 0.2f);
  float d = boostedRed > 0 ? Clamp01(1 - redPower / boostedRed * (1 - c)) : 1;
  float a = Clamp01(r - 0.2f);
  SetProgressbars(a, 0, c, d);
  SetIcons(blueAspect, redAspect);
}

// ---- power-play cards ----------------------------------------------------------------------------------------------

void PowerSpikeStripWI::Show(std::optional<proto::MetaPhase> phase) {
  // No phase becomes an empty list, which hides the whole strip.
  ShowPhases(phase ? std::vector<proto::MetaPhase>{*phase} : std::vector<proto::MetaPhase>{});
}

void PowerSpikeStripWI::ShowPhases(const std::vector<proto::MetaPhase>& phases) {
  object().SetActive(!phases.empty());
  auto lit = [&](proto::MetaPhase p) { return std::find(phases.begin(), phases.end(), p) != phases.end(); };
  // The qualified name is needed: inside this class a plain Show would find the member function
  // and not the free helper.
  selection::Show(_early, lit(proto::META_PHASE_EARLY));
  selection::Show(_mid, lit(proto::META_PHASE_MID));
  selection::Show(_late, lit(proto::META_PHASE_LATE));
}

void PlaySelectionAspectsPowerPlayWI::Describe(Fields& f) {
  f.Required("_playSelectionSystem", _playSelectionSystem)("_currentPhaseNr", _currentPhaseNr)("_matchMetadata",
                                                                                               _matchMetadata);
  f("_matchOutput", _matchOutput)("_gameConfigData", _gameConfigData)("_selectedRole", _selectedRole);
  f("_selectedLane", _selectedLane)("_algorithmSettings", _algorithmSettings)("_championImg", _championImg);
  f("_phase", _phase)("_successWI", _successWI)("_initiativeText", _initiativeText)("_preselected", _preselected);
  f("_playNameText", _playNameText.label)("_noPlayText", _noPlayText.label)("_canvasGroup", _canvasGroup);
  f("_backgroundGradient", _backgroundGradient)("_championBorderGradient", _championBorderGradient);
  f("_backgroundBorder", _backgroundBorder)("_highlight", _highlight)("_powerPlayObjects", _powerPlayObjects);
  f.Op("OnClick", &PlaySelectionAspectsPowerPlayWI::OnClick);
}

// Binds the card to an entity and refreshes it completely. SetPowerPlay must run last, since it
// reads the entity, side and champion configuration stored here.
void PlaySelectionAspectsPowerPlayWI::Set(mc::EntityId entity) {
  _entityId = entity;
  _role = Utils::RoleOf(entity);
  _side = Utils::SideOf(entity);
  MatchOutputPtr output = _matchOutput.Value();
  proto::ChampionId championId =
      output ? Utils::GetChampionId(entity, output->picks_and_bans()) : proto::CHAMPION_ID_UNSPECIFIED;
  // Cleared before the search, so a card given another entity does not keep the previous
  // champion's configuration when no entry matches.
  _championConfig = nullptr;
  if (auto config = _gameConfigData.Value(); config && config->champions)
    for (const auto& c : *config->champions)
      if (c && c->championId == static_cast<int32_t>(championId)) {
        _championConfig = c;
        break;
      }
  bool preselected = false;
  for (const auto& option : Utils::GetPowerPlayOptions(output, _currentPhaseNr.Value().value_or(-1)))
    preselected = preselected || (option->entity() == entity && option->is_preselected());
  selection::Show(_preselected, preselected);
  if (auto* img = _championImg.get())
    img->Set(championId != proto::CHAMPION_ID_UNSPECIFIED ? ChampionMapSprite(championId) : std::string(), false,
             kWhite, ImageType::Simple, UnloadMode::WhenDisabled);
  SetPowerPlay();
}

// Fills the card in one of two forms, decided by whether GetPowerPlayData finds a play: name,
// initiative and success bars, or a greyed card with the reason. Both forms set each part they
// share, because the same card can switch between them from one phase to the next.
void PlaySelectionAspectsPowerPlayWI::SetPowerPlay() {
  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  int phase = _currentPhaseNr.Value().value_or(-1);
  PlayDataRef play = Utils::GetPowerPlayData(settings, output, phase, _entityId);
  // The champion is the one picked for the card (the game configuration's entry names the same id); its
  // power-spike phase comes from the configuration, else from the catalogue.
  ChampionRef champion = output ? Utils::GetChampion(settings, _entityId, output->picks_and_bans()) : ChampionRef();
  std::optional<proto::MetaPhase> spike;
  if (_championConfig)
    spike = _championConfig->powerSpike;
  else if (champion)
    spike = champion->powerSpike;
  if (play) {
    if (auto* strip = _phase.get()) strip->Show(spike);
    _noPlayText.SetShown(false);
    _playNameText.SetShown(true);
    _playNameText.Set(PlayNameTerm(play->name));
    if (Label* t = _initiativeText.get()) t->SetText(std::to_string(play->initiative));
    Style(_championBorderGradient, GradientStyles::ChampionBorderGold);
    // The flag must be set before the next call, which returns at once while it is false and would
    // leave a formerly grey card grey.
    _isPowerPlay = true;
    SetActivePowerplaySelected(false);

    auto match = _matchMetadata.Value();
    model::Ptr<model::Team> blueTeam, redTeam;
    if (match) {
      // For a Blue card the teams are taken as they are; for any other side they are swapped, so
      // the card's own team always fills the blueTeam role.
      blueTeam = _side == proto::SIDE_BLUE ? match->teamBlue : match->teamRed;
      redTeam = _side == proto::SIDE_BLUE ? match->teamRed : match->teamBlue;
    }
    proto::MetaPhase meta = Utils::NextMetaPhase(phase);
    const auto* blueTactic = output ? Utils::GetTacticInfo(*output, proto::SIDE_BLUE, meta) : nullptr;
    const auto* redTactic = output ? Utils::GetTacticInfo(*output, proto::SIDE_RED, meta) : nullptr;
    // A side without a tactic entry counts as level 0 and adds nothing to the factor.
    float blueLevel = blueTactic ? static_cast<float>(blueTactic->level()) : 0.f;
    float redLevel = redTactic ? static_cast<float>(redTactic->level()) : 0.f;
    if (champion) {
      float boostedBlue =
          Utils::GetOffensiveAspectPower(*play, proto::SIDE_BLUE, blueTeam.get(), *champion, true, blueLevel);
      float boostedRed = Utils::GetDefensiveAspectPower(*play, proto::SIDE_RED, redTeam.get(), redLevel);
      // With no boost and tactic level 0 the factor is 0, so this is just the summed power level
      // of the participants. It sets how much of the boosted win fill is shown as won without the
      // boost.
      float blue = Utils::GetOffensiveAspectPower(*play, proto::SIDE_BLUE, blueTeam.get(), *champion, false, 0);
      if (auto* bars = _successWI.get())
        bars->SetFromBluePerspective(blue, 0, boostedBlue, boostedRed, champion->aspect, play->defenseAspect);
    }
  } else {
    std::optional<mc::PowerPlayUnavailableReason> reason =
        output ? Utils::GetUnavailableReason(*output, phase, _entityId) : std::nullopt;
    // Without an entry the Unspecified reason supplies the text, so the card still explains that
    // there is no play.
    mc::PowerPlayUnavailableReason shown = reason.value_or(mc::POWER_PLAY_UNAVAILABLE_REASON_UNSPECIFIED);
    _playNameText.SetShown(false);
    _noPlayText.SetShown(true);
    _noPlayText.Set("Match/PlaySelection/Unavailable/" + proto::TextName(shown));
    if (auto* strip = _phase.get())
      strip->Show(shown == mc::POWER_PLAY_UNAVAILABLE_REASON_PROFICIENCY ? std::nullopt : spike);
    // The inactive look is written directly, because SetActivePowerplaySelected does nothing for a
    // card without a play. The highlight is switched off too, in case the card was selected
    // before.
    Style(_backgroundGradient, GradientStyles::PlaySelectionCardInactive);
    Style(_championBorderGradient, GradientStyles::ChampionBorderBlue);
    if (auto* img = _championImg.get()) img->SetColor(Rgba(128, 128, 128, 255));
    _isPowerPlay = false;
    selection::Show(_highlight, false);
  }
  // A card without a play does not block input, and OnClick checks the same flag again.
  if (CanvasGroup* g = _canvasGroup.get()) g->blocksInput = _isPowerPlay;
  for (auto& o : _powerPlayObjects) selection::Show(o, play != nullptr);
}

void PlaySelectionAspectsPowerPlayWI::SetActivePowerplaySelected(bool selected) {
  // Selection changes reach every card, so those without a play must stop here to keep their grey
  // look.
  if (!_isPowerPlay) return;
  if (auto* img = _championImg.get()) img->SetColor(selected ? Rgba(180, 200, 255, 255) : kWhite);
  Style(_backgroundGradient,
        selected ? GradientStyles::PlaySelectionCardHighlighted : GradientStyles::PlaySelectionCardNormal);
  selection::Show(_highlight, selected);
}

void PlaySelectionAspectsPowerPlayWI::OnSelectedRoleUpdated() {
  std::optional<proto::Role> selected = _selectedRole.Value();
  // An empty selection compares as not selected, so clearing the role removes the highlight.
  SetActivePowerplaySelected(selected && *selected == _role);
}

void PlaySelectionAspectsPowerPlayWI::OnClick() {
  if (!_isPowerPlay) return;
  std::optional<proto::Role> selected = _selectedRole.Value();
  // A second click on the selected card clears the selection; a click on another card moves it
  // there directly.
  if (selected && *selected == _role)
    _playSelectionSystem->SetRole(std::nullopt);
  else
    _playSelectionSystem->SetRole(_role);
}

void PlaySelectionAspectsNoPowerPlayWI::Describe(Fields& f) {
  f.Required("_playSelectionSystem", _playSelectionSystem)("_selectedRole", _selectedRole)("_priorityLane",
                                                                                           _priorityLane);
  f("_currentVariant", _currentVariant)("_backgroundGradient", _backgroundGradient)("_highlight", _highlight);
  f("_lane", _lane)("_role", _role);
  f.Op("OnClick", &PlaySelectionAspectsNoPowerPlayWI::OnClick);
}

void PlaySelectionAspectsNoPowerPlayWI::Setup() {
  std::optional<mc::Lane> lane = _priorityLane.Value();
  // Mid is the fallback twice: when there is no priority lane, and when the lane has no laner of
  // its own.
  proto::Role shown = lane ? LanerOf(*lane) : proto::ROLE_MID;
  if (auto* img = _lane.get()) img->Set(RoleSprite(shown == proto::ROLE_UNSPECIFIED ? proto::ROLE_MID : shown));
}

void PlaySelectionAspectsNoPowerPlayWI::OnSelectedRoleUpdated() {
  std::optional<proto::Role> selected = _selectedRole.Value();
  // The selection must be present and equal to ROLE_UNSPECIFIED. An empty value means nothing is
  // chosen and leaves this card unlit.
  SetActivePowerplaySelected(selected && *selected == proto::ROLE_UNSPECIFIED);
}

void PlaySelectionAspectsNoPowerPlayWI::OnVariantChanged() {
  std::optional<proto::Role> selected = _selectedRole.Value();
  std::optional<int32_t> variant = _currentVariant.Value();
  // The variant means a role only while this card is the selected one. For a champion's power play
  // the same number picks a play variant, so the icon must not follow it.
  if (!selected || *selected != proto::ROLE_UNSPECIFIED || !variant) return;
  proto::Role role = RoleOfVariant(*variant);
  if (role == proto::ROLE_UNSPECIFIED) return;
  if (auto* img = _lane.get()) img->Set(RoleSprite(role));
}

void PlaySelectionAspectsNoPowerPlayWI::OnClick() {
  std::optional<proto::Role> selected = _selectedRole.Value();
  if (selected && *selected == _role)
    _playSelectionSystem->SetRole(std::nullopt);
  else
    _playSelectionSystem->SetRole(proto::ROLE_UNSPECIFIED);
}

void PlaySelectionAspectsPowerPlayListWI::Describe(Fields& f) {
  f("_championWidgets", _championWidgets)("_noPowerPlay", _noPowerPlay);
}

void PlaySelectionAspectsPowerPlayListWI::OnPhaseChanged() {
  const auto& slots = Utils::SlotOrder();
  // Indexes 0 to 4 of the slot order are the Blue champions, so only the player's own team gets
  // cards. Missing or empty card slots are skipped.
  for (size_t i = 0; i < 5 && i < _championWidgets.size(); ++i)
    if (auto* card = _championWidgets[i].get()) InitializePlayerWidget(slots[i], *card);
}

void PlaySelectionAspectsPowerPlayListWI::OnSelectedRoleChanged() {
  // Every card is told, not just the newly selected one, because the card that lost the selection
  // must drop its highlight.
  for (auto& card : _championWidgets)
    if (card) card->OnSelectedRoleUpdated();
  if (auto* lane = _noPowerPlay.get()) lane->OnSelectedRoleUpdated();
}

void PlaySelectionAspectsPowerPlayListWI::OnVariantChanged() {
  // Only the lane card draws something from the variant, so the champion cards are not told.
  if (auto* lane = _noPowerPlay.get()) lane->OnVariantChanged();
}

TOLVA_COMPONENT(PlaySelectionAspectsWI);
TOLVA_COMPONENT(PlaySelectionAspectsSelectBarWI);
TOLVA_COMPONENT(PlaySelectionCountdownWI);
TOLVA_COMPONENT(PlayTransmissionWI);
TOLVA_COMPONENT(PlaySelectionInstructionsWI);
TOLVA_COMPONENT(PlaySelectionIntroWI);
TOLVA_COMPONENT(PlaySelectionMapEntityWI);
TOLVA_COMPONENT(PlaySelectionAspectsTimelinePlayerWI);
TOLVA_COMPONENT(PlaySelectionAspectsTimelineWI);
TOLVA_COMPONENT(PlaySelectionAspectsSuccessWI);
TOLVA_COMPONENT(PowerSpikeStripWI);
TOLVA_COMPONENT(PlaySelectionAspectsPowerPlayWI);
TOLVA_COMPONENT(PlaySelectionAspectsNoPowerPlayWI);
TOLVA_COMPONENT(PlaySelectionAspectsPowerPlayListWI);

}  // namespace tolva

/*
 * Draws the play-selection map from the match output, the current phase, the selected role and the
 * chosen variant. A phase change refreshes the tactic badges and the champions; a role change
 * looks up the power-play option of the blue champion in that role and hands it to the mode
 * panels, the champions and the monsters, which each decide what to show. The panels fill variant
 * cards, and a click on a card goes to the play selection system. Champion widgets must be set for
 * the phase before an option is applied, because they restyle themselves from the state kept by
 * Set.
 */
#include "match/prep/selection/play_selection_map.h"

#include <cmath>

#include <fmt/format.h>

namespace tolva {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;
using namespace selection;

namespace {

/// A boost as the cards write it: whole numbers without decimals.
std::string FormatBoost(float value) {
  // Infinity and NaN are caught first because they have no valid conversion to long long in the
  // next step.
  if (!std::isfinite(value)) return "0";
  // 35.0 becomes "35", while 32.5 fails the floor test and is written as "32.5".
  if (std::floor(value) == value) return std::to_string(static_cast<long long>(value));
  return fmt::format("{}", value);
}

/// The lane of the first entry of the option's variant lanes for the variant; Unspecified when there is none.
mc::Lane LaneOfVariant(const mc::PowerPlayOption& option, int variant) {
  for (const auto& m : option.variant_lanes())
    if (m.variant() == variant) return m.lane();
  return mc::LANE_UNSPECIFIED;
}

}  // namespace

// ---- tactic badge --------------------------------------------------------------------------------------------------

void PlaySelectionAspectsTacticWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_tacticIcon", _tacticIcon)("_tacticLevel", _tacticLevel);
  f("_blueColor", _blueColor)("_redColor", _redColor);
}

// A null entry hides the whole badge, and a later entry brings it back, so the active state is set
// before the early return.
void PlaySelectionAspectsTacticWI::Set(const mc::TacticPhaseTeamInfo* entry, bool /*advantage*/, proto::Side /*side*/) {
  object().SetActive(entry != nullptr);
  if (!entry) return;
  // The level is shown as a percentage here; the variant cards add the same number to their boost
  // value.
  if (Label* l = _tacticLevel.get()) l->SetText(std::to_string(entry->level()) + "%");
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  proto::Aspect aspect = proto::ASPECT_UNSPECIFIED;
  // The entry carries only an id, so its aspect is looked up in the tactic configurations. Missing
  // settings or an unknown id leave the aspect unspecified, and the icon then gets an empty name.
  if (settings)
    for (const auto& c : settings->AllTacticConfigs())
      if (c.id == entry->id()) {
        aspect = c.boostAspect;
        break;
      }
  if (auto* icon = _tacticIcon.get())
    icon->Set(aspect == proto::ASPECT_UNSPECIFIED ? std::string() : AspectSprite(aspect));
}

// ---- map root ------------------------------------------------------------------------------------------------------

void PlaySelectionAspectsMapWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_currentPhaseNr", _currentPhaseNr)("_selectedRole", _selectedRole);
  f("_blueTactics", _blueTactics)("_redTactics", _redTactics)("_championModeBlue", _championModeBlue);
  f("_championModeRed", _championModeRed)("_monsterMode", _monsterMode)("_laneMode", _laneMode);
  f("_mapChampions", _mapChampions)("_mapMonsters", _mapMonsters);
}

void PlaySelectionAspectsMapWI::OnPhaseChanged() {
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<int32_t> phase = _currentPhaseNr.Value();
  // The phase is an index into the match's phases, so with five phases a value of 5 stops here and
  // the map keeps what it showed before.
  if (!output || !phase || *phase >= output->match().phases_size()) return;
  proto::MetaPhase meta = Utils::NextMetaPhase(*phase);
  mc::TeamScalingAdvantage advantage = Utils::GetScalingAdvantage(*output, *phase);
  // The advantage is compared by enum order: values below neutral count for blue, values above it
  // for red, and neutral counts for neither side.
  if (auto* b = _blueTactics.get())
    b->Set(Utils::GetTacticInfo(*output, proto::SIDE_BLUE, meta), advantage < mc::TEAM_SCALING_ADVANTAGE_NEUTRAL,
           proto::SIDE_BLUE);
  if (auto* r = _redTactics.get())
    r->Set(Utils::GetTacticInfo(*output, proto::SIDE_RED, meta), advantage > mc::TEAM_SCALING_ADVANTAGE_NEUTRAL,
           proto::SIDE_RED);
  // The champions read the output and phase from their own references, so nothing is passed to
  // them.
  if (auto* c = _mapChampions.get()) c->OnPhaseChanged();
}

// Finds the option for the selected role and spreads it. With no role, or with the unspecified
// role that stands for the basic plays, the option stays null, and null is still sent on so that
// each part can leave its earlier state.
void PlaySelectionAspectsMapWI::OnSelectedRoleChanged() {
  std::optional<proto::Role> role = _selectedRole.Value();
  PowerPlayOptionRef option;
  if (role && *role != proto::ROLE_UNSPECIFIED)
    option = Utils::FindOption(Utils::GetPowerPlayOptions(_matchOutput.Value(), _currentPhaseNr.Value().value_or(-1)),
                               Utils::EntityOf(proto::SIDE_BLUE, *role));
  // The receivers get the same option and filter by selection mode themselves. The lane panel and
  // the champions also read the selected role, since a null option alone does not tell "nothing
  // selected" from "basic plays".
  if (auto* m = _championModeBlue.get()) m->OnPowerPlayChanged(option);
  if (auto* m = _championModeRed.get()) m->OnPowerPlayChanged(option);
  if (auto* m = _monsterMode.get()) m->OnPowerPlayChanged(option);
  if (auto* m = _laneMode.get()) m->OnPowerPlayChanged(option);
  if (auto* c = _mapChampions.get()) c->OnPowerPlayOptionsChanged(option);
  if (auto* m = _mapMonsters.get()) m->OnPowerPlayOptionsChanged(option);
}

// ---- map champions -------------------------------------------------------------------------------------------------

void PlaySelectionAspectsMapChampionWI::Describe(Fields& f) {
  f("_selectedRole", _selectedRole)("_matchOutput", _matchOutput)("_algorithmSettings", _algorithmSettings);
  f("_currentPhase", _currentPhase)("_champion", _champion)("_aspect", _aspect)("_championBorder", _championBorder);
  f("_championUnderlay", _championUnderlay)("_aspectBorder", _aspectBorder)("_aspectBG", _aspectBG);
  f("_aspectColor", _aspectColor)("_aspectHolder", _aspectHolder)("_powerArc", _powerArc);
  f("_canShowArc", _canShowArc);
}

// Any side other than blue gets the red border.
GradientStyles PlaySelectionAspectsMapChampionWI::SideStyle() const {
  return _side == proto::SIDE_BLUE ? GradientStyles::ChampionBorderBlue : GradientStyles::ChampionBorderRed;
}

// A missing holder counts as not shown.
bool PlaySelectionAspectsMapChampionWI::AspectHolderShown() const {
  Object* o = _aspectHolder.get();
  return o && o->ActiveSelf();
}

// Takes over a champion for the current phase and stores what the later calls need: entity, side,
// power play, play data and whether the arc is due. OnPowerPlayOptionChanged and SetDisabled build
// on these values, so both belong after this call.
void PlaySelectionAspectsMapChampionWI::Set(mc::EntityId e, ChampionRef champion, bool boosted, bool redPowerPlay) {
  _champ = std::move(champion);
  entity = e;
  _hasRedPowerPlay = redPowerPlay;
  // Widgets are reused from phase to phase, so the disabled mark is cleared here; the caller sets
  // it again where it still applies.
  _isDisabled = false;
  // Must be known before SideStyle is called below, which chooses the frame by it.
  _side = Utils::SideOf(e);
  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  int phase = _currentPhase.Value().value_or(-1);
  _powerPlay = Utils::GetPowerPlayData(settings, output, phase, e);
  // The play for the coming meta phase, with no lane given. Its initiative later decides the
  // champion's place in the play order and its playmaker role decides the gold border; without an
  // output it is null and counts as initiative 0.
  playData = output ? Utils::GetStandardPlay(settings, e, Utils::NextMetaPhase(phase), mc::LANE_UNSPECIFIED,
                                             output->picks_and_bans(), false)
                    : nullptr;
  if (auto* a = _aspect.get()) a->Set(_champ ? AspectSprite(_champ->aspect) : std::string());
  // Gold marks a red power play on the three frame parts, while the aspect background below keeps
  // the colour of the side.
  GradientStyles frame = redPowerPlay ? GradientStyles::ChampionBorderGold : SideStyle();
  Style(_championBorder, frame);
  Style(_championUnderlay, frame);
  Style(_aspectBorder, frame);
  Style(_aspectBG, SideStyle());
  // A champion drawn disabled in an earlier selection comes back in its own colours.
  Tint(_aspectColor, kWhite);
  // Kept in a member because a role selection hides the arc for a while, and clearing the
  // selection has to know whether it was due at all.
  _arcShown = boosted && _canShowArc;
  Show(_powerArc, _arcShown);
  if (auto* c = _champion.get())
    c->Set(_champ ? ChampionMapSprite(_champ->id) : std::string(), false, kWhite, ImageType::Simple,
           UnloadMode::WhenDisabled);
  ShowOwner(_aspect, true);
}

// Restyles the champion for the current selection. An entity in the list is a possible target and
// loses its aspect holder; a later call without it brings the holder back.
void PlaySelectionAspectsMapChampionWI::OnPowerPlayOptionChanged(const std::vector<mc::EntityId>& variantEntities) {
  bool isTarget = std::find(variantEntities.begin(), variantEntities.end(), entity) != variantEntities.end();
  Show(_aspectHolder, !isTarget);
  std::optional<proto::Role> selected = _selectedRole.Value();
  // Only an empty value counts as no role. The unspecified role used for the basic plays is a
  // selection too, so it also hides the picture, its border and its underlay.
  bool noRole = !selected.has_value();
  ShowOwner(_champion, noRole);
  ShowOwner(_championBorder, noRole);
  ShowOwner(_championUnderlay, noRole);
  // The arc rings the picture: without the picture it would ring nothing.
  Show(_powerArc, _arcShown && noRole);
  GradientStyles plain = _isDisabled ? GradientStyles::ChampionBorderDarkGrey : SideStyle();
  // Red champions get their whole frame here and skip the playmaker test, which concerns blue
  // only. Their gold frame is shown only while no role is selected.
  if (_side == proto::SIDE_RED) {
    GradientStyles frame =
        _hasRedPowerPlay && noRole ? GradientStyles::ChampionBorderGold : GradientStyles::ChampionBorderRed;
    Style(_championBorder, frame);
    Style(_championUnderlay, frame);
    Style(_aspectBorder, frame);
    Style(_aspectBG, GradientStyles::ChampionBorderRed);
    return;
  }
  // True when blue has a power play here and the selected role is the playmaker of this champion's
  // standard play. The pointer tests come before the dereferences, so missing data simply means no
  // gold border.
  bool playmaker =
      _side == proto::SIDE_BLUE && _powerPlay && selected && playData && *selected == playData->playmakerRole;
  // A target keeps the plain border even if it is the playmaker.
  if (playmaker && !isTarget)
    Style(_aspectBorder, GradientStyles::ChampionBorderGold);
  else
    Style(_aspectBorder, plain);
}

// Greys the champion out on top of what Set has drawn. It must follow Set, which clears the mark
// and restores the normal colours.
void PlaySelectionAspectsMapChampionWI::SetDisabled() {
  _isDisabled = true;
  GradientStyles inactive = _side == proto::SIDE_BLUE ? GradientStyles::ChampionBorderInactiveBlue
                                                      : GradientStyles::ChampionBorderInactiveRed;
  Style(_championBorder, inactive);
  Style(_championUnderlay, inactive);
  Style(_aspectBorder, GradientStyles::ChampionBorderDarkGrey);
  Style(_aspectBG, GradientStyles::ChampionBorderDarkGrey);
  Tint(_aspectColor, Rgba(124, 124, 124, 255));
  // The picture is set again only to change its tint: an alpha of 128 out of 255 draws it at about
  // half strength.
  if (auto* c = _champion.get())
    c->Set(_champ ? ChampionMapSprite(_champ->id) : std::string(), false, Rgba(255, 255, 255, 128), ImageType::Simple,
           UnloadMode::WhenDisabled);
}

void PlaySelectionAspectsMapChampionsWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_algorithmSettings", _algorithmSettings)("_currentPhase", _currentPhase);
  f("_selectedRole", _selectedRole)("_champions", _champions)("_canvasGroup", _canvasGroup);
  // Follow ties the fade variable to OnFadeChanged.
  Follow(f, "_fadeMapChampion", _fadeMapChampion, &PlaySelectionAspectsMapChampionsWI::OnFadeChanged);
}

void PlaySelectionAspectsMapChampionsWI::OnFadeChanged() {
  // Without a value the group keeps its present alpha.
  if (std::optional<float> v = _fadeMapChampion.Value()) SetAlpha(_canvasGroup, *v);
}

// Collects the facts about one entity and passes them to its widget. Without a match output the
// widget is left untouched.
void PlaySelectionAspectsMapChampionsWI::InitializeChampionWidget(mc::EntityId entity,
                                                                  PlaySelectionAspectsMapChampionWI& widget) {
  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  if (!output) return;
  int phase = _currentPhase.Value().value_or(-1);
  ChampionRef champion = Utils::GetChampion(settings, entity, output->picks_and_bans());
  proto::Side side = Utils::SideOf(entity);
  // The champion is tested first, since the comparison reads its aspect; a missing champion is
  // never boosted.
  bool boosted = champion && Utils::GetBoostedAspect(settings, *output, phase, side) == champion->aspect;
  // Only red entities are looked up, so a blue champion's power play never produces the gold frame
  // in Set.
  bool redPowerPlay = side == proto::SIDE_RED && Utils::GetPowerPlayData(settings, output, phase, entity) != nullptr;
  widget.Set(entity, champion, boosted, redPowerPlay);
}

// Works in two passes: first each widget is set for the phase, then they are ranked and the late
// ones greyed out. The ranking reads the entity and play data that Set stores, so the passes
// cannot be swapped.
void PlaySelectionAspectsMapChampionsWI::OnPhaseChanged() {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return;
  const auto& slots = Utils::SlotOrder();
  std::vector<PlaySelectionAspectsMapChampionWI*> widgets;
  // Widget i belongs to slot i, so the order of `_champions` must match SlotOrder. The shorter of
  // the two lists ends the loop, and empty handles are skipped.
  for (size_t i = 0; i < slots.size() && i < _champions.size(); ++i)
    if (auto* w = _champions[i].get()) {
      InitializeChampionWidget(slots[i], *w);
      widgets.push_back(w);
    }
  // Sorts a local list of pointers; `_champions` itself keeps its slot order for the next phase.
  // The two callbacks supply the side and the initiative of each widget.
  Utils::SortByPlayOrder(
      widgets, *output, _currentPhase.Value().value_or(-1),
      [](PlaySelectionAspectsMapChampionWI* w) { return Utils::SideOf(w->entity); },
      [](PlaySelectionAspectsMapChampionWI* w) { return w->playData ? w->playData->initiative : 0; });
  // Everything after the first kLivePlaces widgets of the play order is disabled. With that many
  // widgets or fewer the loop does not run.
  for (size_t i = Utils::kLivePlaces; i < widgets.size(); ++i) widgets[i]->SetDisabled();
}

// Turns the option into a list of target entities and sends it to each champion widget, which
// compares its own entity with it.
void PlaySelectionAspectsMapChampionsWI::OnPowerPlayOptionsChanged(const PowerPlayOptionRef& option) {
  std::vector<mc::EntityId> targets;
  std::optional<proto::Role> role = _selectedRole.Value();
  if (option) {
    // Only the enemy-champion mode points at red; any other mode points at blue.
    proto::Side side =
        option->selection_mode() == mc::SELECTION_MODE_ENEMY_CHAMPION ? proto::SIDE_RED : proto::SIDE_BLUE;
    // The variant's index, not a field of it, gives the role. Disabled variants and indices
    // without a role add no target.
    for (int i = 0; i < option->variants_size(); ++i)
      if (option->variants(i).enabled() && RoleOfVariant(i) != proto::ROLE_UNSPECIFIED)
        targets.push_back(Utils::EntityOf(side, RoleOfVariant(i)));
  } else if (role && *role == proto::ROLE_UNSPECIFIED) {
    // The basic plays have no option, so the targets are named directly: the blue top, mid and bot
    // champions, the same three that the lane panel puts on its cards.
    targets = {mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_BLUE_MID, mc::ENTITY_ID_BLUE_BOT};
  }
  // Sent even when the list is empty, so that the targets of the previous selection return to
  // normal.
  for (auto& w : _champions)
    if (w) w->OnPowerPlayOptionChanged(targets);
}

void PlaySelectionAspectsMapMonstersWI::OnPowerPlayOptionsChanged(const PowerPlayOptionRef& option) {
  bool monster = option && option->selection_mode() == mc::SELECTION_MODE_MONSTER;
  // Outside monster mode both states collapse into one: the map's monsters are all shown. In
  // monster mode they are first hidden, and the loop below brings back the ones on offer.
  for (auto& m : _monsters) Show(m, !monster);
  if (!monster) return;
  for (int i = 0; i < option->variants_size(); ++i) {
    if (!option->variants(i).enabled()) continue;
    // Place 1 is the bot lane's monster, and place 0 takes any other lane. If only a bot variant
    // is enabled, `_monsters[1]` is shown and `_monsters[0]` stays hidden.
    size_t index = LaneOfVariant(*option, i) == mc::LANE_BOT ? 1 : 0;
    if (index < _monsters.size()) Show(_monsters[index], true);
  }
}

// ---- variant cards -------------------------------------------------------------------------------------------------

void PlaySelectionVariantCardBase::DescribeBase(Fields& f) {
  // Registers the fields and the click operation the card types share; each of them calls this
  // before adding its own fields.
  f("_playSelectionSystem", _playSelectionSystem)("_currentVariant", _currentVariant)("_panelBorder", _panelBorder);
  f("_focusText", _focusText.label)("_infoText", _infoText.label);
  f.Op("OnClick", &PlaySelectionVariantCardBase::OnClick);
}

void PlaySelectionVariantCardBase::Setup() {
  // Each card follows the shared variant variable, so choosing one card also removes the border
  // from the card chosen before.
  Subscribe(_currentVariant, &PlaySelectionVariantCardBase::OnVariantChanged);
}

// Returns the first parameter of that name from the info text, or nothing if there is none.
std::optional<std::string> PlaySelectionVariantCardBase::InfoParam(const std::string& name) const {
  for (const auto& p : _infoText.params)
    if (p.name == name) return p.value;
  return std::nullopt;
}

// Stores what a click will send and writes the boost line. The callers format the value, including
// any leading space and the basic 25.
void PlaySelectionVariantCardBase::SetInfo(mc::Lane lane, int32_t variant, const std::string& playName,
                                           const std::string& value) {
  _lane = lane;
  _variant = variant;
  _infoText.SetParam("PLAY_NAME", playName);
  _infoText.SetParam("VALUE", value);
  _infoText.Set("Match/PlaySelection/MapButton/Boost");
  // Called directly because the card may have received a new variant number while the shared
  // variable stayed the same, in which case no change would refresh the border.
  OnVariantChanged();
}

void PlaySelectionVariantCardBase::OnVariantChanged() { Show(_panelBorder, _currentVariant.Value() == _variant); }

// Works as a toggle: a click on the chosen card clears both lane and variant, a click on another
// one selects its own. The border is not touched here; it follows the variable through
// OnVariantChanged.
void PlaySelectionVariantCardBase::OnClick() {
  if (!_playSelectionSystem) return;
  if (_currentVariant.Value() == _variant)
    _playSelectionSystem->SetVariant(std::nullopt, std::nullopt);
  else
    _playSelectionSystem->SetVariant(_lane, _variant);
}

void PlaySelectionAspectsChampionVariantWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_backgroundGradient", _backgroundGradient)("_redPowerPlayIndicator", _redPowerPlayIndicator);
  f("_champion", _champion)("_preselected", _preselected);
}

// Fills a card that targets a champion. `boostValue` arrives complete here, unlike on the lane and
// monster cards: 25 plus a tactic level of 10 comes in as 35 and is written as " 35".
void PlaySelectionAspectsChampionVariantWI::Set(ChampionRef champion, proto::Side side, mc::Lane lane,
                                                proto::PlayName playName, int32_t variant, bool boosted,
                                                float boostValue, bool preselected, bool redPowerPlay) {
  _focusText.Set(selection::FocusTerm(RoleOfVariant(variant)));
  // The boost value already holds the 25 every play gets.
  SetInfo(lane, variant, proto::TextName(playName), " " + FormatBoost(boostValue));
  Show(_preselected, preselected);
  Show(_redPowerPlayIndicator, redPowerPlay);
  // The last argument is false even for a red power play, which this card shows through its
  // indicator instead. The champion is moved, so it must not be used after this.
  if (auto* c = _champion.get())
    c->Set(Utils::EntityOf(side, RoleOfVariant(variant)), std::move(champion), boosted, false);
}

void PlaySelectionAspectsLaneVariantWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_champion", _champion)("_backgroundColor", _backgroundColor);
}

void PlaySelectionAspectsLaneVariantWI::Set(ChampionRef champion, mc::Lane lane, int32_t variant, bool boosted,
                                            float boostValue, PlayDataRef playData) {
  _focusText.Set(selection::FocusTerm(RoleOfVariant(variant)));
  // The 25 is added here, so callers pass only the tactic's share: 12 is shown as "37", and 0 as
  // "25". A missing play leaves the name empty.
  SetInfo(lane, variant, playData ? proto::TextName(playData->name) : std::string(), FormatBoost(boostValue + 25));
  if (auto* c = _champion.get())
    c->Set(Utils::EntityOf(proto::SIDE_BLUE, RoleOfVariant(variant)), std::move(champion), boosted, false);
}

void PlaySelectionAspectsMonsterVariantWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_monster", _monster)("_borderColor", _borderColor)("_backgroundColor", _backgroundColor);
  f("_preselected", _preselected)("_hydraColor", _hydraColor)("_dragonColor", _dragonColor);
}

void PlaySelectionAspectsMonsterVariantWI::Set(mc::Lane lane, proto::PlayName playName, int32_t variant,
                                               float boostValue, bool preselected) {
  // Top means Hydra and bot means Dragon. Any other lane adds no name, which leaves the general
  // focus term, while the picture and border colour below fall back to those of the dragon.
  std::string monster = lane == mc::LANE_TOP ? "Hydra" : lane == mc::LANE_BOT ? "Dragon" : "";
  _focusText.Set("Match/PlaySelection/MapButton/Focus" + monster);
  // Adds the basic 25 to the level passed in, so a level of 10 reads " 35".
  SetInfo(lane, variant, proto::TextName(playName), " " + FormatBoost(boostValue + 25));
  if (auto* m = _monster.get())
    m->Set(lane == mc::LANE_TOP ? "Match/MatchWorld/Atlas[Map_Hydra]" : "Match/MatchWorld/Atlas[Map_Dragon]");
  Tint(_borderColor, monster == "Hydra" ? _hydraColor : _dragonColor);
  Show(_preselected, preselected);
}

// ---- selection modes -----------------------------------------------------------------------------------------------

void PlaySelectionModeBase::DescribeBase(Fields& f) {
  f("_matchOutput", _matchOutput)("_algorithmSettings", _algorithmSettings)("_currentPhaseNr", _currentPhaseNr);
  f("_selectedRole", _selectedRole);
}

bool PlaySelectionModeBase::IsAspectBoosted(const ChampionRef& champion, proto::Side side) {
  MatchOutputPtr output = _matchOutput.Value();
  if (!champion || !output) return false;
  proto::Aspect boosted = Utils::GetBoostedAspect(_algorithmSettings.Value(), *output, Phase(), side);
  // The unspecified aspect is ruled out first; otherwise a champion without an aspect would match
  // a phase without a boost.
  return boosted != proto::ASPECT_UNSPECIFIED && boosted == champion->aspect;
}

// The level of blue's tactic for the coming meta phase, as a bare number without the basic 25. It
// is 0 without an output or a tactic.
float PlaySelectionModeBase::BlueTacticLevel() {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return 0;
  const auto* info = Utils::GetTacticInfo(*output, proto::SIDE_BLUE, Utils::NextMetaPhase(Phase()));
  return info ? static_cast<float>(info->level()) : 0.f;
}

void PlaySelectionAspectsChampionModeWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_laneVariantWIs", _laneVariantWIs)("_championSelectionMode", _championSelectionMode);
}

// Goes from variant index to role, from role and side to entity, and from there to the champion
// picked for it.
ChampionRef PlaySelectionAspectsChampionModeWI::GetChampion(int variantId, proto::Side side) {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return nullptr;
  return Utils::GetChampion(_algorithmSettings.Value(), Utils::EntityOf(side, RoleOfVariant(variantId)),
                            output->picks_and_bans());
}

// The selected role on the blue side names the playmaker. Without a selection or an output there
// is none, and IsAspectBoosted then answers false.
ChampionRef PlaySelectionAspectsChampionModeWI::GetPlaymakerChampion() {
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<proto::Role> role = _selectedRole.Value();
  if (!output || !role) return nullptr;
  return Utils::GetChampion(_algorithmSettings.Value(), Utils::EntityOf(proto::SIDE_BLUE, *role),
                            output->picks_and_bans());
}

// `_championSelectionMode` decides which options this panel answers to, so the same class serves
// targets on the own side and on the enemy side. Cards are filled only while the panel is shown.
void PlaySelectionAspectsChampionModeWI::OnPowerPlayChanged(const PowerPlayOptionRef& option) {
  bool shown = option && option->selection_mode() == _championSelectionMode;
  object().SetActive(shown);
  if (shown) SetPowerPlay(option, _championSelectionMode);
}

void PlaySelectionAspectsChampionModeWI::SetPowerPlay(const PowerPlayOptionRef& option, mc::SelectionMode mode) {
  proto::Side side = mode == mc::SELECTION_MODE_OWN_CHAMPION ? proto::SIDE_BLUE : proto::SIDE_RED;
  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  ChampionRef playmaker = GetPlaymakerChampion();
  // The boost depends on the playmaker, not on the target, so it is worked out once for all cards:
  // 25 plus, say, a tactic level of 10 gives 35, and without a matching aspect it stays 25.
  float boostValue = 25 + (IsAspectBoosted(playmaker, proto::SIDE_BLUE) ? BlueTacticLevel() : 0);
  // The card's position is its variant number, so the order of `_laneVariantWIs` must follow the
  // option's variants.
  for (size_t i = 0; i < _laneVariantWIs.size(); ++i) {
    auto* card = _laneVariantWIs[i].get();
    if (!card) continue;
    int variant = static_cast<int>(i);
    // Cards beyond what the option offers stay hidden: they would send a variant that was not offered.
    bool offered = option && variant < option->variants_size() && option->variants(variant).enabled() &&
                   RoleOfVariant(variant) != proto::ROLE_UNSPECIFIED;
    card->object().SetActive(offered);
    if (!offered) continue;
    const mc::PowerPlayVariant& v = option->variants(variant);
    ChampionRef target = GetChampion(variant, side);
    // Looked up only when enemies are targeted; own champions never carry the red mark.
    bool redPowerPlay = mode != mc::SELECTION_MODE_OWN_CHAMPION &&
                        Utils::GetPowerPlayData(settings, output, Phase(),
                                                Utils::EntityOf(proto::SIDE_RED, RoleOfVariant(variant))) != nullptr;
    // The boosted flag is about the target's aspect, while `boostValue` comes from the playmaker,
    // so a card can show a raised value beside a target without a boost, or the reverse.
    card->Set(target, side, LaneOfVariant(*option, variant), v.play_name(), variant, IsAspectBoosted(target, side),
              boostValue, v.is_preselected(), redPowerPlay);
  }
}

void PlaySelectionAspectsLaneModeWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_laneVariantWIs", _laneVariantWIs);
}

ChampionRef PlaySelectionAspectsLaneModeWI::GetChampion(proto::Role role, proto::Side side) {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return nullptr;
  return Utils::GetChampion(_algorithmSettings.Value(), Utils::EntityOf(side, role), output->picks_and_bans());
}

void PlaySelectionAspectsLaneModeWI::OnPowerPlayChanged(const PowerPlayOptionRef& option) {
  std::optional<proto::Role> role = _selectedRole.Value();
  // Two cases open the lanes: the unspecified role, which needs no option, or an option that asks
  // for no particular kind of target. With no role and no option the panel is hidden.
  bool shown = (role && *role == proto::ROLE_UNSPECIFIED) ||
               (option && option->selection_mode() == mc::SELECTION_MODE_UNSPECIFIED);
  object().SetActive(shown);
  // The cards are filled from the standard plays, so the option matters only for showing the
  // panel.
  if (shown) SetBasicPlays();
}

void PlaySelectionAspectsLaneModeWI::SetBasicPlays() {
  static constexpr mc::Lane kLanes[] = {mc::LANE_TOP, mc::LANE_MID, mc::LANE_BOT};
  static constexpr proto::Role kRoles[] = {proto::ROLE_TOP, proto::ROLE_MID, proto::ROLE_BOT};
  // The three tables are read with the same index and must stay in step: card 1 is the mid lane,
  // the mid role and variant 2. The card turns the variant back into a role through RoleOfVariant
  // for its focus text and champion.
  static constexpr int kVariants[] = {0, 2, 3};
  MatchOutputPtr output = _matchOutput.Value();
  AlgorithmSettingsPtr settings = _algorithmSettings.Value();
  float level = BlueTacticLevel();
  // The first bound protects the three tables, the second allows for fewer widgets than lanes.
  for (size_t b = 0; b < 3 && b < _laneVariantWIs.size(); ++b) {
    auto* card = _laneVariantWIs[b].get();
    if (!card) continue;
    ChampionRef champion = GetChampion(kRoles[b], proto::SIDE_BLUE);
    // Unlike the map champions, which ask for a standard play without a lane, each card asks for
    // the play of its own lane. Without an output the play is null and the card shows no name.
    PlayDataRef play =
        output ? Utils::GetStandardPlay(settings, Utils::EntityOf(proto::SIDE_BLUE, kRoles[b]),
                                        Utils::NextMetaPhase(Phase()), kLanes[b], output->picks_and_bans(), false)
               : nullptr;
    bool boosted = IsAspectBoosted(champion, proto::SIDE_BLUE);
    // Each lane's champion is judged by its own aspect, so the values can differ: with a level of
    // 12, a boosted card shows 37 and the others 25. The card adds the 25.
    card->Set(champion, kLanes[b], kVariants[b], boosted, boosted ? level : 0, play);
  }
}

void PlaySelectionAspectsMonsterModeWI::Describe(Fields& f) {
  DescribeBase(f);
  f("_laneVariantWIs", _laneVariantWIs);
}

// Gives the tactic level if the selected blue champion has the boosted aspect, else 0. The basic
// 25 is left out because the monster card adds it.
float PlaySelectionAspectsMonsterModeWI::GetTacticBoostLevel() {
  MatchOutputPtr output = _matchOutput.Value();
  std::optional<proto::Role> role = _selectedRole.Value();
  if (!output || !role) return 0;
  ChampionRef playmaker = Utils::GetChampion(_algorithmSettings.Value(), Utils::EntityOf(proto::SIDE_BLUE, *role),
                                             output->picks_and_bans());
  return IsAspectBoosted(playmaker, proto::SIDE_BLUE) ? BlueTacticLevel() : 0;
}

void PlaySelectionAspectsMonsterModeWI::OnPowerPlayChanged(const PowerPlayOptionRef& option) {
  bool shown = option && option->selection_mode() == mc::SELECTION_MODE_MONSTER;
  object().SetActive(shown);
  if (shown) SetPowerPlay(option);
}

void PlaySelectionAspectsMonsterModeWI::SetPowerPlay(const PowerPlayOptionRef& option) {
  // Cards are chosen by lane, not by variant, so the loop below may never reach some of them.
  // Hiding them all first keeps a card from an earlier option from staying on screen.
  for (auto& card : _laneVariantWIs)
    if (card) card->object().SetActive(false);
  if (!option) return;
  float level = GetTacticBoostLevel();
  for (int i = 0; i < option->variants_size(); ++i) {
    const mc::PowerPlayVariant& v = option->variants(i);
    if (!v.enabled()) continue;
    mc::Lane lane = LaneOfVariant(*option, i);
    // Uses the same places as the map's monsters, 1 for bot and 0 for any other lane. If two
    // enabled variants share a place, the later one fills the card.
    size_t index = lane == mc::LANE_BOT ? 1 : 0;
    if (index >= _laneVariantWIs.size() || !_laneVariantWIs[index]) continue;
    auto& card = *_laneVariantWIs[index];
    card.object().SetActive(true);
    // The variant's own index is passed on, not the card's place, because a click must send the
    // number the option knows: variant 3 in the bot lane sits on card 1 but still sends 3.
    card.Set(lane, v.play_name(), i, level, v.is_preselected());
  }
}

TOLVA_COMPONENT(PlaySelectionAspectsTacticWI);
TOLVA_COMPONENT(PlaySelectionAspectsMapWI);
TOLVA_COMPONENT(PlaySelectionAspectsMapChampionWI);
TOLVA_COMPONENT(PlaySelectionAspectsMapChampionsWI);
TOLVA_COMPONENT(PlaySelectionAspectsMapMonstersWI);
TOLVA_COMPONENT(PlaySelectionAspectsChampionVariantWI);
TOLVA_COMPONENT(PlaySelectionAspectsLaneVariantWI);
TOLVA_COMPONENT(PlaySelectionAspectsMonsterVariantWI);
TOLVA_COMPONENT(PlaySelectionAspectsChampionModeWI);
TOLVA_COMPONENT(PlaySelectionAspectsLaneModeWI);
TOLVA_COMPONENT(PlaySelectionAspectsMonsterModeWI);

}  // namespace tolva

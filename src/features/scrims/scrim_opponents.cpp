/*
 * Turns the offered opponents into cards and their difficulty into names, colours and text styles.
 * WidgetsFromScrim sorts the list and hands each opponent to a ScrimOpponentWI, which fills its
 * own parts and passes the opponent on to its reward list. An opponent carries its difficulty as a
 * name; DifficultyConfig turns that into an entry, or null, and the code that styles by it has to
 * cope with null. A click on a card goes to ScrimSystem or to the scouting event.
 */
#include "features/scrims/scrim_opponents.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"

namespace tolva {

// ---- single facts of one opponent -----------------------------------------------------------------------------

TOLVA_VIEW(BrandingFromOpponentData, SceneBrandingViewBase, OpponentReference, "opponent",
           r.scrimTeam ? r.scrimTeam->branding : nullptr);
TOLVA_VIEW(TeamNameFromOpponentData, SceneStringViewBase, OpponentReference, "opponent",
           r.scrimTeam ? r.scrimTeam->name : std::nullopt);
// Without a team there is no value at all, whereas the opponent card writes 0.
TOLVA_VIEW(TeamPowerFromOpponentData, SceneIntViewBase, OpponentReference, "opponent",
           r.scrimTeam ? std::optional(r.scrimTeam->TeamPower()) : std::nullopt);
TOLVA_VIEW(ConditionCostFromOpponentData, SceneIntViewBase, OpponentReference, "opponent", r.conditionCost);
TOLVA_VIEW(TeamDifficultyFromOpponentData, SceneStringViewBase, OpponentReference, "opponent", r.difficulty);

// ---- the difficulty configuration -----------------------------------------------------------------------------

void DifficultyConfig::OnAfterLoad() {
  // Emptied first, since entries left from an earlier load would make every difficulty look like a
  // duplicate.
  index_.clear();
  for (size_t i = 0; i < _entries.size(); ++i)
    if (!index_.emplace(_entries[i].difficulty, i).second)
      throw std::invalid_argument("DifficultyConfig: a difficulty has two entries");
}

// The index holds positions, not pointers. The returned pointer leads into _entries, so it lasts
// as long as that vector is left unchanged.
const DifficultyConfig::Entry* DifficultyConfig::DataForDifficulty(model::DifficultyId dif) const {
  auto it = index_.find(dif);
  return it == index_.end() ? nullptr : &_entries[it->second];
}

// Two lookups that can both fail: the name may be no known difficulty, and a known difficulty may
// have no entry.
const DifficultyConfig::Entry* DifficultyConfig::DataForName(const std::optional<std::string>& name) const {
  auto dif = model::DifficultyIdOf(name);
  return dif ? DataForDifficulty(*dif) : nullptr;
}

// ---- reward list ----------------------------------------------------------------------------------------------

void WidgetsFromScrimRewards::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_ownTeamBranding", _ownTeamBranding);
}

void WidgetsFromScrimRewards::Set(model::Ptr<model::Opponent> opponent) {
  _opponent = std::move(opponent);
  OnValueChanged();
}

// Answers an empty list, not null, when there is no opponent or reward list. An effect that yields
// no reward is skipped, so three effects of which one yields none give two widgets.
WidgetsFromScrimRewards::Items WidgetsFromScrimRewards::GetItems() {
  auto items = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  if (!_opponent || !_opponent->rewards) return items;
  for (const auto& effect : *_opponent->rewards)
    if (auto reward = model::Reward::FromEffectResult(effect)) items->push_back(reward);
  return items;
}

void WidgetsFromScrimRewards::SetWidget(RewardWI& widget, const model::Ptr<model::Reward>& item, int) {
  widget.Set(item, _ownTeamBranding.Value());
}

// ---- opponent card --------------------------------------------------------------------------------------------

void ScrimOpponentWI::Describe(Fields& f) {
  f.Required("_emblem", _emblem).Required("_teamName", _teamName).Required("_teamPower", _teamPower);
  f.Required("_difficultyLoca", _difficultyLoca).Required("_difficultyText", _difficultyText);
  f.Required("_conditionCostText", _conditionCostText).Required("_teamCompositionWI", _teamCompositionWI);
  f.Required("_rewards", _rewards).Required("_scrimSystem", _scrimSystem).Required("_scoutTeam", _scoutTeam);
  f.Required("_difficultyConfig", _difficultyConfig).Required("_difficultyChip", _difficultyChip);
  f.Op("OnChallengeClicked", &ScrimOpponentWI::OnChallengeClicked);
  f.Op("OnScoutClicked", &ScrimOpponentWI::OnScoutClicked);
}

// The opponent is stored first because the parameter is empty after the move; the steps below read
// the member.
void ScrimOpponentWI::Set(model::Ptr<model::Opponent> opponent) {
  if (!opponent) return;
  _opponent = std::move(opponent);
  ShowTeam(*_opponent);
  ShowDifficulty(_difficultyConfig->DataForName(_opponent->difficulty));
  _teamCompositionWI->Set(_opponent->scrimTeam, std::nullopt);
  _rewards->Set(_opponent);
}

// A card may have been filled before, so a missing team overwrites the parts with an empty emblem,
// an empty name and power 0 instead of leaving the last team's values.
void ScrimOpponentWI::ShowTeam(const model::Opponent& o) {
  const model::Team* team = o.scrimTeam.get();
  _emblem->Set(team ? team->branding : nullptr, false);
  _teamName->SetText(team ? team->name.value_or("") : "");
  _teamPower->SetText("<sprite name=AttackPower> " + std::to_string(team ? team->TeamPower() : 0));
  _conditionCostText->SetText("<sprite name=Condition> " + std::to_string(o.conditionCost));
}

void ScrimOpponentWI::ShowDifficulty(const DifficultyConfig::Entry* entry) {
  // A difficulty without an entry has no name, no style and no chip.
  _difficultyLoca->SetTerm(entry ? entry->locaKey : "");
  // The card remembers the sheet it added itself, and takes that one off before the next
  // opponent's goes on; otherwise a refilled card would gather styles. ApplyStyles comes after
  // both changes.
  if (_currentStylesheet) _difficultyText->RemoveStyle(_currentStylesheet);
  _currentStylesheet = entry ? entry->colorLightStylesheet.get() : nullptr;
  if (_currentStylesheet) _difficultyText->AddStyle(_currentStylesheet);
  _difficultyText->ApplyStyles();
  _difficultyChip->object().SetActive(entry != nullptr);
  // Without an entry the chip is hidden and keeps its old colour, which nobody sees.
  if (entry) _difficultyChip->SetColor(entry->colorDark);
}

void ScrimOpponentWI::OnChallengeClicked() {
  // The card decides nothing about the challenge: SetCurrentOpponent checks time and condition and
  // shows the refusal.
  if (_opponent) _scrimSystem->SetCurrentOpponent(_opponent);
}

void ScrimOpponentWI::OnScoutClicked() {
  if (!_opponent || !_opponent->scrimTeam) return;
  // The scouting has no source of its own for the scrims; it counts as one it cannot name.
  auto descriptor = std::make_shared<model::TeamDescriptor>();
  // Both ids are copied as they stand, without working out here which of them names the team.
  descriptor->teamId = _opponent->scrimTeam->teamId;
  descriptor->botId = _opponent->scrimTeam->botId;
  descriptor->source = static_cast<int32_t>(TeamScoutedSource::Unknown);
  _scoutTeam->Invoke(descriptor);
}

// ---- opponent list --------------------------------------------------------------------------------------------

void WidgetsFromScrim::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_list", _list);
}

// Sorts a new list and leaves the given one, which other readers share, in its order. Null
// opponents are dropped because the comparison follows the pointers. Levels 2, 1, 3, 1 come out as
// 1, 1, 2, 3, with the two equal ones in their old order.
WidgetsFromScrim::Items WidgetsFromScrim::Sorted(const Items& list) {
  if (!list) return nullptr;
  auto sorted = std::make_shared<std::vector<model::Ptr<model::Opponent>>>();
  for (const auto& o : *list)
    if (o) sorted->push_back(o);
  StableSort(*sorted, [](const auto& a, const auto& b) { return a->DifficultyLevel() < b->DifficultyLevel(); });
  return sorted;
}

void WidgetsFromScrim::SetWidget(ScrimOpponentWI& card, const model::Ptr<model::Opponent>& item, int index) {
  // Cards are named by place, easiest first: "Opponent1".
  card.object().name = "Opponent" + std::to_string(index);
  card.Set(item);
}

// ---- difficulty text style ------------------------------------------------------------------------------------

void TextStylesheetFromTeamDifficulty::Describe(Fields& f) {
  f("opponent", opponent).Required("config", config)("_useLightStyle", _useLightStyle);
  f("_defaultStylesheet", _defaultStylesheet);
}

// Falls back to the default sheet in two cases: no entry, or an entry without a sheet for the
// wanted shade. The default may itself be unset, so the result can be null.
Stylesheet* TextStylesheetFromTeamDifficulty::Chosen(const DifficultyConfig::Entry* entry) const {
  Stylesheet* sheet = nullptr;
  if (entry) sheet = (_useLightStyle ? entry->colorLightStylesheet : entry->colorDarkStylesheet).get();
  if (sheet) return sheet;
  log::Warn("No (colour) stylesheet found. Using default stylesheet");
  return _defaultStylesheet.get();
}

void TextStylesheetFromTeamDifficulty::OnValueChanged() {
  auto o = opponent.Value();
  // Without an opponent or a difficulty name the text keeps its present style. A name that is
  // filled in but unknown goes on and gets the default sheet.
  if (!o || !o->difficulty || o->difficulty->empty()) return;
  // Looked up at the first use and kept; while the object has no such text, each change looks
  // again.
  if (!_textField) _textField = Handle<TextWithStylesheet>(object().Get<TextWithStylesheet>());
  TextWithStylesheet* text = _textField.get();
  if (!text) return;
  Stylesheet* chosen = Chosen(config->DataForName(o->difficulty));
  // The sheet from the last change goes before the new one is added, so two difficulties do not
  // style the text together. Other styles on the text are left alone.
  if (Stylesheet* old = _existingStylesheet.get()) text->RemoveStyle(old);
  if (chosen) text->AddStyle(chosen);
  text->ApplyStyles();
  // Remembered even when null, so the next change does not remove a sheet that is already off.
  _existingStylesheet = Handle<Stylesheet>(chosen);
}

TOLVA_ASSET(DifficultyConfig);
TOLVA_COMPONENT(WidgetsFromScrimRewards);
TOLVA_COMPONENT(ScrimOpponentWI);
TOLVA_COMPONENT(WidgetsFromScrim);
TOLVA_COMPONENT(TeamDifficultyLocaFromOpponentData);
TOLVA_COMPONENT(TeamDifficultyDarkColorFromOpponentData);
TOLVA_COMPONENT(TeamDifficultyLightColorFromOpponentData);
TOLVA_COMPONENT(TextStylesheetFromTeamDifficulty);

}  // namespace tolva

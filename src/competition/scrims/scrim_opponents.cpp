/*
 * Turns a list of scrim opponents into sorted cards and fills each card's texts, colours and
 * rewards. WidgetsFromScrim hands an opponent to its row and to the ScrimOpponentWI on the same
 * object, which passes it on to the composition and reward widgets; a click gives it to the
 * ScrimSystem. Difficulty names, colours and stylesheets come from DifficultyConfig, whose index
 * is built in OnAfterLoad, so lookups before that find nothing.
 */
#include "competition/scrims/scrim_opponents.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/sort.h"

namespace tolva {

// ---- the difficulty configuration -----------------------------------------------------------------------------

void DifficultyConfig::OnAfterLoad() {
  // Emptied first, or a second load would take its own earlier entries for duplicates. The index
  // holds positions in the entry list, so changing that list later needs a rebuild.
  index_.clear();
  for (size_t i = 0; i < _entries.size(); ++i)
    if (!index_.emplace(_entries[i].difficulty, i).second)
      throw std::invalid_argument("DifficultyConfig: a difficulty has two entries");
}

// The result points into the entry list and is good only while that list is unchanged; null means
// the difficulty has no entry.
const DifficultyConfig::Entry* DifficultyConfig::DataForDifficulty(model::Difficulty dif) const {
  auto it = index_.find(dif);
  return it == index_.end() ? nullptr : &_entries[it->second];
}

std::optional<Color> DifficultyConfig::GetDarkColorForDifficulty(model::Difficulty dif) const {
  const Entry* e = DataForDifficulty(dif);
  // None means no entry; an entry with an unset colour still gives its default of all ones.
  return e ? std::optional(e->colorDark) : std::nullopt;
}

std::optional<Color> DifficultyConfig::GetLightColorForDifficulty(model::Difficulty dif) const {
  const Entry* e = DataForDifficulty(dif);
  return e ? std::optional(e->colorLight) : std::nullopt;
}

Stylesheet* DifficultyConfig::GetDarkStylesheetForDifficulty(model::Difficulty dif) const {
  const Entry* e = DataForDifficulty(dif);
  // Null has two causes: no entry, or an entry whose stylesheet handle yields nothing.
  return e ? e->colorDarkStylesheet.get() : nullptr;
}

Stylesheet* DifficultyConfig::GetLightStylesheetForDifficulty(model::Difficulty dif) const {
  const Entry* e = DataForDifficulty(dif);
  return e ? e->colorLightStylesheet.get() : nullptr;
}

const std::string* DifficultyConfig::GetLocaKeyForDifficulty(model::Difficulty dif) const {
  const Entry* e = DataForDifficulty(dif);
  return e ? &e->locaKey : nullptr;
}

namespace getters {
// Copies the key, so the result does not depend on the configuration's lifetime. These free
// functions have the signature that FromOpponentDifficulty takes as its template argument.
std::optional<std::string> DifficultyLoca(const DifficultyConfig& c, model::Difficulty d) {
  const std::string* key = c.GetLocaKeyForDifficulty(d);
  return key ? std::optional(*key) : std::nullopt;
}
std::optional<Color> DifficultyDarkColor(const DifficultyConfig& c, model::Difficulty d) {
  return c.GetDarkColorForDifficulty(d);
}
std::optional<Color> DifficultyLightColor(const DifficultyConfig& c, model::Difficulty d) {
  return c.GetLightColorForDifficulty(d);
}
}  // namespace getters

// ---- reward list ----------------------------------------------------------------------------------------------

void WidgetsFromScrimRewards::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_ownTeamBranding", _ownTeamBranding);
}

void WidgetsFromScrimRewards::Set(model::Ptr<model::Opponent> opponent) {
  // Stored before the rebuild, because GetItems reads it from here. Null is accepted and gives an
  // empty list.
  _opponent = std::move(opponent);
  OnValueChanged();
}

WidgetsFromScrimRewards::Items WidgetsFromScrimRewards::GetItems() {
  auto items = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  if (!_opponent || !_opponent->rewards) return items;
  // Effects that yield no reward are left out: three effects of which one yields none give two
  // widgets.
  for (const auto& effect : *_opponent->rewards)
    if (auto reward = model::Reward::FromEffectResult(effect)) items->push_back(reward);
  return items;
}

void WidgetsFromScrimRewards::SetWidget(RewardWI& widget, const model::Ptr<model::Reward>& item, int) {
  widget.Set(item, _ownTeamBranding.Value());
}

// ---- opponent card --------------------------------------------------------------------------------------------

void ScrimOpponentWI::Describe(Fields& f) {
  f("_emblem", _emblem)("_teamName", _teamName)("_teamPower", _teamPower)("_difficultyLoca", _difficultyLoca);
  f("_difficultyText", _difficultyText)("_conditionCostText", _conditionCostText);
  f("_teamCompositionWI", _teamCompositionWI)("_rewards", _rewards)("_scrimSystem", _scrimSystem);
  f("_difficultyConfig", _difficultyConfig)("_difficultyChip", _difficultyChip);
  f.Op("OnChallengeClicked", &ScrimOpponentWI::OnChallengeClicked);
}

void ScrimOpponentWI::Set(model::Ptr<model::Opponent> opponent) {
  // Leaves before anything is touched, so the previous opponent stays both shown and
  // challengeable.
  if (!opponent) return;
  _opponent = std::move(opponent);
  // Read through the member, since the parameter has been moved from.
  const model::Opponent& o = *_opponent;
  auto difficulty = model::DifficultyOf(o.difficulty);
  const DifficultyConfig* config = _difficultyConfig.get();
  // The team may be missing; the card then gets an empty name, power 0 and no branding.
  const model::Team* team = o.scrimTeam.get();
  if (auto* emblem = _emblem.get()) emblem->Set(team ? team->branding : nullptr, false);
  if (auto* name = _teamName.get()) name->SetText(team ? team->name.value_or("") : "");
  if (auto* power = _teamPower.get())
    power->SetText("<sprite name=AttackPower> " + std::to_string(team ? team->TeamPower() : 0));
  if (auto* cost = _conditionCostText.get())
    cost->SetText("<sprite name=Condition> " + std::to_string(o.conditionCost));
  // An unknown difficulty, a missing configuration and a missing entry all end in a null key,
  // which sets an empty term.
  const std::string* key = config && difficulty ? config->GetLocaKeyForDifficulty(*difficulty) : nullptr;
  if (auto* loca = _difficultyLoca.get()) loca->SetTerm(key ? *key : "");
  if (auto* text = _difficultyText.get()) {
    // A card can be filled again, so the sheet of the previous opponent comes off before the
    // pointer to it is overwritten; otherwise the styles would pile up.
    if (_currentStylesheet) text->RemoveStyle(_currentStylesheet);
    _currentStylesheet = config && difficulty ? config->GetLightStylesheetForDifficulty(*difficulty) : nullptr;
    if (_currentStylesheet) text->AddStyle(_currentStylesheet);
    text->ApplyStyles();
  }
  if (auto* chip = _difficultyChip.get()) {
    auto colour = config && difficulty ? config->GetDarkColorForDifficulty(*difficulty) : std::nullopt;
    // Without a colour the chip is hidden, so it does not keep the tint of the previous opponent.
    chip->object().SetActive(colour.has_value());
    if (colour) chip->SetColor(*colour);
  }
  if (auto* composition = _teamCompositionWI.get()) composition->Set(o.scrimTeam, std::nullopt);
  if (auto* rewards = _rewards.get()) rewards->Set(_opponent);
}

void ScrimOpponentWI::OnChallengeClicked() {
  // Does nothing until the card has been filled once.
  if (_scrimSystem && _opponent) _scrimSystem->SetCurrentOpponent(_opponent);
}

// ---- opponent list --------------------------------------------------------------------------------------------

void WidgetsFromScrim::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_list", _list);
}

WidgetsFromScrim::Items WidgetsFromScrim::Sorted(const Items& list) {
  // A null list stays null, while an empty one gives an empty list.
  if (!list) return nullptr;
  // Sorting works on a new vector, so the list held by the variable keeps its order. Null
  // opponents are dropped because the comparison dereferences both sides.
  auto sorted = std::make_shared<std::vector<model::Ptr<model::Opponent>>>();
  for (const auto& o : *list)
    if (o) sorted->push_back(o);
  // Levels 2, 1, 2 become 1, 2, 2, with the two opponents of level 2 in the order they came.
  StableSort(*sorted, [](const auto& a, const auto& b) { return a->DifficultyLevel() < b->DifficultyLevel(); });
  return sorted;
}

void WidgetsFromScrim::SetWidget(OpponentSceneVariable& row, const model::Ptr<model::Opponent>& item, int index) {
  // Cards are named by place, easiest first: "Opponent1".
  row.object().name = "Opponent" + std::to_string(index);
  row.Set(item);
  // The card is optional: a row object without one still receives the opponent through its scene
  // variable.
  if (auto* card = row.object().Get<ScrimOpponentWI>()) card->Set(item);
}

// ---- difficulty text style ------------------------------------------------------------------------------------

void TextStylesheetFromTeamDifficulty::Describe(Fields& f) {
  f("opponent", opponent)("config", config)("_useLightStyle", _useLightStyle);
  f("_defaultStylesheet", _defaultStylesheet);
}

void TextStylesheetFromTeamDifficulty::OnValueChanged() {
  auto o = opponent.Value();
  // Without an opponent or a difficulty the text keeps the style it already has, not the default
  // one.
  if (!o || !o->difficulty || o->difficulty->empty()) return;
  // Looked up on the first change that needs it, then kept; while none is found, each such change
  // looks again.
  if (!_textField) _textField = Handle<TextWithStylesheet>(object().Get<TextWithStylesheet>());
  TextWithStylesheet* text = _textField.get();
  if (!text) return;
  auto dif = model::DifficultyOf(o->difficulty);
  Stylesheet* chosen = nullptr;
  if (config && dif)
    chosen =
        _useLightStyle ? config->GetLightStylesheetForDifficulty(*dif) : config->GetDarkStylesheetForDifficulty(*dif);
  // Reached without a configuration, with an unknown difficulty, or when the entry lacks the
  // wanted sheet. The default may be null too, and then the text ends up with neither sheet.
  if (!chosen) {
    chosen = _defaultStylesheet.get();
    log::Warn("No (colour) stylesheet found. Using default stylesheet");
  }
  // The old sheet goes first: old and new may be the same, and removing after adding could strip
  // the one just added.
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

/*
 * Turns a training result into what its summary shows. Small helpers test an effect's type and
 * read its subtype as a tactic id or an attribute; the functions in `training_results` use them to
 * filter, group and order the effects. The views, widgets and bindings read their inputs through
 * references and pass them to these functions. A player row takes one group from
 * `ResultsPerPlayer` and hands that player's attribute gains to a nested list, which fills a stat
 * row for each gain. The functions keep no state between calls; the lists remember their rows or
 * the array they were last given.
 */
#include "features/training/training_results.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "backend/content/reward_icons.h"
#include "framework/one_field_view.h"
#include "model/attributes.h"
#include "model/string_enums.h"

TOLVA_PAYLOAD_REGISTER_VARIABLES(TrainingResult);

namespace tolva {

namespace {

// Effect types are compared by address, so `type` must be one of the shared constants of
// `EffectType`; a copy of one would match nothing.
bool Is(const model::EffectResult& r, const model::EffectType& type) { return r.GetEffectType() == &type; }

// A result without a list counts as having no such effect, and empty entries are skipped, so the
// tests passed in may rely on a real effect.
bool Any(const model::TrainingResult& t, bool (*test)(const model::EffectResult&)) {
  return t.results && std::any_of(t.results->begin(), t.results->end(),
                                  [&](const model::Ptr<model::EffectResult>& r) { return r && test(*r); });
}

bool IsRestored(const model::EffectResult& r) { return Is(r, model::EffectType::CONDITION) && r.value > 0; }
bool IsTactic(const model::EffectResult& r) {
  return Is(r, model::EffectType::GAIN_TACTIC) || Is(r, model::EffectType::BOOST_TACTIC);
}

// Reads a subtype as an id only if the whole text is a decimal number that fits 32 bits: "12"
// gives 12, while "12a", " 12", "+12" and an empty text give none.
std::optional<int32_t> Number(const model::Str& text) {
  if (!text || text->empty()) return std::nullopt;
  int32_t n = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  // `from_chars` stops without an error at the first character that is no digit, so the end must
  // be compared as well; otherwise "12a" would pass as 12.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return n;
}

// Goes from an attribute's text to its aspect in two steps; a missing text or one that does not
// parse gives none, which callers turn into an empty name or icon.
std::optional<proto::Aspect> AspectOf(const model::Str& attribute) {
  auto type = attribute ? model::PlayerAttributeExtensions::Parse(*attribute) : std::nullopt;
  if (!type) return std::nullopt;
  return model::PlayerAttributeExtensions::ToAspect(*type);
}

}  // namespace

namespace training_results {

bool Restores(const model::TrainingResult& t) { return Any(t, IsRestored); }
bool TrainsTactics(const model::TrainingResult& t) { return Any(t, IsTactic); }

// Full condition counts as 100 for each player of the whole roster, trained or not: results of 30
// and 20 in a roster of five give 50 / 500 = 0.1. Condition results below 0 enter the sum too,
// whereas `Restores` looks only for one above 0.
float RestoredShare(const model::TrainingResult& t, const model::Team& team) {
  float sum = 0;
  if (t.results)
    for (auto& r : *t.results)
      if (r && Is(*r, model::EffectType::CONDITION)) sum += static_cast<float>(r->value);
  const size_t roster = team.players ? team.players->size() : 0;
  // An empty roster has nothing restored rather than a share of nobody.
  return roster == 0 ? 0.f : sum / (static_cast<float>(roster) * 100.f);
}

}  // namespace training_results

namespace {

// The effect type is checked before the subtype is read, because a subtype names a tactic only for
// tactic gains and boosts; a number in another effect must not find one. Gives null when no tactic
// of the config has the id.
model::Ptr<model::TacticConfig> TacticOf(const model::EffectResult& r, const model::GameConfigData& config) {
  auto id = IsTactic(r) ? Number(r.subType) : std::nullopt;
  if (!id || !config.tactics) return nullptr;
  for (auto& t : *config.tactics)
    if (t && t->tacticId == *id) return t;
  return nullptr;
}

}  // namespace

// ---- what a result asks for -------------------------------------------------------------------------------------

TOLVA_VIEW2(TrainingConfigFromTrainingResult, SceneTrainingConfigViewBase, TrainingResultReference, "_trainingResult",
            result, UnlockedTrainingListReference, "_unlockedTrainings", trainings, [&] {
              for (auto& t : trainings)
                if (t && t->config && t->config->trainingOptionId == result.configTrainingId) return t->config;
              // A typed null, since a lambda with several returns needs the same type in each; a
              // plain `nullptr` would not compile here.
              return model::Ptr<model::TrainingConfig>();
            }());

// ---- one effect of a result -------------------------------------------------------------------------------------

TOLVA_VIEW(ValueFromEffectResult, SceneIntViewBase, EffectResultReference, "_effectResult", r.value);
TOLVA_VIEW(RewardAmountFromEffectResult, SceneIntViewBase, EffectResultReference, "_effectResult", r.value);
TOLVA_VIEW(TacticLevelGainFromEffectResult, SceneIntViewBase, EffectResultReference, "_effectResult", r.value);
TOLVA_VIEW(EffectTypeStringFromEffectResult, SceneStringViewBase, EffectResultReference, "_effectResult", r.effectType);
// The subtype is read as an attribute here; an effect whose subtype is none, such as a tactic id,
// gets an empty name.
TOLVA_VIEW(AspectNameFromEffectResult, SceneStringViewBase, EffectResultReference, "_effectResult",
           AspectOf(r.subType) ? proto::TextName(*AspectOf(r.subType)) : std::string());
TOLVA_VIEW2(PlayerFromEffectResult, ScenePlayerViewBase, EffectResultReference, "_effectResult", result, TeamReference,
            "_ownTeam", team, team.GetPlayerByPlayerId(result.playerId));
// The icon lookup takes shared pointers while the view hands out references, so it is given copies
// of the effect and the branding.
TOLVA_VIEW2(SpriteDefinitionFromEffectResult, SceneSpriteDefinitionViewBase, EffectResultReference, "_effectResult",
            result, BrandingReference, "_ownTeamBranding", branding,
            backend::RewardIconAddressUtil::GetSpriteDefinitionFromEffectResult(
                std::make_shared<model::EffectResult>(result), false, std::make_shared<model::Branding>(branding)));
TOLVA_VIEW2(TacticConfigFromEffectResult, SceneTacticConfigViewBase, EffectResultReference, "_effectResult", result,
            GameConfigDataReference, "_gameConfigData", config, TacticOf(result, config));

// ---- a list of effects ------------------------------------------------------------------------------------------

TOLVA_VIEW2(PlayerFromEffectResultList, ScenePlayerViewBase, EffectResultListReference, "_effectResults", results,
            TeamReference, "_ownTeam", team,
            results.empty() || !results.front() ? nullptr : team.GetPlayerByPlayerId(results.front()->playerId));

/// The sum of the list's values, or with `_useFilter` of those of the effect type `_allowedEffectType` names.
class TotalValueFromEffectResultList : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override {
    f("_effectResults", _effectResults)("_useFilter", _useFilter)("_allowedEffectType", _allowedEffectType);
  }
  // Without a list there is no value at all, but an empty list, or one where nothing passes the
  // filter, totals 0. The filter compares the type's text exactly, including its case.
  Val Compute() override {
    auto list = _effectResults.Value();
    if (!list) return {};
    int32_t sum = 0;
    for (auto& r : *list)
      if (r && (!_useFilter || r->effectType == _allowedEffectType)) sum += r->value;
    return sum;
  }
  EffectResultListReference _effectResults;
  bool _useFilter = false;
  std::string _allowedEffectType;
};
TOLVA_COMPONENT(TotalValueFromEffectResultList);

void RarityFromTrainingResult::Describe(Fields& f) {
  f("_trainingResult", _trainingResult).Required("_trainingConstants", _trainingConstants);
}

RarityFromTrainingResult::Val RarityFromTrainingResult::Compute() {
  auto result = _trainingResult.Value();
  const auto* entry = _trainingConstants->DataForTraining(result ? result->configTrainingId : -1);
  return entry ? entry->rarity : proto::RARITY_BASIC;
}
TOLVA_COMPONENT(RarityFromTrainingResult);

// ---- rows and lists ---------------------------------------------------------------------------------------------

namespace training_results {

// Groups the effects in one pass, in order of each player's first effect, then sorts the groups by
// role. `at` maps a player id to the index of its group, so effects of one player need not stand
// together in the list.
std::vector<model::RefArray<model::EffectResult>> ResultsPerPlayer(const model::TrainingResult* result,
                                                                   const model::Team* team) {
  if (!result || !team || !result->results) return {};
  std::vector<std::pair<std::optional<int>, model::RefArray<model::EffectResult>>> groups;
  std::map<int32_t, size_t> at;
  for (auto& r : *result->results) {
    if (!r) continue;
    // The size before the push is the index the new group will get. For player ids 7, 3, 7 the
    // groups become 0 for 7 and 1 for 3, and the third effect finds index 0 and joins the first
    // group.
    auto [it, added] = at.try_emplace(r->playerId, groups.size());
    if (added) {
      auto player = team->GetPlayerByPlayerId(r->playerId);
      // The role is looked up once for each player, when the group is made. A missing player still
      // gets a group, with no role.
      groups.push_back({player ? std::optional<int>(player->GetCurrentRole()) : std::nullopt,
                        std::make_shared<std::vector<model::Ptr<model::EffectResult>>>()});
    }
    groups[it->second].second->push_back(r);
  }
  // A player the team no longer has sorts first (no role is less than any); equal roles keep their order.
  std::vector<size_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // `std::sort` does not keep equal elements in order, so the index serves as second key: groups
  // with roles 2, none, 2 come out as indices 1, 0, 2.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return std::tie(groups[a].first, a) < std::tie(groups[b].first, b); });
  std::vector<model::RefArray<model::EffectResult>> out;
  // Each index occurs once in `order`, so moving a group's array out is fine; `groups` is not read
  // again after this.
  for (size_t i : order) out.push_back(std::move(groups[i].second));
  return out;
}

// Collects the tactic effects first, then sorts pairs of id and position rather than the effects
// themselves.
std::vector<model::Ptr<model::EffectResult>> TacticResults(const model::TrainingResult& result) {
  std::vector<model::Ptr<model::EffectResult>> out;
  if (result.results)
    for (auto& r : *result.results)
      if (r && IsTactic(*r)) out.push_back(r);
  // A subtype that is no number sorts first, as the smallest id would; equal ids keep their order.
  std::vector<std::pair<int64_t, size_t>> keys;
  // Ids are compared as numbers, so "9" comes before "10", and the position settles ties. Subtypes
  // "12", "x", "3", "12" come out as "x", "3", then the two 12s in their first order.
  for (size_t i = 0; i < out.size(); ++i) keys.push_back({Number(out[i]->subType).value_or(INT32_MIN), i});
  std::sort(keys.begin(), keys.end());
  std::vector<model::Ptr<model::EffectResult>> sorted;
  for (auto& k : keys) sorted.push_back(out[k.second]);
  return sorted;
}

std::vector<model::Ptr<model::EffectResult>> ResultsOf(const model::TrainingResult& result,
                                                       const model::EffectType& type) {
  std::vector<model::Ptr<model::EffectResult>> out;
  if (result.results)
    for (auto& r : *result.results)
      if (r && Is(*r, type)) out.push_back(r);
  return out;
}

// The catalogue has no icon per aspect, so a tactic's icon stands in for it. The first match in
// catalogue order wins, which makes that order matter when several early tactics boost the same
// aspect.
std::string AspectIconAddress(const std::string& attribute, const rules::IAlgorithmSettings* catalogue) {
  auto aspect = AspectOf(attribute);
  if (!aspect || !catalogue) return "";
  for (const auto& t : catalogue->AllTacticConfigs())
    if (t.boostAspect == *aspect && t.metaPhase == proto::META_PHASE_EARLY)
      return "Tactics/Atlas[Ico_Tactics_" + std::to_string(t.id) + "]";
  return "";
}

}  // namespace training_results

void TrainingSummaryStatWI::Describe(Fields& f) {
  f.Required("_statIcon", _statIcon)("_algorithmSettings", _algorithmSettings).Required("_statValue", _statValue);
}

// Without a result the row keeps what it showed. A missing catalogue empties only the icon's
// address; the value is still written.
void TrainingSummaryStatWI::Set(model::Ptr<model::EffectResult> result) {
  if (!result) return;
  auto catalogue = _algorithmSettings.Value();
  _statIcon->Set(training_results::AspectIconAddress(result->subType.value_or(""), catalogue.get()));
  _statValue->SetText("+" + std::to_string(result->value));
}

void WidgetsFromEffectResults::Set(model::RefArray<model::EffectResult> data) {
  // Compares the pointers, not the contents: an array changed in place and given again is not
  // shown anew. Callers must pass a new array, as `TrainingSummaryPlayerWI::Set` does.
  if (data == _data) return;  // the same array: its rows stand
  _data = std::move(data);
  OnValueChanged();
}

WidgetsFromEffectResults::Items WidgetsFromEffectResults::GetItems() {
  // Hands out a new array that shares the effects, so changes to the list of items do not reach
  // `_data`.
  return _data ? std::make_shared<std::vector<model::Ptr<model::EffectResult>>>(*_data) : nullptr;
}

void TrainingSummaryPlayerWI::Describe(Fields& f) {
  f.Required("_portrait", _portrait).Required("_condition", _condition).Required("_role", _role);
  f.Required("_effectsList", _effectsList).Required("_playerName", _playerName);
  f.Required("_playerPower", _playerPower).Required("_powerIncrease", _powerIncrease);
}

void TrainingSummaryPlayerWI::Set(const model::RefArray<model::EffectResult>& results,
                                  const model::Ptr<model::Team>& team, const model::Ptr<model::StatModMap>& mods) {
  // All effects given are taken to belong to one player, so the first one's id decides; this holds
  // for the groups `ResultsPerPlayer` builds.
  if (!results || results->empty() || !results->front() || !team) return;
  auto player = team->GetPlayerByPlayerId(results->front()->playerId);
  if (!player) return;  // a player who left the roster keeps the row empty
  // Only attribute effects are listed and added up; condition or tactic effects of the same player
  // are left out. Gains of 3 and 2 give two stat rows and "+5". The array is new on each call, so
  // the nested list does not take it for the one it already shows.
  auto gains = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
  int32_t added = 0;
  for (auto& r : *results)
    if (r && Is(*r, model::EffectType::ATTRIBUTE)) {
      gains->push_back(r);
      added += r->value;
    }
  _effectsList->Set(gains);
  if (player->profilePicture) _portrait->Set(player->profilePicture, team->branding, false, false);
  // Condition is kept as a percentage and shown as a fraction: 85 becomes 0.85.
  _condition->Set(static_cast<float>(player->condition) / 100.f, "Icons/Atlas[Ico_Condition]");
  const proto::Role role = player_cards::ShownRole(*player);
  _role->Set(role == proto::ROLE_UNSPECIFIED ? "" : "Champions/Role/Atlas[Ico_Position_" + proto::TextName(role) + "]");
  _playerName->SetText(player->name.value_or(""));
  // Modifiers passed in take precedence; the team's own are used only when there are none.
  _playerPower->SetText(std::to_string(player->GetPowerLevel(mods ? mods.get() : team->StatMods().get(), true)));
  _powerIncrease->SetText("+" + std::to_string(added));
}

void PlayerWidgetsFromTrainingResult::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_trainingResult", _trainingResult)("_ownTeam", _ownTeam)("_statModMap", _statModMap);
}

// Null means an input is still missing, while a result with an empty list gives an empty array of
// rows.
PlayerWidgetsFromTrainingResult::Items PlayerWidgetsFromTrainingResult::GetItems() {
  auto result = _trainingResult.Value();
  auto team = _ownTeam.Value();
  if (!result || !team || !result->results) return nullptr;
  return std::make_shared<std::vector<model::RefArray<model::EffectResult>>>(
      training_results::ResultsPerPlayer(result.get(), team.get()));
}

void PlayerWidgetsFromTrainingResult::SetWidget(TrainingSummaryPlayerWI& row,
                                                const model::RefArray<model::EffectResult>& item, int) {
  row.Set(item, _ownTeam.Value(), _statModMap.Value());
}

void WidgetsFromTacticsTrainingResult::Describe(Fields& f) {
  f("_list", _list)("_rowTemplate", _rows.name)("_rowTemplateObject", _rows.object);
}

// Rebuilds the rows by reusing the old objects: with three rows and two results, the first two
// rows are refilled in place and the third is destroyed. Without a result every row goes.
void WidgetsFromTacticsTrainingResult::OnValueChanged() {
  auto result = _list.Value();
  std::vector<Handle<Object>> pool;
  for (auto& w : _widgets)
    if (w) pool.push_back(w);
  _widgets.clear();
  if (result) {
    for (auto& r : training_results::TacticResults(*result)) {
      Object* row = nullptr;
      if (!pool.empty()) {
        // Taken from the front, so the first result gets the first row and the rows keep their
        // order on screen.
        row = pool.front().get();
        pool.erase(pool.begin());
      } else {
        row = &_rows.Make(object(), -1);
      }
      _widgets.emplace_back(row);
      if (auto* v = row->Get<EffectResultSceneVariable>()) v->Set(r);
    }
  }
  // Rows still in the pool are no longer in `_widgets`, so they must be destroyed here or they
  // would stay on screen untracked.
  for (auto& left : pool) left->Destroy();
}

void TrainingConfigSceneVariableBinding::Describe(Fields& f) {
  f("_trainingList", _trainingList)("_trainingResult", _trainingResult).Required("_trainingConfig", _trainingConfig);
}

void TrainingConfigSceneVariableBinding::OnValueChanged() {
  auto list = _trainingList.Value();
  auto result = _trainingResult.Value();
  // Both inputs are needed for the search; until then the variable keeps its earlier plan.
  if (!list || !result) return;
  for (auto& t : *list)
    if (t && t->config && t->config->trainingOptionId == result->configTrainingId)
      return _trainingConfig->Set(t->config);
}

void TextFromEffectResult::Describe(Fields& f) { f("_effect", _effect)("_textField", _textField); }

// Picks the sprite by effect type: a ticket has a fixed name, a currency uses its subtype as it
// stands except that "FAME" becomes "Fame", and other types show "N/A". The amount follows in each
// case.
std::string TextFromEffectResult::Text(const model::EffectResult* result) {
  if (!result) return "";
  std::string sprite = "N/A";
  if (Is(*result, model::EffectType::TICKET))
    sprite = "TournamentTicket";
  else if (Is(*result, model::EffectType::CURRENCY))
    sprite = result->subType == std::string("FAME") ? "Fame" : result->subType.value_or("");
  return "<sprite name=\"" + sprite + "\"> " + std::to_string(result->value);
}

void TextFromEffectResult::OnValueChanged() {
  // Looked up on first use and kept; while no label is found, the lookup is repeated with each
  // change.
  if (!_textField) _textField = Handle<Label>(object().Get<Label>());
  if (Label* l = _textField.get()) l->SetText(Text(_effect.Value().get()));
}

TOLVA_COMPONENT(TrainingSummaryStatWI);
TOLVA_COMPONENT(WidgetsFromEffectResults);
TOLVA_COMPONENT(TrainingSummaryPlayerWI);
TOLVA_COMPONENT(PlayerWidgetsFromTrainingResult);
TOLVA_COMPONENT(WidgetsFromTacticsTrainingResult);
TOLVA_COMPONENT(TrainingConfigSceneVariableBinding);
TOLVA_COMPONENT(TextFromEffectResult);

}  // namespace tolva

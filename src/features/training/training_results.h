#pragma once
// What a training's summaries show of its result: one row per trained player with the attribute gains and the
// power they now have, one row per gained tactic, and the values that tell which summary a result asks for. The
// one-field values of a result or of one of its effects (`ValueFromEffectResult` and its kin) stand in
// training_results.cpp.
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "backend/content/reward_icons.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/one_field_view.h"
#include "framework/widget_list.h"
#include "match/prep/players/player_cards.h"
#include "model/model_vars.h"
#include "model/vars/training.h"
#include "variables/rarity.h"
#include "variables/state_rows.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva {

namespace training_results {
/// The results of each player who got any, as arrays in result order; players by their current role's number
/// (bench first), a player the team no longer has before all. None without the team, the result or its list.
std::vector<model::RefArray<model::EffectResult>> ResultsPerPlayer(const model::TrainingResult* result,
                                                                   const model::Team* team);
/// The tactic effects of a result (gains and boosts), by tactic id; equal ids keep their order.
std::vector<model::Ptr<model::EffectResult>> TacticResults(const model::TrainingResult& result);
/// The gains of a result of one effect type, in result order.
std::vector<model::Ptr<model::EffectResult>> ResultsOf(const model::TrainingResult& result,
                                                       const model::EffectType& type);
/// Whether some result restored condition (a condition result above 0).
bool Restores(const model::TrainingResult& result);
/// Whether some result is a tactic gain or boost.
bool TrainsTactics(const model::TrainingResult& result);
/// The condition restored, over the roster's full condition; 0 for an empty roster.
float RestoredShare(const model::TrainingResult& result, const model::Team& team);
/// The icon of an attribute's aspect: that of the early tactic that boosts the aspect; empty for none.
std::string AspectIconAddress(const std::string& attribute, const rules::IAlgorithmSettings* catalogue);
}  // namespace training_results

TOLVA_VIEW(IsRecreationFromTrainingResult, SceneBoolViewBase, TrainingResultReference, "_trainingResult",
           training_results::Restores(r));
TOLVA_VIEW(IsNotRecreationFromTrainingResult, SceneBoolViewBase, TrainingResultReference, "_trainingResult",
           !training_results::Restores(r));
/// Standard: neither tactics nor a recreation; no value without the list of results.
TOLVA_VIEW(IsStandardTrainingResult, SceneBoolViewBase, TrainingResultReference, "_trainingResult",
           r.results ? std::optional(!training_results::TrainsTactics(r) && !training_results::Restores(r))
                     : std::nullopt);
TOLVA_VIEW(IsTacticTrainingFromTrainingResult, SceneBoolViewBase, TrainingResultReference, "_trainingResult",
           training_results::TrainsTactics(r));
TOLVA_VIEW2(TeamConditionPercentRestoredFromTrainingResult, SceneFloatViewBase, TrainingResultReference,
            "_trainingResult", result, TeamReference, "_ownTeam", team, training_results::RestoredShare(result, team));

/// The rarity of the result's plan in the client's plan table; Basic for a plan the table lacks, and without a
/// result (the table's lookup of no plan).
class RarityFromTrainingResult : public SceneRarityViewBase {
 public:
  void Describe(Fields& f) override;
  Val Compute() override;

  TrainingResultReference _trainingResult;
  Handle<backend::TrainingConstants> _trainingConstants;
};

/// One attribute gain: the icon of its aspect and "+gain".
class TrainingSummaryStatWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(model::Ptr<model::EffectResult> result);

  Handle<ImageFromAddressableWI> _statIcon;
  IAlgorithmSettingsReference _algorithmSettings;
  Handle<Label> _statValue;
};

/// The attribute gains of one player, one row each; the same array given again builds nothing.
class WidgetsFromEffectResults : public WidgetsFrom<model::Ptr<model::EffectResult>, TrainingSummaryStatWI> {
 public:
  void Set(model::RefArray<model::EffectResult> data);

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(TrainingSummaryStatWI& row, const model::Ptr<model::EffectResult>& item, int) override {
    row.Set(item);
  }

 private:
  model::RefArray<model::EffectResult> _data;
};

/// One trained player: portrait, condition, role, name, the power now and what the training added to it.
class TrainingSummaryPlayerWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// The results of one player; the player is the team's of the first result's id. Left as it is for no player.
  void Set(const model::RefArray<model::EffectResult>& results, const model::Ptr<model::Team>& team,
           const model::Ptr<model::StatModMap>& mods);

  Handle<PortraitFromProfilePictureSetupWI> _portrait;
  Handle<TeamStatsDisplayWI> _condition;
  Handle<ImageFromAddressableWI> _role;
  Handle<WidgetsFromEffectResults> _effectsList;
  Handle<Label> _playerName, _playerPower, _powerIncrease;
};

/// The summary's player rows of a training result.
class PlayerWidgetsFromTrainingResult
    : public WidgetsFrom<model::RefArray<model::EffectResult>, TrainingSummaryPlayerWI> {
 public:
  void Describe(Fields& f) override;

  TrainingResultReference _trainingResult;
  TeamReference _ownTeam;
  StatModMapReference _statModMap;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(TrainingSummaryPlayerWI& row, const model::RefArray<model::EffectResult>& item, int) override;
};

/// The tactic rows of a training result, by tactic id: rows are reused from the top, the rest destroyed.
class WidgetsFromTacticsTrainingResult : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  size_t RowCount() const { return _widgets.size(); }
  Object* Row(size_t i) const { return i < _widgets.size() ? _widgets[i].get() : nullptr; }

  TrainingResultReference _list;

 private:
  /// The row's template; its root carries the `EffectResultSceneVariable` the row shows.
  RowSource _rows;
  std::vector<Handle<Object>> _widgets;
};

/// Sets `_trainingConfig` to the plan of the result, found among the unlocked trainings; left as it is when none
/// matches.
class TrainingConfigSceneVariableBinding : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  UnlockedTrainingListReference _trainingList;
  TrainingResultReference _trainingResult;
  Handle<TrainingConfigSceneVariable> _trainingConfig;
};

/// The inline sprite and the amount of a reward-like result ("<sprite name="Fame"> 25"); empty without one.
class TextFromEffectResult : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  static std::string Text(const model::EffectResult* result);

  EffectResultReference _effect;
  Handle<Label> _textField;  // the label on its own object when not set
};

}  // namespace tolva

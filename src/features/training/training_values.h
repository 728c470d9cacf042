#pragma once
// What a training plan's card and the player selection show of a plan: its texts' keys, uses left, cost, the
// range of its gain, the attributes it trains and whether it can be taken now.
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "backend/content/reward_icons.h"
#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/string_enums.h"
#include "model/vars/training.h"
#include "services/ads/video_limits.h"
#include "variables/rarity.h"
#include "variables/state_rows.h"

namespace tolva {

namespace training_values {
/// The session's name as the keys spell it: "Mechanics", "Personality", "Recreation", "Tactics".
std::string CapitalisedSession(const model::TrainingConfig& plan);
/// The short names of the attributes the plan's effects and bonus effects train, each once, joined by " / ". A
/// "MECHANICS" or "PERSONALITY" effect trains its group's four attributes; other effects train none.
std::string AttributeText(const model::TrainingConfig& plan);
/// The `minValue` of the first certain effect; the `maxValue` of that effect with every bonus effect's added.
int32_t MinGain(const model::TrainingConfig& plan);
int32_t MaxGain(const model::TrainingConfig& plan);
/// The plan's display rarity; `Basic` for a plan the table does not know.
proto::Rarity Rarity(const backend::TrainingConstants& constants, int32_t trainingOptionId);
/// The term of the aspect the plan trains most surely: an attribute's (or its group's), else a tactic's, else
/// the condition's; none when the main tactic is not in the catalogue.
std::optional<std::string> AspectName(const model::TrainingConfig& plan, const rules::IAlgorithmSettings* rules);
/// The plan's icon by its aspect and rarity; none for a plan the table or the catalogue does not know.
model::Ptr<model::SpriteDefinition> Icon(const model::TrainingConfig& plan);
/// A recreation's price in gems, the absolute value of its cost; none for other plans and a free recreation.
model::Ptr<model::Price> Price(const model::TrainingConfig& plan);
/// The recreation's video limit among the limits; none for other plans or where none is the recreation's.
model::Ptr<model::VideoLimit> RecreationVideoLimit(const model::TrainingConfig& plan,
                                                   const std::vector<model::Ptr<model::VideoLimit>>& limits);
}  // namespace training_values

TOLVA_VIEW(NameLocaFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           "Object/TrainingPlan/" + training_values::CapitalisedSession(r) + "/" + std::to_string(r.trainingOptionId) +
               "/Name");
TOLVA_VIEW(DescriptionLocaFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           "Object/TrainingPlan/" + training_values::CapitalisedSession(r) + "/" + std::to_string(r.trainingOptionId) +
               "/Desc");
TOLVA_VIEW(ModalTitleLocaFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           "Popup/Training/Title/" + training_values::CapitalisedSession(r));
TOLVA_VIEW(AmountLeftTextFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           r.GetUnlockConditionType() == &model::UnlockConditionType::ALWAYS ? std::string("\u221e")
                                                                             : std::to_string(r.usesLeft));
/// A condition cost as its (negative) value; any other plan shows the gain of its first effect after a "+".
TOLVA_VIEW(CostTextFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           r.cost&& r.cost->GetEffectType() == &model::EffectType::CONDITION
               ? std::optional<std::string>(std::to_string(r.cost->minValue))
           : r.effects && !r.effects->empty() && r.effects->front()
               ? std::optional<std::string>("+" + std::to_string(r.effects->front()->minValue))
               : std::nullopt);
TOLVA_VIEW(IsConditionCostFromTrainingConfig, SceneBoolViewBase, TrainingConfigReference, "_trainingConfig",
           r.cost&& r.cost->GetEffectType() == &model::EffectType::CONDITION);
TOLVA_VIEW(IsTrainingConfigAvailable, SceneBoolViewBase, TrainingConfigReference, "_trainingConfig",
           r.GetUnlockConditionType() == &model::UnlockConditionType::ALWAYS || r.usesLeft > 0);
TOLVA_VIEW(IsTacticsTraining, SceneBoolViewBase, TrainingConfigReference, "_trainingConfig",
           r.GetTrainingSessionType() == &model::TrainingSessionType::TACTICS);
TOLVA_VIEW(TrainingMinValueFromTrainingConfig, SceneIntViewBase, TrainingConfigReference, "_trainingConfig",
           training_values::MinGain(r));
TOLVA_VIEW(TrainingMaxValueFromTrainingConfig, SceneIntViewBase, TrainingConfigReference, "_trainingConfig",
           training_values::MaxGain(r));
TOLVA_VIEW(AttributeTextFromTrainingConfig, SceneStringViewBase, TrainingConfigReference, "_trainingConfig",
           training_values::AttributeText(r));

TOLVA_VIEW(PriceFromTrainingConfig, ScenePriceViewBase, TrainingConfigReference, "_trainingConfig",
           training_values::Price(r));
TOLVA_VIEW(SpriteDefinitionFromTrainingConfig, SceneSpriteDefinitionViewBase, TrainingConfigReference,
           "_trainingConfig", training_values::Icon(r));

/// True exactly while there is no plan.
class IsTrainingConfigNull : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_trainingConfig", _trainingConfig); }
  Val Compute() override { return !_trainingConfig.Value(); }
  TrainingConfigReference _trainingConfig;
};

/// The selection's heading (`title`) or its hint: "pick players" for a plan of chosen players, "everyone takes
/// part" for a recreation or a tactics plan.
class ModalInfoLocaFromTrainingConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_trainingConfig", _trainingConfig)("title", title); }
  Val Compute() override;
  TrainingConfigReference _trainingConfig;
  bool title = false;
};

/// The plan's rarity from the table; `Basic` without a plan.
class RarityFromTrainingConfig : public SceneRarityViewBase {
 public:
  void Describe(Fields& f) override {
    f("_trainingConfig", _trainingConfig).Required("_trainingConstants", _trainingConstants);
  }
  Val Compute() override;
  TrainingConfigReference _trainingConfig;
  Handle<backend::TrainingConstants> _trainingConstants;
};

/// The recreation's video limit, whatever watches it has left; none for other plans or without limits.
TOLVA_VIEW2(VideoLimitFromTrainingConfig, SceneVideoLimitViewBase, TrainingConfigReference, "_trainingConfig",
            _trainingConfig, VideoLimitListReference, "_videoLimitData", _videoLimitData,
            training_values::RecreationVideoLimit(_trainingConfig, _videoLimitData));

/// The term of the plan's main aspect; the catalogue is read, not followed.
class AspectNameFromTrainingConfig : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_trainingConfig", _trainingConfig)("_algorithmSettings", _algorithmSettings); }
  Sources EventSources() override { return {_trainingConfig}; }
  Val Compute() override;
  TrainingConfigReference _trainingConfig;
  IAlgorithmSettingsReference _algorithmSettings;
};

/// The tactics a tactics plan trains, its effects' then its bonus effects', duplicates kept; none for other plans.
class TacticsFromTrainingConfig : public SceneTacticConfigListViewBase {
 public:
  void Describe(Fields& f) override { f("_trainingConfig", _trainingConfig)("_gameConfigData", _gameConfigData); }
  Val Compute() override;
  TrainingConfigReference _trainingConfig;
  GameConfigDataReference _gameConfigData;
};

}  // namespace tolva

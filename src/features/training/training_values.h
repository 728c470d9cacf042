#pragma once
// What a training plan's card and the player selection show of a plan: its texts' keys, uses left, cost, the
// range of its gain, the attributes it trains and whether it can be taken now.
#include <string>

#include "model/string_enums.h"

#include "framework/basic_payloads.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/training.h"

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

}  // namespace tolva

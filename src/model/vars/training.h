#pragma once
// The typed variable family of the trainings: the selection and a training's result.
#include "model/house.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(TrainingState, ::tolva::model::TrainingState)
TOLVA_MODEL_ROW(TrainingResult, ::tolva::model::TrainingResult)
TOLVA_MODEL_ROW(TrainingConfig, ::tolva::model::TrainingConfig)
TOLVA_MODEL_LIST_ROW(TrainingConfig, ::tolva::model::TrainingConfig)

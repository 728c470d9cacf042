#pragma once
// The typed variable family of the daily income, login reward and tasks: one row a payload.
#include "model/model_rows.h"
#include "model/progress.h"

TOLVA_MODEL_ROW(DailyIncome, ::tolva::model::DailyIncome)
TOLVA_MODEL_ROW(DailyLoginReward, ::tolva::model::DailyLoginReward)
TOLVA_MODEL_ROW(DailyLoginRewardConfig, ::tolva::model::DailyLoginRewardConfig)
TOLVA_MODEL_ROW(DailyTask, ::tolva::model::DailyTask)
TOLVA_MODEL_ROW(DailyTasksConfig, ::tolva::model::DailyTasksConfig)
TOLVA_MODEL_LIST_ROW(DailyLoginRewardConfig, ::tolva::model::DailyLoginRewardConfig)
TOLVA_MODEL_LIST_ROW(DailyTask, ::tolva::model::DailyTask)

#pragma once
// The typed variable family of the scrims: the opponents on offer: one row a payload.
#include "model/match.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(Opponent, ::tolva::model::Opponent)
TOLVA_MODEL_LIST_ROW(Opponent, ::tolva::model::Opponent)

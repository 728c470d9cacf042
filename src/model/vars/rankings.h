#pragma once
// The typed variable family of the rankings and their events: one row a payload.
#include "model/competition.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(GlobalRankingItem, ::tolva::model::GlobalRankingItem)
TOLVA_MODEL_ROW(RankingEventDetails, ::tolva::model::RankingEventDetails)
TOLVA_MODEL_ROW(RankingEvent, ::tolva::model::RankingEvent)
TOLVA_MODEL_LIST_ROW(GlobalRankingItem, ::tolva::model::GlobalRankingItem)
TOLVA_MODEL_LIST_ROW(RankingEvent, ::tolva::model::RankingEvent)

#pragma once
// The typed variable family of the league: its table, ranks, rewards and the matches it previews: one row a payload.
#include "model/competition.h"
#include "model/config.h"
#include "model/match.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(League, ::tolva::model::League)
TOLVA_MODEL_ROW(LeagueRankRange, ::tolva::model::LeagueRankRange)
TOLVA_MODEL_ROW(LeagueReward, ::tolva::model::LeagueReward)
TOLVA_MODEL_ROW(LeagueRewardsWrapper, ::tolva::model::LeagueRewardsWrapper)
TOLVA_MODEL_ROW(LeaguesData, ::tolva::model::LeaguesData)
TOLVA_MODEL_ROW(MatchPreview, ::tolva::model::MatchPreview)
TOLVA_MODEL_LIST_ROW(LeagueRankRange, ::tolva::model::LeagueRankRange)
TOLVA_MODEL_LIST_ROW(LeagueReward, ::tolva::model::LeagueReward)
TOLVA_MODEL_LIST_ROW(LeagueRewardsWrapper, ::tolva::model::LeagueRewardsWrapper)
TOLVA_MODEL_LIST_ROW(MatchPreview, ::tolva::model::MatchPreview)
TOLVA_MODEL_ENUM_ROW(LeagueState, ::tolva::model::LeagueState)

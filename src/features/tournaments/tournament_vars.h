/*
 * Ties each payload name to its model type; Tournament and LiveOpsTournament also get a list row,
 * and the status uses the enum form.
 */
#pragma once
// The typed variable family of the tournaments: one row a payload.
#include "model/competition.h"
#include "model/model_rows.h"

// The leading :: keeps the type's lookup independent of the namespace the macro expands in.
TOLVA_MODEL_ROW(Tournament, ::tolva::model::Tournament)
TOLVA_MODEL_LIST_ROW(Tournament, ::tolva::model::Tournament)
TOLVA_MODEL_ROW(TournamentIdentifier, ::tolva::model::TournamentIdentifier)
TOLVA_MODEL_ROW(TournamentReward, ::tolva::model::TournamentReward)
TOLVA_MODEL_ROW(TournamentTickets, ::tolva::model::TournamentTickets)
TOLVA_MODEL_ROW(LiveOpsTournament, ::tolva::model::LiveOpsTournament)
TOLVA_MODEL_LIST_ROW(LiveOpsTournament, ::tolva::model::LiveOpsTournament)
TOLVA_MODEL_ENUM_ROW(LiveOpsTournamentStatus, ::tolva::model::LiveOpsTournamentStatus)

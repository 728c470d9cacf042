#pragma once
// The typed variable family of the transfer market's sections: one row a payload.
#include "model/house.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(TransferMarketSection, ::tolva::model::TransferMarketSection)
TOLVA_MODEL_LIST_ROW(TransferMarketSection, ::tolva::model::TransferMarketSection)

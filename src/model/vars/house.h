#pragma once
// The typed variable family of the gaming house and its rooms: one row a payload.
#include "model/house.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(GamingHouse, ::tolva::model::GamingHouse)
TOLVA_MODEL_ROW(GamingHouseRoomUpgradeStat, ::tolva::model::GamingHouseRoomUpgradeStat)
TOLVA_MODEL_LIST_ROW(GamingHouseRoomUpgradeStat, ::tolva::model::GamingHouseRoomUpgradeStat)

#pragma once
// The typed variable family of the staff and their slots: one row a payload.
#include "model/items.h"
#include "model/model_rows.h"

TOLVA_MODEL_NAMED_ROW(Staff, ::tolva::model::Staff, "_staff", "_staff", "_output", false)
TOLVA_MODEL_ROW(StaffSlot, ::tolva::model::StaffSlot)
TOLVA_MODEL_LIST_ROW(Staff, ::tolva::model::Staff)
TOLVA_MODEL_LIST_ROW(StaffSlot, ::tolva::model::StaffSlot)

#pragma once
// The typed variable family of the inbox: its messages: one row a payload.
#include "model/inbox.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(MessageData, ::tolva::model::MessageData)
TOLVA_MODEL_LIST_ROW(MessageData, ::tolva::model::MessageData)

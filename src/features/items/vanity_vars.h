#pragma once
// The vanity slot's variables, events and references, which only the vanity screens read.
#include "model/items.h"
#include "model/model_rows.h"

TOLVA_MODEL_ENUM_ROW(VanitySlot, ::tolva::model::VanitySlot)

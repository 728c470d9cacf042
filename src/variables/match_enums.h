#pragma once
// The match protocol's small enumerations as payloads: a side, a role, a lane and a selection mode, held
// optional (no value differs from Unspecified).
#include "framework/basic_payloads.h"
#include "model/record.h"
#include "proto/match.h"

TOLVA_PAYLOAD_ALIASES(Side, ::tolva::ValuePayload<::tolva::proto::Side>, ::tolva::policy::Pass,
                      ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Role, ::tolva::ValuePayload<::tolva::proto::Role>, ::tolva::policy::Pass,
                      ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(Lane, ::tolva::ValuePayload<::tolva::proto::matchcalc::Lane>, ::tolva::policy::Pass,
                      ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(SelectionMode, ::tolva::ValuePayload<::tolva::proto::matchcalc::SelectionMode>,
                      ::tolva::policy::Pass, ::tolva::policy::Compare)

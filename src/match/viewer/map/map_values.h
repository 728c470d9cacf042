#pragma once
// The typed variables of a running play, which the replay points at the play on screen.
#include "framework/variables.h"
#include "proto/match.h"
#include "shell/debug/debug_overlay.h"

TOLVA_RECORD_PAYLOAD(PlayLog, ::tolva::proto::matchcalc::PlayLog)

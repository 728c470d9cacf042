#pragma once
// The variable family of one video purpose's limit, for the screens that pick one limit out of "videoLimits".
#include "framework/variables.h"
#include "model/effects.h"

TOLVA_RECORD_PAYLOAD(VideoLimit, ::tolva::model::VideoLimit)

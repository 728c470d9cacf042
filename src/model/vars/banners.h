#pragma once
// The typed variable family of the banners and their actions: one row a payload.
#include "model/competition.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(LiveOpsBanner, ::tolva::model::LiveOpsBanner)
TOLVA_MODEL_ROW(LiveOpsBannerAction, ::tolva::model::LiveOpsBannerAction)
TOLVA_MODEL_ROW(LiveOpsBanners, ::tolva::model::LiveOpsBanners)

// The videos' part of the game state: how many rewarded videos of each kind were watched today.
#include "backend/game_state.h"

namespace tolva {

namespace {

const backend::StatePart<model::RefArray<model::VideoLimit>> kVideoLimits{
    "videoLimits", backend::SetsVariable<VideoLimitListGlobalVariable>("VideoLimits")};

}  // namespace

}  // namespace tolva

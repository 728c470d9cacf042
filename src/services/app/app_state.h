#pragma once
// The app's parts of the game state: the features switched on for this session, the review prompt's flag.
#include "backend/game_state.h"

namespace tolva {

/// Switches a feature on for this session, when given.
inline constexpr backend::StateHook<void(const std::string&)> kEnableFeatureHook{"enableFeature"};

}  // namespace tolva

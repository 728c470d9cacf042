#pragma once
// The attributes that a training trains, walked lazily through the game configuration's trainings.
#include <functional>

#include "model/config.h"

namespace tolva::model {

/// Calls `yield` with each attribute of the ATTRIBUTE effects of the trainings whose `trainingType` is the
/// effect's subtype, in order, until `yield` returns false. Nothing is read before the first call. Throws
/// std::invalid_argument at an effect whose subtype names no attribute; attributes before it stay delivered.
void IterTrainingAttributes(const Effect& effect, const GameConfigData& gameConfigData,
                            const std::function<bool(PlayerAttributeType)>& yield);
/// The same for a reward: ATTRIBUTE and GAIN_TACTIC effects both count.
void IterTrainingAttributes(const Reward& reward, const GameConfigData& gameConfigData,
                            const std::function<bool(PlayerAttributeType)>& yield);

}  // namespace tolva::model

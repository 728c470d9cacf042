#pragma once
// The trainings' section of the game's numbers: how far a tactic trains, what the analysts' room adds to it, and
// the highest value an attribute trains to. The plans themselves, with their costs and gains, are the game
// configuration's `trainings`.
#include <algorithm>
#include <string_view>

#include "engine/core/describe.h"

namespace tolva::server {

class Call;

struct TrainingEconomy {
  /// A tactic trains up to this level with the analysts' room closed, one more per level of that room, and never
  /// beyond `trainingTacticLevelMax`.
  int trainingTacticLevelBase = 2, trainingTacticLevelPerAnalystsLevel = 1, trainingTacticLevelMax = 5;
  /// No attribute trains beyond this value.
  int trainingAttributeMax = 100;
  /// Recreations a day that a video pays instead of gems.
  int trainingRecreationVideosPerDay = 3;
  void Describe(Fields& f) {
    f("trainingTacticLevelBase", trainingTacticLevelBase)("trainingTacticLevelPerAnalystsLevel",
                                                          trainingTacticLevelPerAnalystsLevel)("trainingAttributeMax",
                                                                                               trainingAttributeMax);
    f("trainingRecreationVideosPerDay", trainingRecreationVideosPerDay)("trainingTacticLevelMax",
                                                                        trainingTacticLevelMax);
  }
};

/// The highest level a tactic trains to with the analysts' room at `analystsLevel`. The own team carries it as its
/// `tacticMaxLevel`, which the client checks before it asks for a tactics training.
inline int TacticLevelCap(const TrainingEconomy& e, int analystsLevel) {
  return std::min(e.trainingTacticLevelMax,
                  e.trainingTacticLevelBase + e.trainingTacticLevelPerAnalystsLevel * std::max(0, analystsLevel));
}

namespace features {
/// A coach's reward: `uses` more of each limited plan whose `trainingType` is `trainingType`, with the club's plans
/// written to the answer. The number of plans it added to (0 for a type that names no limited plan).
int GrantPlanUses(Call& call, std::string_view trainingType, int uses);
}  // namespace features

}  // namespace tolva::server

#pragma once
// The trainings' section of the game's numbers: how far a tactic trains, what the analysts' room adds to it, and
// the highest value an attribute trains to. The plans themselves, with their costs and gains, are the game
// configuration's `trainings`.
#include "engine/core/describe.h"

namespace tolva::server {

struct TrainingEconomy {
  /// A tactic trains up to this level with the analysts' room closed, one more per level of that room, and never
  /// beyond the team's `tacticMaxLevel`.
  int trainingTacticLevelBase = 2, trainingTacticLevelPerAnalystsLevel = 1;
  /// No attribute trains beyond this value.
  int trainingAttributeMax = 100;
  /// Recreations a day that a video pays instead of gems.
  int trainingRecreationVideosPerDay = 3;
  void Describe(Fields& f) {
    f("trainingTacticLevelBase", trainingTacticLevelBase)("trainingTacticLevelPerAnalystsLevel",
                                                          trainingTacticLevelPerAnalystsLevel)("trainingAttributeMax",
                                                                                               trainingAttributeMax);
    f("trainingRecreationVideosPerDay", trainingRecreationVideosPerDay);
  }
};

}  // namespace tolva::server

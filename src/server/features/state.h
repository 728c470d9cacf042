#pragma once
// The account's own parts' section of the game's numbers: the tutorial checkpoints a new account has passed.
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

struct TutorialEconomy {
  std::vector<int> tutorialCheckpoints;
  void Describe(Fields& f) { f("tutorialCheckpoints", tutorialCheckpoints); }
};

}  // namespace tolva::server

#pragma once
// The account's own parts' section of the game's numbers: the tutorial checkpoints a new account has passed, and
// what the tutorial pays on its way.
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

struct TutorialEconomy {
  std::vector<int> tutorialCheckpoints;
  /// Coins for the tutorial match, paid as it is reported finished.
  int tutorialMatchVc = 400;
  /// Fame paid once the guide has shown the match's coins at home (checkpoint 300 stored): enough for the club's
  /// first level, whose message the next step waits for.
  int tutorialFirstFame = 100;
  void Describe(Fields& f) {
    f("tutorialCheckpoints", tutorialCheckpoints)("tutorialMatchVc", tutorialMatchVc);
    f("tutorialFirstFame", tutorialFirstFame);
  }
};

}  // namespace tolva::server

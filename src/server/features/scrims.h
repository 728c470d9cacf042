#pragma once
// The scrims' section of the game's numbers and of the account: the rerolls, the start, and per difficulty the
// condition a scrim costs, what a win pays and the opponent's strength.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

struct ScrimsEconomy {
  int scrimRerollHc = 10, scrimFreeRerollsPerDay = 3, scrimStartAfterSeconds = 10;
  std::vector<int> scrimConditionCost = {5, 10, 15}, scrimWinVc = {100, 200, 350}, scrimPowerPercent = {85, 100, 115};
  int scrimLossVcPercent = 25;  // of the win's soft currency, paid for a lost scrim
  void Describe(Fields& f) {
    f("scrimRerollHc", scrimRerollHc)("scrimFreeRerollsPerDay", scrimFreeRerollsPerDay)(
        "scrimStartAfterSeconds", scrimStartAfterSeconds)("scrimConditionCost", scrimConditionCost)(
        "scrimWinVc", scrimWinVc)("scrimPowerPercent", scrimPowerPercent)("scrimLossVcPercent", scrimLossVcPercent);
  }
};

/// The account's offers and its rerolls.
struct ScrimsAccount {
  std::string scrims;  // the ScrimOpponentList document
  int freeRerollsLeft = 0;
  int64_t rerollDay = 0;
  int64_t nextScrimTeam = 0;
  bool operator==(const ScrimsAccount&) const = default;
};

}  // namespace tolva::server

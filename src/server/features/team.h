#pragma once
// The own team's section of the game's numbers and of the account: what a new team starts with, how its
// players are made, the features it unlocks by fame, and the coach's priority lane.
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

/// A feature of the unlock list and what opens it: a fame level, and an office level where it names one (0 for none).
struct FeatureRule {
  std::string feature;
  int fameLevel = 1;
  int gamingHouseLevel = 0;
  void Describe(Fields& f) { f("feature", feature)("fameLevel", fameLevel)("gamingHouseLevel", gamingHouseLevel); }
};

struct TeamEconomy {
  int startSoftCurrency = 5000, startHardCurrency = 100;
  int reservePlayers = 2, attributeBase = 30, attributePerLeagueLevel = 6, attributeSpread = 10;
  std::vector<FeatureRule> features;
  void Describe(Fields& f) {
    f("startSoftCurrency", startSoftCurrency)("startHardCurrency", startHardCurrency)("reservePlayers", reservePlayers)(
        "attributeBase", attributeBase)("attributePerLeagueLevel", attributePerLeagueLevel)(
        "attributeSpread", attributeSpread)("features", features);
  }
};

struct TeamAccount {
  std::string priorityLane = "MID";
  bool operator==(const TeamAccount&) const = default;
};

}  // namespace tolva::server

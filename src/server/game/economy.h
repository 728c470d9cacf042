#pragma once
// The pace and economy numbers of the game logic: the member "game" of the server's configuration file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::server {

class Call;

/// A feature of the unlock list and the fame level that opens it.
struct FeatureRule {
  std::string feature;
  int fameLevel = 1;
  void Describe(Fields& f) { f("feature", feature)("fameLevel", fameLevel); }
};

struct Economy {
  int startSoftCurrency = 5000, startHardCurrency = 100;
  int firstLeagueMatchAfterMinutes = 30, leagueMatchEveryHours = 4, matchDurationMinutes = 15;
  int seasonBreakHours = 2, leagueLevels = 5, promotedPlaces = 2, relegatedPlaces = 2;
  int conditionPerMatch = 10, conditionRegainPerHour = 5;
  int leagueWinVc = 400, leagueLossVc = 100, leagueWinFame = 20, seasonPromotionVc = 2000;
  int scrimRerollHc = 10, scrimFreeRerollsPerDay = 3, scrimStartAfterSeconds = 10;
  std::vector<int> scrimConditionCost = {5, 10, 15}, scrimWinVc = {100, 200, 350}, scrimPowerPercent = {85, 100, 115};
  int scrimLossVcPercent = 25;  // of the win's soft currency, paid for a lost scrim
  int reservePlayers = 2, attributeBase = 30, attributePerLeagueLevel = 6, attributeSpread = 10;
  std::vector<int> tutorialCheckpoints;
  std::vector<FeatureRule> features;
  void Describe(Fields& f) {
    f("startSoftCurrency", startSoftCurrency)("startHardCurrency", startHardCurrency)(
        "firstLeagueMatchAfterMinutes", firstLeagueMatchAfterMinutes)("leagueMatchEveryHours", leagueMatchEveryHours)(
        "matchDurationMinutes", matchDurationMinutes)("seasonBreakHours", seasonBreakHours)(
        "leagueLevels", leagueLevels)("promotedPlaces", promotedPlaces)("relegatedPlaces", relegatedPlaces)(
        "conditionPerMatch", conditionPerMatch)("conditionRegainPerHour", conditionRegainPerHour)(
        "leagueWinVc", leagueWinVc)("leagueLossVc", leagueLossVc)("leagueWinFame", leagueWinFame)(
        "seasonPromotionVc", seasonPromotionVc)("scrimRerollHc", scrimRerollHc)(
        "scrimFreeRerollsPerDay", scrimFreeRerollsPerDay)("scrimStartAfterSeconds", scrimStartAfterSeconds)(
        "scrimConditionCost", scrimConditionCost)("scrimWinVc", scrimWinVc)("scrimPowerPercent", scrimPowerPercent)(
        "scrimLossVcPercent", scrimLossVcPercent)("reservePlayers", reservePlayers)("attributeBase", attributeBase)(
        "attributePerLeagueLevel", attributePerLeagueLevel)("attributeSpread", attributeSpread)(
        "tutorialCheckpoints", tutorialCheckpoints)("features", features);
  }
  int64_t MatchDurationMs() const { return int64_t{matchDurationMinutes} * 60'000; }
  int64_t MatchEveryMs() const { return int64_t{leagueMatchEveryHours} * 3'600'000; }
  int64_t FirstMatchMs() const { return int64_t{firstLeagueMatchAfterMinutes} * 60'000; }
};

/// The numbers of the call's configuration; members the file lacks keep the defaults above.
Economy EconomyOf(const Call& call);

}  // namespace tolva::server

// The game's numbers: each key of the configuration file's "game" member is read into the member of its name,
// whichever feature's section declares it, and a key the file leaves out keeps its default.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "engine/services/json.h"
#include "server/config.h"
#include "server/economy.h"
#include "server/server.h"

namespace tolva::server {
namespace {

namespace bj = boost::json;

/// What the game logic reads, by the key it is configured with.
bj::object ThroughMembers(const Economy& e) {
  // Boost.JSON compares arrays position by position, so each list of objects is rebuilt in the
  // order the member holds it. Rows read in another order would fail the comparison, while the
  // order of keys inside a row does not matter.
  bj::array unlocks;
  for (auto& rule : e.features)
    unlocks.push_back(bj::object{
        {"feature", rule.feature}, {"fameLevel", rule.fameLevel}, {"gamingHouseLevel", rule.gamingHouseLevel}});
  // This list shares three keys with the feature rules above but has two rows by default where
  // `features` has none, so reading an empty file also shows that the two lists are kept apart.
  bj::array rooms;
  for (auto& room : e.houseRoomUnlocks)
    rooms.push_back(bj::object{{"room", room.room},
                               {"feature", room.feature},
                               {"fameLevel", room.fameLevel},
                               {"gamingHouseLevel", room.gamingHouseLevel}});
  // The names go out just as the member holds them. A plan therefore compares equal only if
  // reading kept them unaltered, even a made-up one such as PERSONAL with a number behind it.
  bj::array coachPlans;
  for (auto& c : e.staffCoachPlans)
    coachPlans.push_back(bj::object{{"role", c.role}, {"trainingType", c.trainingType}});
  // A row gives all thirteen keys whether the file set them or not. An event in the file that
  // leaves one out, say `tickets`, would come back with that key added and compare unequal.
  bj::array events;
  for (auto& r : e.liveOpsEvents)
    events.push_back(bj::object{{"id", r.id},
                                {"name", r.name},
                                {"description", r.description},
                                {"image", r.image},
                                {"headerImage", r.headerImage},
                                {"rewardsImage", r.rewardsImage},
                                {"rewardsLink", r.rewardsLink},
                                {"everyHours", r.everyHours},
                                {"offsetHours", r.offsetHours},
                                {"signupHours", r.signupHours},
                                {"roundMinutes", r.roundMinutes},
                                {"rounds", r.rounds},
                                {"tickets", r.tickets}});
  // Turns the integers into int64 values, the kind the parser gives to whole numbers such as 15.
  // An empty vector becomes [], which is what `tutorialCheckpoints` must equal by default.
  auto list = [](const std::vector<int>& v) { return bj::value_from(v); };
  // Objects are equal only if they have the same number of keys and each key has the same value. A
  // key in the file without an entry here fails the tests, and so does an entry here that the
  // configuration file lacks. A new number thus needs its member, its entry here, its key in the
  // file and its default in the last test's text. A member absent from both this list and the file
  // goes unnoticed.
  return {{"startSoftCurrency", e.startSoftCurrency},
          {"startHardCurrency", e.startHardCurrency},
          {"firstLeagueMatchAfterMinutes", e.firstLeagueMatchAfterMinutes},
          {"leagueMatchEveryHours", e.leagueMatchEveryHours},
          {"matchDurationMinutes", e.matchDurationMinutes},
          {"seasonBreakHours", e.seasonBreakHours},
          {"leagueLevels", e.leagueLevels},
          {"promotedPlaces", e.promotedPlaces},
          {"relegatedPlaces", e.relegatedPlaces},
          {"conditionPerMatch", e.conditionPerMatch},
          {"conditionRegainPerHour", e.conditionRegainPerHour},
          {"leagueWinVc", e.leagueWinVc},
          {"leagueLossVc", e.leagueLossVc},
          {"leagueWinFame", e.leagueWinFame},
          {"seasonPromotionVc", e.seasonPromotionVc},
          {"scrimRerollHc", e.scrimRerollHc},
          {"scrimFreeRerollsPerDay", e.scrimFreeRerollsPerDay},
          {"scrimStartAfterSeconds", e.scrimStartAfterSeconds},
          {"scrimLossVcPercent", e.scrimLossVcPercent},
          {"scrimConditionCost", list(e.scrimConditionCost)},
          {"scrimWinVc", list(e.scrimWinVc)},
          {"scrimPowerPercent", list(e.scrimPowerPercent)},
          {"reservePlayers", e.reservePlayers},
          {"attributeBase", e.attributeBase},
          {"attributePerLeagueLevel", e.attributePerLeagueLevel},
          {"attributeSpread", e.attributeSpread},
          {"houseMaxLevel", e.houseMaxLevel},
          {"houseRoomUnlocks", rooms},
          {"houseUpgradeVc", list(e.houseUpgradeVc)},
          {"houseUpgradeMinutes", list(e.houseUpgradeMinutes)},
          {"houseSlotsAtLevel", list(e.houseSlotsAtLevel)},
          {"houseOfficeRewardPercentPerLevel", e.houseOfficeRewardPercentPerLevel},
          {"houseTrainingRewardPercentPerLevel", e.houseTrainingRewardPercentPerLevel},
          {"houseMarketOffersBase", e.houseMarketOffersBase},
          {"houseMarketOffersPerLevel", e.houseMarketOffersPerLevel},
          {"staffStartVcReward", e.staffStartVcReward},
          {"staffStartVcCooldownMinutes", e.staffStartVcCooldownMinutes},
          {"staffStartConditionReward", e.staffStartConditionReward},
          {"staffStartConditionCooldownMinutes", e.staffStartConditionCooldownMinutes},
          {"staffStartContractDays", e.staffStartContractDays},
          {"staffStartSellingVc", e.staffStartSellingVc},
          {"staffCoachPlans", coachPlans},
          {"staffPlanUses", e.staffPlanUses},
          {"staffPlanCooldownMinutes", e.staffPlanCooldownMinutes},
          {"staffSkipPriceStart", e.staffSkipPriceStart},
          {"staffSkipPriceBasePercent", e.staffSkipPriceBasePercent},
          {"trainingTacticLevelBase", e.trainingTacticLevelBase},
          {"trainingTacticLevelPerAnalystsLevel", e.trainingTacticLevelPerAnalystsLevel},
          {"trainingTacticLevelMax", e.trainingTacticLevelMax},
          {"trainingAttributeMax", e.trainingAttributeMax},
          {"trainingRecreationVideosPerDay", e.trainingRecreationVideosPerDay},
          {"dailyIncomeFillHours", e.dailyIncomeFillHours},
          {"dailyIncomeVc", e.dailyIncomeVc},
          {"dailyIncomeFame", e.dailyIncomeFame},
          {"dailyLoginWaitHours", e.dailyLoginWaitHours},
          {"rankingWinPoints", e.rankingWinPoints},
          {"rankingLevelWinPoints", e.rankingLevelWinPoints},
          {"rankingLossPoints", e.rankingLossPoints},
          {"rankingWorldTeamsPerLevel", e.rankingWorldTeamsPerLevel},
          {"rankingWorldLevelBand", e.rankingWorldLevelBand},
          {"rankingTopRows", e.rankingTopRows},
          {"rankingListRows", e.rankingListRows},
          {"rankingAroundOwnRows", e.rankingAroundOwnRows},
          {"rankingEventEveryHours", e.rankingEventEveryHours},
          {"rankingEventHours", e.rankingEventHours},
          {"rankingEventFirstHc", e.rankingEventFirstHc},
          {"rankingEventPodiumHc", e.rankingEventPodiumHc},
          {"rankingEventTopPlaces", e.rankingEventTopPlaces},
          {"rankingEventTopVc", e.rankingEventTopVc},
          {"rankingEventTakingPartVc", e.rankingEventTakingPartVc},
          {"liveOpsListedAfterEndHours", e.liveOpsListedAfterEndHours},
          {"liveOpsPlaceVc", list(e.liveOpsPlaceVc)},
          {"liveOpsPlaceHc", list(e.liveOpsPlaceHc)},
          {"liveOpsPlaceTickets", list(e.liveOpsPlaceTickets)},
          {"liveOpsEvents", events},
          {"tournamentRoundEveryMinutes", e.tournamentRoundEveryMinutes},
          {"startTickets", e.startTickets},
          {"seasonEndTickets", e.seasonEndTickets},
          {"redeemCodeMaxLength", e.redeemCodeMaxLength},
          {"tutorialCheckpoints", list(e.tutorialCheckpoints)},
          {"tutorialMatchVc", e.tutorialMatchVc},
          {"tutorialFirstFame", e.tutorialFirstFame},
          {"features", unlocks}};
}

/// The file with every number a different one, no two alike, and every list one longer.
bj::object EveryKeyChanged(bj::object file) {
  // Counts up before each use, so the first number given out is 1001. A key that is not read and
  // keeps a small default such as 3 or 10 cannot match by chance.
  int64_t next = 1000;
  // `value` refers to the element inside `file`, so the assignments below change it in place.
  // `file` itself is a parameter taken by value, which leaves the caller's object as it was.
  for (auto& [key, value] : file) {
    if (value.is_int64()) {
      value = ++next;
      continue;
    }
    // Whatever is not an integer must be a list here. A string, a fraction or a single object
    // directly under a key would not get past `as_array`.
    auto& items = value.as_array();
    // The conditional yields a copy of the last item, so the array may reallocate while it grows.
    // A list of objects takes the new row's keys from its last row and so needs at least one; an
    // empty list gets a plain number.
    items.push_back(items.empty() ? bj::value(0) : items.back());
    // Runs after the extra item is added, so the copy gets numbers of its own. With `next` at
    // 1020, [5, 10, 15] grows to [5, 10, 15, 15] and becomes [1021, 1022, 1023, 1024].
    for (auto& item : items) {
      if (!item.is_object()) {
        item = ++next;
        continue;
      }
      // Strings keep their text and get a number appended, so they stay strings and still differ.
      // With `next` at 1040, room ANALYSTS, feature ANALYSTS_ROOM, fameLevel 0 and
      // gamingHouseLevel 2 become ANALYSTS1041, ANALYSTS_ROOM1042, 1043 and 1044.
      for (auto& [member, v] : item.as_object())
        v = v.is_string() ? bj::value(std::string(v.as_string()) + std::to_string(++next)) : bj::value(++next);
    }
  }
  return file;
}

// Every request reads the numbers: they are read once, as the file is loaded, and the loaded configuration keeps them.
TEST(GameNumbers, AreReadOnceAsTheFileLoads) {
  const ServerConfig config = ServerConfig::Load(DefaultContentDir() / "server" / "config.json");
  // An assertion that ends the test, because the next line dereferences `economy`.
  ASSERT_TRUE(config.economy);
  // Parses the text kept beside the numbers and compares it with what loading made of it, without
  // calling FromJson here.
  EXPECT_EQ(ThroughMembers(*config.economy), bj::parse(config.gameNumbers).as_object());
}

TEST(GameNumbers, AreReadByTheirKeysIntoTheirMembersAndKeepTheirDefaults) {
  const bj::object today =
      bj::parse(ServerConfig::Load(DefaultContentDir() / "server" / "config.json").gameNumbers).as_object();
  // The file's own values cannot reveal two swapped members that happen to hold the same number,
  // as `promotedPlaces` and `relegatedPlaces` both do by default. The second pass, with every
  // number different, does.
  for (const bj::object& file : {today, EveryKeyChanged(today)}) {
    // A new object for each pass, so that nothing read from the first file can stand in for a key
    // missed in the second.
    Economy e;
    FromJson(bj::serialize(file), e);
    EXPECT_EQ(ThroughMembers(e), file);
  }
  // No key is given, so what comes back is the members' initial values. They are spelled out
  // below, and changing a default means changing this text too.
  Economy e;
  FromJson("{}", e);
  EXPECT_EQ(ThroughMembers(e), bj::parse(R"({
    "startSoftCurrency": 5000, "startHardCurrency": 100, "firstLeagueMatchAfterMinutes": 30,
    "leagueMatchEveryHours": 4, "matchDurationMinutes": 15, "seasonBreakHours": 2, "leagueLevels": 5,
    "promotedPlaces": 2, "relegatedPlaces": 2, "conditionPerMatch": 10, "conditionRegainPerHour": 5,
    "leagueWinVc": 400, "leagueLossVc": 100, "leagueWinFame": 20, "seasonPromotionVc": 2000, "scrimRerollHc": 10,
    "scrimFreeRerollsPerDay": 3, "scrimStartAfterSeconds": 10, "scrimLossVcPercent": 25,
    "scrimConditionCost": [5, 10, 15], "scrimWinVc": [100, 200, 350], "scrimPowerPercent": [85, 100, 115],
    "reservePlayers": 2, "attributeBase": 30, "attributePerLeagueLevel": 6, "attributeSpread": 10,
    "houseMaxLevel": 5, "houseRoomUnlocks": [
      {"room": "TALENT_ACQUISITION", "feature": "TALENT_ACQUISITION_ROOM", "fameLevel": 2, "gamingHouseLevel": 0},
      {"room": "ANALYSTS", "feature": "ANALYSTS_ROOM", "fameLevel": 0, "gamingHouseLevel": 2}],
    "houseUpgradeVc": [1500, 3000, 5500, 9000, 14000],
    "houseUpgradeMinutes": [10, 90, 360, 900, 1800], "houseSlotsAtLevel": [0, 1, 2, 3, 3, 3],
    "houseOfficeRewardPercentPerLevel": 10, "houseTrainingRewardPercentPerLevel": 10, "houseMarketOffersBase": 3,
    "houseMarketOffersPerLevel": 1, "staffStartVcReward": 250,
    "staffStartVcCooldownMinutes": 240, "staffStartConditionReward": 15, "staffStartConditionCooldownMinutes": 360,
    "staffStartContractDays": 60, "staffStartSellingVc": 400, "staffCoachPlans": [
      {"role": "PERSONAL", "trainingType": "PERSONALITY_STAR"}, {"role": "POSITION", "trainingType": "MECHANICS_STAR"}],
    "staffPlanUses": 1, "staffPlanCooldownMinutes": 720, "staffSkipPriceStart": 6,
    "staffSkipPriceBasePercent": 125, "trainingTacticLevelBase": 2, "trainingTacticLevelPerAnalystsLevel": 1,
    "trainingTacticLevelMax": 5, "trainingAttributeMax": 100, "trainingRecreationVideosPerDay": 3, "dailyIncomeFillHours": 8,
    "dailyIncomeVc": 800, "dailyIncomeFame": 20, "dailyLoginWaitHours": 20,
    "rankingWinPoints": 30, "rankingLevelWinPoints": 10, "rankingLossPoints": 5, "rankingWorldTeamsPerLevel": 60, "rankingWorldLevelBand": 600, "rankingTopRows": 10, "rankingListRows": 100,
    "rankingAroundOwnRows": 10, "rankingEventEveryHours": 72, "rankingEventHours": 48, "rankingEventFirstHc": 100, "rankingEventPodiumHc": 50, "rankingEventTopPlaces": 10, "rankingEventTopVc": 2000, "rankingEventTakingPartVc": 500,
    "liveOpsListedAfterEndHours": 24,
    "liveOpsPlaceVc": [4000, 2000, 1000, 500], "liveOpsPlaceHc": [40, 15, 5, 0], "liveOpsPlaceTickets": [2, 1, 1, 0],
    "liveOpsEvents": [], "tournamentRoundEveryMinutes": 240, "startTickets": 3, "seasonEndTickets": 2,
    "redeemCodeMaxLength": 24, "tutorialCheckpoints": [], "tutorialMatchVc": 400,
    "tutorialFirstFame": 100, "features": []})"));
  // The helpers convert the defaults just read to milliseconds: 15 minutes give 900,000, 4 hours
  // give 14,400,000 and 30 minutes give 1,800,000.
  EXPECT_EQ(e.MatchDurationMs(), 15 * 60'000);
  EXPECT_EQ(e.MatchEveryMs(), 4 * 3'600'000);
  EXPECT_EQ(e.FirstMatchMs(), 30 * 60'000);
}

}  // namespace
}  // namespace tolva::server

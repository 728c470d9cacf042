// A new team's first matches are won about as often as the set-up hub's odds say: the scrims of each of the three
// offered slots and the league's first three rounds, each played by many seeded new teams against opponents made
// as the server makes them.
#include "server/match/first_matches.h"

#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/services/json.h"
#include "match/prep/match/match_hub.h"
#include "server/config.h"

namespace tolva::server::match {
namespace {

double HubOdds(const model::Team& own, const model::Team& opponent) {
  using Hub = MatchScheduledInSetupHeaderWI;
  return Hub::OwnChancePercent(Hub::CalculateTeamValue(own, opponent), Hub::CalculateTeamValue(opponent, own)) / 100.0;
}

TEST(FirstMatches, AreWonAboutAsOftenAsTheHubsOddsSay) {
  const auto content = build_paths::SourceDir() / "content";
  const auto config = ServerConfig::Load(content / "server/config.json");
  Economy e;
  FromJson(config.gameNumbers, e);
  const auto& data = MakerData::For(content / "server", config.clientDocument);
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue =
      rules::StringSettingsLoader::FromFolder(content / "rules", nullptr).Load();
  const auto orders = ReadPickOrders(config.clientDocument);
  struct Row {
    const char* name;
    FirstMatch kind;
  };
  for (Row row : {Row{"EASY scrim", {FirstMatch::Scrim, 0}}, Row{"MEDIUM scrim", {FirstMatch::Scrim, 1}},
                  Row{"HARD scrim", {FirstMatch::Scrim, 2}}, Row{"league round 1", {FirstMatch::League, 0}},
                  Row{"league round 2", {FirstMatch::League, 1}}, Row{"league round 3", {FirstMatch::League, 2}}}) {
    const OddsAndWins f = MeasureFirstMatches(data, e, catalogue, orders, row.kind, 400, 1, HubOdds);
    // The hub's odds compare the teams' power; a match is sharper than that, so an offer just past the even band
    // is won some five points off its odds, and 400 matches add two or three points of chance.
    EXPECT_NEAR(f.wins, f.odds, 0.07) << row.name << ": odds " << f.odds;
    // A first opponent is one the team can beat: about even, whatever its label.
    EXPECT_NEAR(f.odds, 0.5, 0.03) << row.name;
  }
}

}  // namespace
}  // namespace tolva::server::match

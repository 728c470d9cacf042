// A new team's first matches: 200 seeded scrims of each difficulty and 200 matches of each of the league's first
// three rounds, the share won printed beside the odds the set-up hub shows for them. The timing is only the run's.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/services/json.h"
#include "match/prep/match/match_hub.h"
#include "rules/catalogue.h"
#include "server/config.h"
#include "server/match/first_matches.h"
#include "server/server.h"

namespace {

using namespace tolva;

double HubOdds(const model::Team& own, const model::Team& opponent) {
  using Hub = MatchScheduledInSetupHeaderWI;
  return Hub::OwnChancePercent(Hub::CalculateTeamValue(own, opponent), Hub::CalculateTeamValue(opponent, own)) / 100.0;
}

void FirstMatches(benchmark::State& state) {
  const auto content = server::DefaultContentDir();
  const auto config = server::ServerConfig::Load(content / "server/config.json");
  server::Economy e;
  FromJson(config.gameNumbers, e);
  const auto& data = server::MakerData::For(content / "server", config.clientDocument);
  std::shared_ptr<const rules::IAlgorithmSettings> catalogue =
      rules::StringSettingsLoader::FromFolder(content / "rules", nullptr).Load();
  const auto orders = server::match::ReadPickOrders(config.clientDocument);
  using server::match::FirstMatch;
  struct Row {
    const char* name;
    FirstMatch kind;
  };
  const Row rows[] = {{"EASY scrim", {FirstMatch::Scrim, 0}},      {"MEDIUM scrim", {FirstMatch::Scrim, 1}},
                      {"HARD scrim", {FirstMatch::Scrim, 2}},      {"league round 1", {FirstMatch::League, 0}},
                      {"league round 2", {FirstMatch::League, 1}}, {"league round 3", {FirstMatch::League, 2}}};
  for (auto _ : state) {
    std::printf("%-16s %6s %6s %6s\n", "200 new teams", "odds", "wins", "gap");
    for (const Row& row : rows) {
      auto f = server::match::MeasureFirstMatches(data, e, catalogue, orders, row.kind, 200, 1, HubOdds);
      std::printf("%-16s %5.1f%% %5.1f%% %+5.1f\n", row.name, 100 * f.odds, 100 * f.wins, 100 * (f.wins - f.odds));
    }
  }
}

}  // namespace

BENCHMARK(FirstMatches)->Name("match/first_matches")->Unit(benchmark::kMillisecond)->Iterations(1);

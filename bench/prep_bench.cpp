// Match preparation: the pick prediction tiers of a lineup, and (below) a frame of the bans modal.
#include <benchmark/benchmark.h>

#include "match/prep/picks/pick_prediction.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;

namespace {

/// Five players as the backend makes them: a role, two comfort champions and a comfort class each.
std::vector<std::shared_ptr<model::Player>> Lineup(const rules::IAlgorithmSettings& catalogue) {
  const auto& champions = catalogue.AllChampions();
  const char* classes[] = {"TANK", "ASSASSIN", "MAGE", "MARKSMAN", "SPECIALIST"};
  const char* roles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
  std::vector<std::shared_ptr<model::Player>> out;
  for (int i = 0; i < 5; ++i) {
    auto p = std::make_shared<model::Player>();
    p->proficiencies = std::make_shared<std::vector<std::shared_ptr<model::PlayerProficiency>>>();
    auto add = [&](const char* type, std::string spec) {
      p->proficiencies->push_back(std::make_shared<model::PlayerProficiency>(model::PlayerProficiency{type, spec}));
    };
    add("ROLE", roles[i]);
    add("CHAMPION", std::to_string(static_cast<int>(champions[(i * 3) % champions.size()].id)));
    add("CHAMPION", std::to_string(static_cast<int>(champions[(i * 3 + 1) % champions.size()].id)));
    add("CLASS", classes[i]);
    out.push_back(p);
  }
  return out;
}

void Prediction(benchmark::State& state) {
  auto catalogue = tolva::testing::ShippedCatalogue();
  auto lineup = Lineup(*catalogue);
  size_t n = 0;
  for (auto _ : state) {
    for (const auto& player : lineup) {
      auto tiers = PickPredictionBuilder(*catalogue).WithPickPreset(2).WithPlayer(player).Build();
      n += tiers.size();
    }
    benchmark::DoNotOptimize(n);
  }
  state.counters["champions"] = static_cast<double>(catalogue->AllChampions().size());
}
BENCHMARK(Prediction)->Name("prep/prediction")->Unit(benchmark::kMicrosecond);

}  // namespace

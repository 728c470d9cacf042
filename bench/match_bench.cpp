// The bundled match calculator: one whole match, and the balance report over many seeds.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "rules/catalogue.h"
#include "server/match/balance.h"
#include "server/match/calculator.h"
#include "server/server.h"

namespace {

using namespace tolva;

const rules::IAlgorithmSettings& Catalogue() {
  static auto catalogue =
      rules::StringSettingsLoader::FromFolder(server::DefaultContentDir() / "rules", nullptr).Load();
  return *catalogue;
}

void Calculate(benchmark::State& state) {
  proto::matchcalc::MatchInput input;
  server::match::AddBalanceTeam(Catalogue(), input, proto::SIDE_BLUE, 1.0, 1);
  server::match::AddBalanceTeam(Catalogue(), input, proto::SIDE_RED, 1.0, 2);
  uint64_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(server::match::CalculateMatch(Catalogue(), input, ++seed));
}

// Prints the figures once; the timing is only the cost of the run.
void BalanceReport(benchmark::State& state) {
  server::match::BalanceFigures figures;
  for (auto _ : state) figures = server::match::MeasureBalance(Catalogue(), 1000);
  std::printf("%s", server::match::FormatBalance(figures).c_str());
}

}  // namespace

BENCHMARK(Calculate)->Name("match/calculate")->Unit(benchmark::kMicrosecond);
BENCHMARK(BalanceReport)->Name("match/balance_report")->Unit(benchmark::kMillisecond)->Iterations(1);

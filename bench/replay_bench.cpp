// Converting the busiest phase of a calculated match onto the match timeline, as the scene does between two
// phases: cut, convert, build.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.h"
#include "match/replay/convert/match_log.h"
#include "rules/catalogue.h"
#include "server/match/balance.h"
#include "server/match/calculator.h"
#include "server/server.h"
#include "tests/match/replay/convert/match_content.h"

namespace {

using namespace tolva;
namespace pm = proto::matchcalc;

std::shared_ptr<const rules::IAlgorithmSettings> CataloguePtr() {
  static std::shared_ptr<const rules::IAlgorithmSettings> catalogue =
      rules::StringSettingsLoader::FromFolder(server::DefaultContentDir() / "rules", nullptr).Load();
  return catalogue;
}
const rules::IAlgorithmSettings& Catalogue() { return *CataloguePtr(); }

/// The phase with the most combat events over its plays.
int BusiestPhase(const pm::MatchOutput& out) {
  int best = 0, most = -1;
  for (int i = 0; i < out.match().phases_size(); ++i) {
    int events = 0;
    for (auto& play : out.match().phases(i).plays())
      if (play.has_success_data())
        for (auto& r : play.success_data().combat().rounds()) events += r.events_size();
    if (events > most) most = events, best = i;
  }
  return best;
}

void ConvertPhase(benchmark::State& state) {
  log::SetConsoleLevel(LogLevel::Error);
  pm::MatchInput input;
  server::match::AddBalanceTeam(Catalogue(), input, proto::SIDE_BLUE, 1.0, 1);
  server::match::AddBalanceTeam(Catalogue(), input, proto::SIDE_RED, 1.0, 2);
  auto out = std::make_shared<const pm::MatchOutput>(server::match::CalculateMatch(Catalogue(), input, 7));
  const int phase = BusiestPhase(*out);
  const float cut =
      phase == 0 ? out->match().pre_match_phase_load_time() : out->match().phases(phase - 1).phase_load_time();
  // The run before goes while the clock stands: the time is the conversion's, not the unloading of its content.
  std::unique_ptr<match::MatchLogToTimelineConverter> converter;
  std::unique_ptr<match::testing::MatchContent> content;
  for (auto _ : state) {
    // Fresh timelines with the picks, bans and first selection written, cut as the scene cuts before a phase.
    state.PauseTiming();
    converter.reset();
    content = std::make_unique<match::testing::MatchContent>(server::DefaultContentDir());
    converter = std::make_unique<match::MatchLogToTimelineConverter>();
    converter->CreateTimeline(out, content->scene, -1, true, std::chrono::milliseconds(0), CataloguePtr());
    converter->ClearTimelineBeforeTime(cut);
    state.ResumeTiming();
    converter->UpdateTimeline(out, phase, true, std::chrono::milliseconds(0), CataloguePtr());
  }
  state.counters["plays"] = static_cast<double>(out->match().phases(phase).plays_size());
}

}  // namespace

// Each run loads the match content anew (not timed), so a few runs suffice.
BENCHMARK(ConvertPhase)->Name("timeline/phase")->Unit(benchmark::kMillisecond)->Iterations(40);

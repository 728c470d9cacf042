// The match report: filling the whole report modal from a calculated six-phase match, as its end screen opens it
// in the match scene: every section revealed (a frame each, with its update and layout), then the draw list.
#include <benchmark/benchmark.h>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "match/viewer/report/match_summary.h"
#include "model/model_vars.h"
#include "tests/engine/ui/fake_text.h"
#include "tests/match/prep/players/player_fixture.h"
#include "tests/match/replay/convert/convert_fixture.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

model::Ptr<model::Team> FiveOf(int32_t id) {
  using tolva::testing::MakePlayer;
  int32_t p = id * 10;
  auto team = tolva::testing::MakeTeam(
      id, {MakePlayer(p + 1, "TOP", "TOP"), MakePlayer(p + 2, "JUNGLER", "JUNGLER"), MakePlayer(p + 3, "MID", "MID"),
           MakePlayer(p + 4, "BOTTOM", "BOTTOM"), MakePlayer(p + 5, "SUPPORT", "SUPPORT")});
  team->tag = "T" + std::to_string(id);
  return team;
}

/// The first calculated matches from `seed` on that went all six phases.
std::shared_ptr<const pm::MatchOutput> SixPhases(uint64_t seed) {
  for (;; ++seed)
    if (auto out = match::testing::CalculatedMatch(seed); out->match().phases_size() == 6) return out;
}

void ReportOpen(benchmark::State& state) {
  log::SetConsoleLevel(LogLevel::Error);
  fakes::FakeText text;
  Runtime rt(std::make_unique<ManualClock>());
  auto renderer = SdlRenderer::Headless(1080, 2160);
  Renderer::SetCurrent(renderer.get());
  {
    ContentLibrary lib((tolva::build_paths::SourceDir() / "content").string());
    lib.LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    Scene& scene = rt.AddScene("Report");
    scene.Activate();
    lib.Instantiate("MatchSummaryModal", scene.Root());
    rt.assets().Find<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings")->Set(tolva::testing::ShippedCatalogue());
    auto match = std::make_shared<model::MatchMetadata>();
    match->matchId = 7;
    match->type = "SEASON_GROUP";
    match->teamBlue = FiveOf(1);
    match->teamRed = FiveOf(2);
    rt.assets().Find<MatchMetadataGlobalVariable>("MatchVisMatch")->Set(match);
    auto* output = rt.assets().Find<MatchOutputGlobalVariable>("MatchOutput");
    auto* progress = rt.assets().Find<FloatGlobalVariable>("MatchSummaryLoadingProgress");
    auto* summary = rt.assets().Find<match::MatchSummarySystem>("MatchSummarySystem");
    // Two matches in turn, so that every open paints a match other than the one on show.
    const std::shared_ptr<const pm::MatchOutput> matches[] = {SixPhases(1), SixPhases(100)};
    DrawList list;
    int frames = 0, n = 0;
    // The modal comes in once its first report is whole; the timed reports are drawn on show.
    output->Set(std::const_pointer_cast<pm::MatchOutput>(matches[1]));
    summary->OpenMatchEndSummary();
    for (int i = 0; i < 60; ++i) rt.Frame(1 / 60.f);
    for (auto _ : state) {
      output->Set(std::const_pointer_cast<pm::MatchOutput>(matches[n++ % 2]));
      summary->OpenMatchEndSummary();
      frames = 0;
      while (progress->Value().value_or(0) < 1 && frames < 30) {
        rt.Frame(1 / 60.f);
        ++frames;
      }
      UiSystem::Get().BuildDrawList(list);
      benchmark::DoNotOptimize(list.Size());
    }
    state.counters["frames"] = frames;
    state.counters["commands"] = static_cast<double>(list.Size());
  }
  Renderer::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(ReportOpen)->Name("report/open")->Unit(benchmark::kMillisecond);

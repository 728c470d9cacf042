// The report's phase details: one modal of the game's content built for a phase of eight plays that each led to
// a fight, from the request (timed with the first frame) to the last entry, every frame updated, laid out and put
// in a draw list. The time is the whole build's; the build spreads over frames, one entry a frame, and the longest
// frame is counted apart, with the frames over a quarter of a 60 Hz frame (`over_budget_frames`, 0 when none was)
// and the longest frame of the first build, which also makes what every later build finds made (pictures, the lazy
// parts' first copies, the entries a later build paints again).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "framework/transitions.h"
#include "match/viewer/report/phase_details.h"
#include "model/model_vars.h"
#include "server/match/calculator.h"
#include "tests/engine/ui/fake_text.h"
#include "tests/rules/shipped_rules.h"
#include "tests/server/match/match_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

/// A calculated match whose first phase holds eight plays with a fight, taken from all its phases.
std::shared_ptr<pm::MatchOutput> EightFights() {
  std::shared_ptr<pm::MatchOutput> output;
  for (uint64_t seed = 1; seed < 50; ++seed) {
    auto in = server::match::testing::Input(seed, {.seed = seed}, {.seed = seed + 5000});
    output = std::make_shared<pm::MatchOutput>(
        server::match::CalculateMatch(*tolva::testing::ShippedCatalogue(), in, seed, server::match::kMaxPhases));
    std::vector<pm::PlayLog> fights;
    for (const auto& phase : output->match().phases())
      for (const auto& play : phase.plays())
        if (play.has_success_data() && play.success_data().has_combat()) fights.push_back(play);
    if (fights.size() < 8) continue;
    auto* first = output->mutable_match()->mutable_phases(0);
    first->clear_plays();
    for (int i = 0; i < 8; ++i) *first->add_plays() = fights[i];
    return output;
  }
  throw std::runtime_error("no calculated match has eight fights");
}

/// A quarter of a 60 Hz frame: the longest a frame of the build may take.
constexpr double kFrameBudgetMs = 1000.0 / 60 / 4;

/// The objects of a subtree, or only those active in the hierarchy.
size_t CountObjects(const Object& o, bool shownOnly) {
  if (shownOnly && !o.ActiveInHierarchy()) return 0;
  size_t n = 1;
  for (const auto& child : o.Children()) n += CountObjects(*child, shownOnly);
  return n;
}

struct PhaseDetailsScene {
  PhaseDetailsScene() {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    renderer = SdlRenderer::Headless(1080, 2160);
    Renderer::SetCurrent(renderer.get());
    lib = std::make_unique<ContentLibrary>((tolva::build_paths::SourceDir() / "content").string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    Scene& scene = rt->AddScene("Report");
    scene.Activate();
    Object& modal = lib->Instantiate("PhaseDetailsModal", scene.Root());
    rt->assets().Find<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings")->Set(tolva::testing::ShippedCatalogue());
    auto metadata = std::make_shared<model::MatchMetadata>();
    metadata->teamBlue = std::make_shared<model::Team>();
    metadata->teamRed = std::make_shared<model::Team>();
    rt->assets().Find<MatchMetadataGlobalVariable>("MatchSummaryMetadata")->Set(metadata);
    rt->assets().Find<MatchOutputGlobalVariable>("MatchSummaryOutput")->Set(EightFights());
    details = modal.Find("Frame/Panel/Scroll/Content")->Get<PhaseDetailsModalWI>();
    // A first build rasterises the pictures the entries show, before the timing. Its end brings the modal in:
    // the timed builds start once it stands at its own size, so that the pictures are drawn at the sizes every
    // build draws them, not rasterised anew at each step of the entrance.
    Build();
    auto* transition = modal.Find("Frame")->Get<UITransitionController>();
    for (int i = 0; i < 120 && transition && (i < 2 || transition->Transitioning()); ++i) {
      rt->Frame(1 / 60.f);
      UiSystem::Get().BuildDrawList(list);
    }
    firstBuildLongestFrameMs = longestFrameMs;
    longestFrameMs = 0;
    overBudgetFrames = 0;
  }
  ~PhaseDetailsScene() {
    lib.reset();
    renderer.reset();
    rt.reset();
  }
  /// One build, frame by frame, the request in the first frame; returns the frames it took, and keeps the longest
  /// frame's milliseconds.
  int Build() {
    int frames = 0;
    do {
      auto start = std::chrono::steady_clock::now();
      if (frames == 0) details->Set(0);
      rt->Frame(1 / 60.f);
      UiSystem::Get().BuildDrawList(list);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longestFrameMs = std::max(longestFrameMs, ms);
      overBudgetFrames += ms > kFrameBudgetMs;
      ++frames;
    } while (details->Building() && frames < 1000);
    return frames;
  }

  fakes::FakeText text;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<ContentLibrary> lib;
  PhaseDetailsModalWI* details = nullptr;
  DrawList list;
  double longestFrameMs = 0, firstBuildLongestFrameMs = 0;
  int overBudgetFrames = 0;
};

void PhaseDetailsBuild(benchmark::State& state) {
  PhaseDetailsScene scene;
  int frames = 0;
  for (auto _ : state) {
    frames = scene.Build();
    benchmark::DoNotOptimize(scene.list.Size());
  }
  state.counters["frames"] = frames;
  state.counters["longest_frame_ms"] = scene.longestFrameMs;
  state.counters["over_budget_frames"] = scene.overBudgetFrames;
  state.counters["first_build_longest_frame_ms"] = scene.firstBuildLongestFrameMs;
  state.counters["entries"] =
      static_cast<double>(scene.details->object().ChildCount() - PhaseDetailsModalWI::kFixedChildren);
  state.counters["commands"] = static_cast<double>(scene.list.Size());
  // The objects of the first entry, and those of them a player can see: what each entry costs to copy and lay out.
  Object& entry = scene.details->object().Child(PhaseDetailsModalWI::kFixedChildren);
  state.counters["objects_per_entry"] = static_cast<double>(CountObjects(entry, false));
  state.counters["shown_per_entry"] = static_cast<double>(CountObjects(entry, true));
}
BENCHMARK(PhaseDetailsBuild)->Name("report/phase")->Unit(benchmark::kMillisecond);

}  // namespace

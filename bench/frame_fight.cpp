// A frame of the match scene in a ten-player fight: the replay's updates, layout and the draw list, without
// rasterising. The scene plays the calculated capture on the local clock from the first fight of the match.
#include <benchmark/benchmark.h>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "match/replay/scene/match_scene.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

/// The start of the play whose fight has the most participants.
float BusiestFight(const pm::MatchOutput& out) {
  float at = 0;
  int most = -1;
  for (const auto& phase : out.match().phases())
    for (const auto& play : phase.plays())
      if (play.has_success_data() && play.success_data().has_combat()) {
        const auto& combat = play.success_data().combat();
        if (combat.participants_size() > most) {
          most = combat.participants_size();
          at = combat.start_time();
        }
      }
  return at;
}

struct FightScene {
  FightScene() {
    match_resources::SetGeneratedFolder(tolva::build_paths::ResourceDir().string());
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>((tolva::build_paths::SourceDir() / "content").string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    lib->Populate(rt->AddScene("MatchvisV3"), "MatchvisV3");
    match = rt->FindScene("MatchvisV3")->Root().Find("Match")->Get<MatchV3>();
    for (int i = 0; i < 600 && !(match->Starting().Valid() && match->Starting().IsDone()); ++i) rt->Frame(1 / 60.f);
    auto* output = rt->assets().Find<MatchOutputGlobalVariable>("MatchOutput");
    fight = output && output->Value() ? BusiestFight(*output->Value()) : 0;
    // Every phase up to the fight is built: the refresh signals fire as the clock passes them.
    for (double t = 13; t < fight; t += 2) {
      match->_matchDirector->SetTime(t);
      for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
    }
    match->_matchDirector->SetTime(fight);
    rt->Frame(1 / 60.f);
  }
  ~FightScene() {
    lib.reset();
    rt.reset();
  }
  void Step(DrawList& list) {
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }

  fakes::FakeText text;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  MatchV3* match = nullptr;
  float fight = 0;
};

void Fight(benchmark::State& state) {
  FightScene scene;
  DrawList list;
  for (auto _ : state) {
    // The fight's second or so plays over and over, so every frame moves champions and effects.
    if (scene.match->_matchDirector->timeline().Time() > scene.fight + 2)
      scene.match->_matchDirector->SetTime(scene.fight);
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["commands"] = static_cast<double>(list.Size());
  state.counters["fightAt"] = scene.fight;
}
BENCHMARK(Fight)->Name("frame/fight")->Unit(benchmark::kMicrosecond);

}  // namespace

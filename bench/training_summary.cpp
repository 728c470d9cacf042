// The opening of a training's attribute summary as the game's content builds it, for a training of five players
// who each gained in two attributes: the result's event sets the modal's result, turns to its animated page, shows
// the modal and starts the stages; then the frames until the modal is drawn (its look shows two frame ends after
// the show), each with its updates, layout and draw list, without rasterising. Between openings, untimed, the modal
// is closed again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "features/training/training_animation.h"
#include "framework/transitions.h"
#include "model/model_vars.h"
#include "model/vars/training.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"(
- {name: Summary, use: TrainingAttributeSummary}
)";

constexpr int kOpeningFrames = 3;

model::Ptr<model::Player> Player(int32_t id, const char* role) {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = "Player " + std::to_string(id);
  p->currentRole = std::string(role);
  p->condition = 70;
  p->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
  for (const char* a : {"PERCEPTION", "POSITIONING", "PRECISION", "SURVIVAL", "AGGRESSION", "DISCIPLINE", "KNOWLEDGE",
                        "LEADERSHIP", "TIMING", "CREATIVITY"}) {
    auto attr = std::make_shared<model::PlayerAttribute>();
    attr->type = std::string(a);
    attr->currentValue = 30;
    p->attributes->push_back(attr);
  }
  return p;
}

model::Ptr<model::EffectResult> Gain(const char* attribute, int32_t value, int32_t playerId) {
  auto r = std::make_shared<model::EffectResult>();
  r->effectType = std::string("ATTRIBUTE");
  r->subType = std::string(attribute);
  r->value = value;
  r->playerId = playerId;
  return r;
}

struct SummaryScene : bench::ContentScene {
  SummaryScene() : ContentScene("Summary", kScene, Pictures::Rasterised) {
    auto team = std::make_shared<model::Team>();
    team->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
    const char* roles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
    result = std::make_shared<model::TrainingResult>();
    result->configTrainingId = 101;
    result->results = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
    for (int32_t i = 0; i < 5; ++i) {
      team->players->push_back(Player(1001 + i, roles[i]));
      result->results->push_back(Gain("PERCEPTION", 2 + i % 2, 1001 + i));
      result->results->push_back(Gain(i % 2 ? "AGGRESSION" : "PRECISION", 1 + i % 3, 1001 + i));
    }
    Asset<TeamGlobalVariable>("OwnTeam").Set(team);
    open = &Asset<TrainingResultEvent>("ShowAttributeTrainingSummary");
    Populate();
    Object& modal = *rt->FindScene("Summary")->Root().Find("Summary");
    frame = modal.Find("Frame")->Get<ModalTransition>();
    animation = modal.Find("Frame/Panel/Animated")->Get<TrainingAnimationController>();
  }
  /// The result's event and the frames until the modal is drawn.
  void Open(DrawList& list) {
    open->Invoke(result);
    for (int i = 0; i < kOpeningFrames; ++i) {
      rt->Frame(1 / 60.f);
      UiSystem::Get().BuildDrawList(list);
    }
  }
  void Close() {
    animation->FinishAnimation();
    frame->PlayOut();
    for (int i = 0; i < 30; ++i) rt->Frame(1 / 60.f);
  }

  model::Ptr<model::TrainingResult> result;
  TrainingResultEvent* open = nullptr;
  ModalTransition* frame = nullptr;
  TrainingAnimationController* animation = nullptr;
};

void Summary(benchmark::State& state) {
  SummaryScene scene;
  DrawList list;
  const size_t closed = (UiSystem::Get().BuildDrawList(list), list.Size());
  scene.Open(list);
  if (list.Size() <= closed || !scene.animation->IsPlaying()) state.SkipWithError("the summary does not open");
  scene.Close();
  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = bench::Allocations();
    scene.Open(list);
    allocs += bench::Allocations() - before;
    benchmark::DoNotOptimize(list.Size());
    state.PauseTiming();
    scene.Close();
    state.ResumeTiming();
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(Summary)->Name("training/summary")->Unit(benchmark::kMicrosecond);

}  // namespace

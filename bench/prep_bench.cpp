// Match preparation: the pick prediction tiers of a lineup, and (below) a frame of the bans modal.
#include <benchmark/benchmark.h>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "match/prep/bans/bans_widgets.h"
#include "match/prep/picks/pick_prediction.h"
#include "tests/engine/ui/fake_text.h"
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

/// The bans modal of the game's content, open on its first slot with the whole catalogue in its grid.
struct BansScene {
  BansScene() {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    renderer = SdlRenderer::Headless(1080, 2160);  // the cards' pictures are rasterised once, before the timing
    Renderer::SetCurrent(renderer.get());
    lib = std::make_unique<ContentLibrary>((tolva::build_paths::SourceDir() / "content").string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    Scene& scene = rt->AddScene("Bans");
    scene.Activate();
    lib->Instantiate("BansModal", scene.Root());
    rt->assets().Find<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings")->Set(tolva::testing::ShippedCatalogue());
    bans = rt->assets().Find<BansSystem>("BansSystem");
    bans->_banSetup->Set(std::make_shared<model::BanSetup>());
    bans->OpenBansModal();
    bans->SelectFirstChampionBanSlot();
    for (int i = 0; i < 60; ++i) rt->Frame(1 / 60.f);
    grid = scene.Root().Find("BansModal/Frame/Panel/Picked/Grid/Cells")->Get<WidgetsFromBanChampions>();
  }
  ~BansScene() {
    lib.reset();
    renderer.reset();
    rt.reset();
  }

  fakes::FakeText text;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<ContentLibrary> lib;
  BansSystem* bans = nullptr;
  WidgetsFromBanChampions* grid = nullptr;
};

// Each frame switches the role filter's side (no role chosen, so every champion stays): the grid is sorted and
// handed to its cells again, laid out and drawn.
void BansFrame(benchmark::State& state) {
  BansScene scene;
  DrawList list;
  bool blue = false;
  for (auto _ : state) {
    blue = !blue;
    scene.bans->SetPlayerRoleFilterSide(blue ? proto::SIDE_BLUE : proto::SIDE_RED);
    scene.rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["cells"] = static_cast<double>(scene.grid->RowCount());
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BansFrame)->Name("frame/bans")->Unit(benchmark::kMicrosecond);

}  // namespace

// A frame of the branding editor as the game's content builds it, open on its emblem tab for a new club: the grid
// of every emblem in the working colours and the preview. Each iteration picks the other of two colours A, so the
// grid's emblems and the preview are drawn in it: the updates, layout and the draw list. The pictures are
// rasterised once, before the timing, as the game's are, and the two picks are made once, as the colour grid's
// cells hold the picks they raise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <filesystem>
#include <fstream>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/core/build_paths.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "features/identity/team_branding_system.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "server/server.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: Editor, use: TeamBrandingEditorModal}
)";

/// A new club's team and emblem inventory, as the bundled server answers its login.
struct NewClub {
  std::string team, inventory;
  NewClub() {
    const fs::path dir = fs::temp_directory_path() / ("tolva-bench-branding-server-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
      server::Server s(server::ServerOptions{.dataDir = dir});
      server::Answer login = s.Handle({.path = "/1-0/user/login", .body = R"({"authId":"bench-branding"})"});
      auto state = boost::json::parse(login.body).as_object();
      team = boost::json::serialize(state.at("team"));
      inventory = boost::json::serialize(state.at("emblemInventory"));
    }
    fs::remove_all(dir);
  }
};

std::string ClientDocument() {
  std::ifstream in(build_paths::SourceDir() / "content/server/config.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return boost::json::serialize(boost::json::parse(text).as_object().at("client"));
}

struct BrandingScene : bench::ContentScene {
  BrandingScene() : ContentScene("Branding", kScene, Pictures::Rasterised) {
    NewClub club;
    Asset<GameConfigDataGlobalVariable>("GameConfigData")
        .Set(model::ReadRecord<model::GameConfigData>(ClientDocument()));
    Asset<EmblemInventoryGlobalVariable>("EmblemInventory")
        .Set(model::ReadRecord<model::EmblemInventory>(club.inventory));
    Asset<TeamGlobalVariable>("OwnTeam").Set(model::ReadRecord<model::Team>(club.team));
    system = &Asset<TeamBrandingSystem>("TeamBrandingSystem");
    Populate();
    Asset<GlobalGameEvent>("OpenTeamBrandingEditorModal").Invoke();
    for (int i = 0; i < 120; ++i) rt->Frame(1 / 60.f);
  }
  /// Picks the other colour A and draws the frame.
  void Recolour(DrawList& list) {
    system->OnEmblemInventoryItemSelected(picks[odd]);
    odd = !odd;
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }
  /// Colour A as the cells of two colours raise it.
  static model::Ptr<model::SelectedEmblemInventoryItem> Pick(const char* colour) {
    auto pick = std::make_shared<model::SelectedEmblemInventoryItem>();
    pick->item = std::make_shared<model::EmblemInventoryItem>();
    pick->item->id = std::string(colour);
    pick->item->brandingType = &model::BrandingType::COLOR_AB;
    pick->colorA = true;
    return pick;
  }
  TeamBrandingSystem* system = nullptr;
  const model::Ptr<model::SelectedEmblemInventoryItem> picks[2] = {Pick("Emblem_Gradient_13"),
                                                                   Pick("Emblem_Gradient_05")};
  bool odd = false;
};

void Branding(benchmark::State& state) {
  BrandingScene scene;
  DrawList list;
  Object* grid = scene.rt->FindScene("Branding")->Root().Find("Main/SafeArea/Editor/Frame/Panel/Pages/Emblem");
  if (!grid || !grid->Find("Content/Grid/Emblem_01")) state.SkipWithError("the emblem grid is not filled");
  scene.Recolour(list);
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount(),
           arranged = UiSystem::Get().ArrangedCount();
  for (auto _ : state) {
    scene.Recolour(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
  state.counters["arranged"] = benchmark::Counter(static_cast<double>(UiSystem::Get().ArrangedCount() - arranged),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(Branding)->Name("frame/branding")->Unit(benchmark::kMicrosecond);

}  // namespace

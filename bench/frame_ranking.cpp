// A frame of a league level's ranking as the game's content builds it: 500 rows, the top ten and 490 more, brought
// to the own team's row in the middle and scrolled from there once every row has been seen: input, updates, layout
// and the draw list, without rasterising. Against `frame/list` of the same run, the 200 rows lists are measured by.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/rankings/rankings.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "model/vars/rankings.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: Ranking, use: RankingModalList, top: $LeagueGlobalRankingTopList, other: $LeagueGlobalRankingOtherList}
)";

constexpr int32_t kOwn = 7;
constexpr int kRows = 500, kTop = 10, kOwnAt = 300;

model::RefArray<model::GlobalRankingItem> Rows(int from, int to) {
  auto rows = std::make_shared<std::vector<model::Ptr<model::GlobalRankingItem>>>();
  for (int i = from; i < to; ++i) {
    auto row = std::make_shared<model::GlobalRankingItem>();
    row->team = std::make_shared<model::TeamPreview>();
    row->team->teamId = i == kOwnAt ? kOwn : 1000 + i;
    row->team->name = "Team " + std::to_string(i + 1);
    row->rank = i + 1;
    row->rankingValue = 10 * (kRows - i);
    row->league = 1 + i % 5;
    rows->push_back(row);
  }
  return rows;
}

struct RankingScene : bench::ContentScene {
  RankingScene() : ContentScene("Ranking", kScene, Pictures::Rasterised) {
    Asset<TeamGlobalVariable>("OwnTeam").Set(
        model::ReadRecord<model::Team>(R"({"teamId":7,"name":"Own","fame":{"fame":0,"level":1}})"));
    Asset<GlobalRankingItemListGlobalVariable>("LeagueGlobalRankingTopList").Set(Rows(0, kTop));
    Asset<GlobalRankingItemListGlobalVariable>("LeagueGlobalRankingOtherList").Set(Rows(kTop, kRows));
    Object& root = Populate();
    Object* content = root.Find("Main/SafeArea/Ranking/Content");
    if (!content) throw std::runtime_error("the ranking has no content");
    scroll = root.Find("Main/SafeArea/Ranking")->Get<ScrollView>();
    for (int i = 0; i < 10; ++i) rt->Frame(1 / 60.f);
    rows = content->Children().size();
    content->Find("Other")->Get<WidgetsFromGlobalRankingList>()->ScrollToOwnTeam();
    for (int i = 0; i < 6; ++i) rt->Frame(1 / 60.f);
  }
  /// Scrolls 7 units further (back to the top at the end), runs a frame and builds the draw list.
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    scroll->SetOffset({0, y > scroll->MaxOffset().y ? 0 : y});
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }
  ScrollView* scroll = nullptr;
  size_t rows = 0;
};

void Ranking(benchmark::State& state) {
  RankingScene scene;
  DrawList list;
  // The two lists' markers and their rows.
  if (scene.rows != kRows + 2) state.SkipWithError("the ranking does not hold its 500 rows");
  if (scene.scroll->Offset().y <= 0) state.SkipWithError("the ranking did not scroll to the own team");
  // Once through every row, as `frame/list` is measured, and back to the own team's: each row has been seen, so
  // that what is timed is the steady step and not the first sight of rows (their texts and emblems laid out and
  // drawn once), whose share would shrink with the length of the run.
  const float own = scene.scroll->Offset().y;
  do scene.Step(list);
  while (scene.scroll->Offset().y != 0);
  while (scene.scroll->Offset().y < own) scene.Step(list);
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(Ranking)->Name("frame/ranking")->Unit(benchmark::kMicrosecond);

}  // namespace

// A frame of the inbox screen as the game's content builds it, holding 200 messages of several templates, scrolled
// 7 units a frame as `frame/list` is (back to the top at the end): the updates, layout and the draw list, without
// rasterising. Its list is compared with `frame/list` in the same run.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/scene/object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "model/record.h"
#include "model/vars/inbox.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: Inbox, use: InboxScreen}
)";

/// 200 messages as the server writes them: results, level-ups and season ends, some read, some with rewards.
model::RefArray<model::MessageData> Messages() {
  struct Kind {
    const char *templateId, *row, *icon;
  };
  const Kind kinds[] = {{"MatchReward", "Inbox/Match/RowWon", "match"},
                        {"LevelUp", "Inbox/LevelUp/Row", "level_up"},
                        {"SeasonReward", "Inbox/Season/Row", "trophy"},
                        {"Reward", "Inbox/Welcome/Row", "gift"}};
  auto list = std::make_shared<std::vector<model::Ptr<model::MessageData>>>();
  for (int i = 0; i < 200; ++i) {
    const Kind& k = kinds[i % 4];
    auto m = std::make_shared<model::MessageData>();
    m->id = i + 1;
    m->createdAt = 1'798'761'600'000 + int64_t{i} * 3'600'000;
    m->templateId = std::string(k.templateId);
    m->read = i % 3 == 0;
    m->inboxText = model::MessageText::FromLocaKey(std::string(k.row));
    m->inboxIcon = std::make_shared<model::MessageIcon>(model::MessageIcon{model::IconType::STATIC, k.icon, nullptr});
    m->locaParams = std::make_shared<std::map<std::string, model::AnyValue>>();
    (*m->locaParams)["LEVEL"] = model::AnyValue{std::to_string(i % 20 + 1)};
    (*m->locaParams)["RANK"] = model::AnyValue{std::to_string(i % 8 + 1)};
    m->data = std::string(i % 2 ? R"({"rewards":[{"effectType":"CURRENCY","subType":"HC","value":25}]})" : "{}");
    m->OnAfterRead();
    list->push_back(m);
  }
  return list;
}

struct InboxScene : bench::ContentScene {
  InboxScene() : ContentScene("Inbox", kScene, Pictures::Rasterised) {
    Asset<MessageDataListGlobalVariable>("Inbox").Set(Messages());
    Object& root = Populate();
    Object* view = root.Find("Main/SafeArea/Inbox/Messages");
    scroll = view ? view->Get<ScrollView>() : nullptr;
    if (!scroll) throw std::runtime_error("the inbox has no scrolling list");
    rows = root.Find("Main/SafeArea/Inbox/Messages/Rows");
    // The rows come a few a frame: let them all come.
    for (int i = 0; i < 200 && rows && rows->Children().size() < 200; ++i) rt->Frame(1 / 60.f);
  }
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    scroll->SetOffset({0, y > scroll->MaxOffset().y ? 0 : y});
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }
  ScrollView* scroll = nullptr;
  Object* rows = nullptr;
};

void Inbox(benchmark::State& state) {
  InboxScene scene;
  DrawList list;
  if (!scene.rows || scene.rows->Children().size() != 200) state.SkipWithError("the inbox does not show 200 rows");
  do scene.Step(list);
  while (scene.scroll->Offset().y != 0);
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
BENCHMARK(Inbox)->Name("frame/inbox")->Unit(benchmark::kMicrosecond);

}  // namespace

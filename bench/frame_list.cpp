// Frames of the screens most features are made of: a long scrolling list, a scrolling grid of cards, and a screen
// of live countdowns. Each case runs input, updates, layout and the draw list, without rasterising, and counts the
// allocations a frame makes ("allocs").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/allocations.h"
#include "engine/content/library.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/label_figures.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "framework/text_format.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      anchor: fill
      image: {raycast: true, color: "#101820"}
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 16}
          children:
            - repeat: 200
              name: "Row{=index}"
              height: 120
              row: {gap: 16, pad: [12, 16], align: center}
              image: {color: "#1c2740", radius: 12}
              children:
                - {name: Icon, size: [96, 96], image: {color: "#3a7bd5", radius: 48}}
                - name: Texts
                  layout: {grow: 1}
                  column: {gap: 4}
                  children:
                    - {name: Title, label: {text: "Player {=number}", size: 36}}
                    - {name: Detail, label: {text: "Rating {=index} and form", size: 26}}
                - name: Action
                  size: [200, 88]
                  image: {raycast: true, color: "#2ecc71", radius: 16}
                  button: {}
)";

// 400 cards, ten to a row, in a scroll view.
constexpr const char* kGridScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Grid
      anchor: fill
      image: {raycast: true, color: "#101820"}
      scroll: {content: "@Canvas/Grid/Content"}
      children:
        - name: Content
          anchor: top
          grid: {columns: 10, cell: [96, 160], gap: [8, 8], pad: 16}
          children:
            - repeat: 400
              name: "Card{=index}"
              image: {color: "#1c2740", radius: 12}
              column: {gap: 4, pad: 8, align: center}
              children:
                - {name: Icon, size: [64, 64], image: {color: "#3a7bd5", radius: 32}}
                - {name: Name, label: {text: "#{=number}", size: 26}}
                - {name: Price, label: {text: "{=index}0", size: 26}}
)";

// A market of 48 offers under a header, 300 objects in all; the first twenty offers count down to their end.
constexpr const char* kCountdownScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Header
      anchor: top
      height: 160
      row: {gap: 16, pad: 24, align: center}
      image: {color: "#151c33"}
      children:
        - {name: Title, layout: {grow: 1}, label: {text: "Market", size: 48}}
        - name: Coins
          size: [240, 88]
          image: {color: "#1e2848", radius: 24}
          children:
            - {name: Amount, anchor: fill, label: {text: "5000", size: 36}}
    - name: Offers
      anchor: fill
      inset: [160, 0, 0, 0]
      image: {raycast: true, color: "#101820"}
      scroll: {content: "@Canvas/Offers/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 16}
          children:
            - repeat: 48
              name: "Offer{=index}"
              height: 120
              row: {gap: 16, pad: [12, 16], align: center}
              image: {color: "#1c2740", radius: 12}
              children:
                - {name: Icon, size: [96, 96], image: {color: "#3a7bd5", radius: 48}}
                - name: Texts
                  layout: {grow: 1}
                  column: {gap: 4}
                  children:
                    - {name: Name, label: {text: "Offer {=number}", size: 36}}
                    - {name: Ends, label: {text: "Ends in 59:59", size: 26}}
                - name: Buy
                  size: [200, 88]
                  image: {raycast: true, color: "#2ecc71", radius: 16}
                  button: {}
    - name: Footer
      anchor: bottom
      height: 0
      children:
        - repeat: 5
          name: "Tab{=index}"
          size: [0, 0]
)";

/// A scene loaded from a temporary content folder, laid out and drawn once.
struct UiScene {
  explicit UiScene(const char* yaml, const char* scrolled = nullptr) {
    dir = fs::temp_directory_path() / ("tolva-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Screen.yaml") << yaml;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    lib->Populate(rt->AddScene("Screen"), "Screen");
    rt->Frame(1 / 60.f);
    if (scrolled) scroll = Find(scrolled)->Get<ScrollView>();
  }
  ~UiScene() {
    lib.reset();
    rt.reset();
    fs::remove_all(dir);
  }
  Object* Find(std::string_view path) { return rt->FindScene("Screen")->Root().Find(path); }
  /// Scrolls 7 units further (back to the top at the end), runs a frame and builds the draw list.
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    scroll->SetOffset({0, y > scroll->MaxOffset().y ? 0 : y});
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }
  /// Scrolls through the whole content once, so that every row has been seen.
  void Cycle(DrawList& list) {
    do Step(list);
    while (scroll->Offset().y != 0);
  }

  fakes::FakeText text;
  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  ScrollView* scroll = nullptr;
};

/// The allocations per frame since `before`, and the objects the UI looked at per frame since `visited`
/// (`UiSystem::VisitedCount`), as counters.
void CountAllocations(benchmark::State& state, uint64_t before, uint64_t visited) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
}

/// Times `tick` (a frame and its draw list into `list`) and counts what a frame allocates and looks at, and the
/// commands the list holds at the end.
template <class Tick>
void TimeFrames(benchmark::State& state, Tick& tick, const DrawList& list) {
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    tick();
    benchmark::DoNotOptimize(list.Size());
  }
  CountAllocations(state, before, visited);
  state.counters["commands"] = static_cast<double>(list.Size());
}

/// The list scene.
struct ListScene : UiScene {
  ListScene() : UiScene(kScene, "Canvas/List") {}
};

void ScrollingList(benchmark::State& state) {
  ListScene scene;
  DrawList list;
  scene.Cycle(list);
  auto step = [&] { scene.Step(list); };
  TimeFrames(state, step, list);
}
BENCHMARK(ScrollingList)->Name("frame/list")->Unit(benchmark::kMicrosecond);

// The same with a row's text changed every frame, so that each frame is also a layout pass.
void ScrollingListRelayout(benchmark::State& state) {
  ListScene scene;
  DrawList list;
  Label* title = scene.Find("Canvas/List/Content/Row0/Texts/Title")->Get<Label>();
  int n = 0;
  scene.Cycle(list);
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    title->SetText("Player " + std::to_string(n++ % 100));
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  CountAllocations(state, before, visited);
}
BENCHMARK(ScrollingListRelayout)->Name("frame/list_relayout")->Unit(benchmark::kMicrosecond);

void ScrollingGrid(benchmark::State& state) {
  UiScene scene(kGridScene, "Canvas/Grid");
  DrawList list;
  scene.Cycle(list);
  auto step = [&] { scene.Step(list); };
  TimeFrames(state, step, list);
}
BENCHMARK(ScrollingGrid)->Name("frame/grid")->Unit(benchmark::kMicrosecond);

/// Where a countdown's text shows its figures, for the label's figure path alone: "Ends in MM:SS" as the fake text
/// engine lays it out, or with them between the formatter's monospace tags, in the game's own text engine.
struct Plain {
  static constexpr size_t kMinutes = 8, kSeconds = 11;
};
struct Tagged {
  static constexpr const char* kText = "Ends in <mspace=0.5em>00:00</mspace>";
  static constexpr size_t kMinutes = 22, kSeconds = 25;
};

/// A countdown's text kept from one second to the next: its figures are given to the label as numbers
/// (`Label::SetFigures`), the seconds when they differ from those shown and the minutes when those do, with no
/// formatter and no allocation.
template <class Form>
struct Countdown {
  Label* label;
  int shown = -1;
  void Show(int s) {
    if (s == shown) return;
    if (shown < 0 || s / 60 != shown / 60) label->SetFigures(Form::kMinutes, 2, static_cast<uint32_t>(s / 60));
    label->SetFigures(Form::kSeconds, 2, static_cast<uint32_t>(s % 60));
    shown = s;
  }
};

/// The same text written by the game's countdown formatter (`TimeSpanExtensions::WriteToTextLabel`, as a
/// countdown binding writes it each second, seconds included): "m:ss" under an hour, with the figures between the
/// monospace tags in the game's own text engine. It keeps the text it last wrote, and hands the label the figures
/// that changed.
template <bool monospace>
struct WrittenCountdown {
  Label* label;
  DurationChars written;
  uint32_t version = 0;
  void Show(int s) {
    TimeSpanExtensions::WriteToTextLabel(TimeSpan::FromSeconds(s), *label, true, monospace, written, version);
  }
};

// A frame in which a second passes: the twenty countdowns each show a new time. With `ownText` the labels are
// laid out by the game's own text engine, in rich text.
template <class Shown, bool ownText = false>
void CountdownFrames(benchmark::State& state) {
  UiScene scene(kCountdownScene);
  DrawList list;
  std::vector<Shown> ends;
  if (ownText) TextEngine::Install(nullptr);
  for (int i = 0; i < 20; ++i) {
    Label* label = scene.Find("Canvas/Offers/Content/Offer" + std::to_string(i) + "/Texts/Ends")->Get<Label>();
    if (ownText) {
      label->rich = true;
      label->SetText(Tagged::kText);
    }
    ends.emplace_back().label = label;
  }
  // Each ends between ten minutes and an hour from now, so that its text keeps its width ("59:59" to "10:00"): a
  // frame in which one grows narrower ("9:59") lays it out, as `frame/list_relayout` measures. Each shows its end
  // less the clock's time, as a countdown's binding does; one ten minutes away is taken fifty minutes further.
  std::vector<int> endsAt;
  for (int i = 0; i < 20; ++i) endsAt.push_back(601 + (2999 + 97 * i) % 3000);
  int now = 0;
  auto tick = [&] {
    ++now;
    Shown* shown = ends.data();
    int* at = endsAt.data();
    for (size_t i = 0, n = ends.size(); i < n; ++i) {
      if (at[i] - now < 600) at[i] += 3000;
      shown[i].Show(at[i] - now);
    }
    scene.rt->Frame(1.f);
    UiSystem::Get().BuildDrawList(list);
  };
  tick();
  TimeFrames(state, tick, list);
}
void Countdowns(benchmark::State& state) { CountdownFrames<WrittenCountdown<false>>(state); }
void CountdownFigures(benchmark::State& state) { CountdownFrames<Countdown<Plain>>(state); }
void OwnTextCountdowns(benchmark::State& state) { CountdownFrames<WrittenCountdown<true>, true>(state); }
void OwnTextCountdownFigures(benchmark::State& state) { CountdownFrames<Countdown<Tagged>, true>(state); }
// The same screen in a frame in which nothing changed, and in one whose draw is marked with nothing changed (as the
// labels' runs taken in place mark it): what a countdown's second costs beyond the second is the labels' figures.
template <bool marked>
void UnchangedCountdowns(benchmark::State& state) {
  UiScene scene(kCountdownScene);
  DrawList list;
  auto tick = [&] {
    if (marked) scene.rt->drawDirty = true;
    scene.rt->Frame(1.f);
    UiSystem::Get().BuildDrawList(list);
  };
  tick();
  TimeFrames(state, tick, list);
}
void StillCountdowns(benchmark::State& state) { UnchangedCountdowns<false>(state); }
void MarkedCountdowns(benchmark::State& state) { UnchangedCountdowns<true>(state); }
BENCHMARK(StillCountdowns)->Name("frame/countdowns_still")->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkedCountdowns)->Name("frame/countdowns_marked")->Unit(benchmark::kMicrosecond);
BENCHMARK(Countdowns)->Name("frame/countdowns")->Unit(benchmark::kMicrosecond);
BENCHMARK(CountdownFigures)->Name("frame/countdowns_figures")->Unit(benchmark::kMicrosecond);
BENCHMARK(OwnTextCountdowns)->Name("frame/countdowns_own_text")->Unit(benchmark::kMicrosecond);
BENCHMARK(OwnTextCountdownFigures)->Name("frame/countdowns_own_text_figures")->Unit(benchmark::kMicrosecond);

}  // namespace

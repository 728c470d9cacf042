// A frame of a tutorial step: the dark overlay over a scrolling list, its cut-out following a row as the list
// moves, the blocker over everything, and the guide writing her text. Input, updates, layout and the draw list,
// without rasterising; "allocs" counts the allocations a frame makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/allocations.h"
#include "engine/content/library.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/tutorial/tutorial_text.h"
#include "tests/engine/ui/fake_text.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// Each row takes 128 units (120 high and a gap of 8), so the 200 rows are far taller than the 2160
// viewport and the list can scroll. Each row's tag carries its index, and the cut-out's target
// names one of them, Row8. Dark and Blocker take their holes from the same Holes object, on a
// canvas of order 10 apart from the list's.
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
              tags: ["Row{=index}"]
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
- name: Layer
  canvas: {order: 10}
  anchor: fill
  children:
    - name: Dark
      anchor: fill
      CutoutOverlay: {color: "#000000bf", holes: "@Layer/Holes"}
    - name: Holes
      anchor: fill
      children:
        - name: Cut
          image: {color: "#ffc53d", radius: 24, border: 6}
          UITrackingTutorialElement: {TargetObject: {id: Row8}, FeatheringPadding: 12}
    - name: Blocker
      anchor: fill
      CutoutOverlay: {raycast: true, color: "#00000000", holes: "@Layer/Holes"}
    - name: Guide
      anchor: bottom
      height: 560
      children:
        - {name: Girl, anchor: bottom-left, size: [380, 520], image: {color: "#2f7fe0"}}
        - name: Bubble
          anchor: fill
          inset: [0, 32, 24, 380]
          image: {color: "#151c33", radius: 28}
          children:
            - name: Text
              anchor: fill
              inset: 32
              label: {text: "These teams want a practice match. The easiest one is on top, harder ones pay more.", size: 30, rich: true}
              TutAnim_WriteText: {IgnoreTimeScale: false}
)";

// Writes the scene to a folder of its own, loads it through the content library as a file, and
// keeps the two components that every step drives. The process id in the folder's name keeps runs
// at the same time apart.
struct TutorialScene {
  TutorialScene() {
    dir = fs::temp_directory_path() / ("tolva-bench-tutorial-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before LoadAll reads the folder.
    std::ofstream(dir / "scenes/Screen.yaml") << kScene;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    lib->Populate(rt->AddScene("Screen"), "Screen");
    rt->Frame(1 / 60.f);
    Object& root = rt->FindScene("Screen")->Root();
    scroll = root.Find("Canvas/List")->Get<ScrollView>();
    writer = root.Find("Layer/Guide/Bubble/Text")->Get<TutAnim_WriteText>();
  }
  // The library goes before the runtime it populated, and the folder last, once neither is left.
  ~TutorialScene() {
    lib.reset();
    rt.reset();
    fs::remove_all(dir);
  }
  /// Scrolls 7 units further within the first rows (the cut-out's row stays on screen), writes on (again from the
  /// start once written), runs a frame and builds the draw list.
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    // From 0 the offset climbs to 595 in 85 steps; the next would be 602, past 600, so it returns
    // to 0: a cycle of 86 steps.
    scroll->SetOffset({0, y > 600 ? 0 : y});
    // Without the restart the text would stand finished and later steps would no longer measure
    // the writing.
    if (writer->IsComplete()) writer->Play();
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }

  // Declared first, so it is there before the constructor's body runs and outlives the runtime and
  // the library.
  fakes::FakeText text;
  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  // Not owned: both point into the scene's objects, which the runtime holds, so they must not be
  // used once it is reset.
  ScrollView* scroll = nullptr;
  TutAnim_WriteText* writer = nullptr;
};

void TutorialStep(benchmark::State& state) {
  TutorialScene scene;
  DrawList list;
  // Two full scroll cycles (172 steps) and 28 steps more, so the timed steps start at offset 196
  // and meet only scroll positions already visited.
  for (int i = 0; i < 200; ++i) scene.Step(list);
  // Read after the warm-up, since the counters run on from before: only the differences belong to
  // the timed steps.
  uint64_t before = bench::Allocations(), visited = UiSystem::Get().VisitedCount();
  for (auto _ : state) {
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["visited"] = benchmark::Counter(static_cast<double>(UiSystem::Get().VisitedCount() - visited),
                                                 benchmark::Counter::kAvgIterations);
  // The size of the last list built, not an average over the iterations as the two counters above
  // are.
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(TutorialStep)->Name("frame/tutorial")->Unit(benchmark::kMicrosecond);

}  // namespace

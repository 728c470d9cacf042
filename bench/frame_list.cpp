// A frame of a long scrolling list: input, updates, layout and the draw list, without rasterising.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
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

/// The list scene, loaded from a temporary content folder.
struct ListScene {
  ListScene() {
    dir = fs::temp_directory_path() / ("tolva-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/List.yaml") << kScene;
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    lib = std::make_unique<ContentLibrary>(dir.string());
    lib->LoadAll();
    UiSystem::Get().SetViewport({1080, 2160});
    lib->Populate(rt->AddScene("List"), "List");
    rt->Frame(1 / 60.f);
    scroll = rt->FindScene("List")->Root().Find("Canvas/List")->Get<ScrollView>();
  }
  ~ListScene() {
    lib.reset();
    rt.reset();
    fs::remove_all(dir);
  }
  /// Scrolls a little further (back to the top at the end), runs a frame and builds the draw list.
  void Step(DrawList& list) {
    float y = scroll->Offset().y + 7;
    scroll->SetOffset({0, y > scroll->MaxOffset().y ? 0 : y});
    rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
  }

  fakes::FakeText text;
  fs::path dir;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<ContentLibrary> lib;
  ScrollView* scroll = nullptr;
};

void ScrollingList(benchmark::State& state) {
  ListScene scene;
  DrawList list;
  for (auto _ : state) {
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(ScrollingList)->Name("frame/list")->Unit(benchmark::kMicrosecond);

// The same with the whole tree laid out again every frame, as when a row's text changes while scrolling.
void ScrollingListRelayout(benchmark::State& state) {
  ListScene scene;
  DrawList list;
  Label* title = scene.rt->FindScene("List")->Root().Find("Canvas/List/Content/Row0/Texts/Title")->Get<Label>();
  int n = 0;
  for (auto _ : state) {
    title->SetText("Player " + std::to_string(n++ % 100));
    scene.Step(list);
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(ScrollingListRelayout)->Name("frame/list_relayout")->Unit(benchmark::kMicrosecond);

}  // namespace

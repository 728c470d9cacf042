// A progress bar whose fill moves costs its commands, not the screen's: the kept draw list draws the new amount,
// and draws exactly what a list built anew draws, whatever the fill's direction, the clip or the image's life.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/new_list_check.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

// Forty rows of 100 units with a bar each, under a row of bars filled every way, in a list 1600 high; beside it a
// bar wider than the masked window that shows it.
constexpr const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      anchor: top
      height: 1600
      image: {raycast: true}
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 16}
          children:
            - name: Bars
              height: 100
              row: {gap: 16, align: center}
              children:
                - {name: Up, size: [40, 80], image: {type: filled, fill: vertical, fillAmount: 0.5, color: "#40c040"}}
                - name: Ring
                  size: [80, 80]
                  image: {type: filled, fill: radial, fillReverse: true, fillAmount: 0.5, color: "#c04040"}
            - repeat: 40
              name: "Row{=index}"
              height: 100
              row: {gap: 16, align: center}
              image: {}
              children:
                - {name: Title, layout: {grow: 1}, label: {text: "Row {=number}", size: 30}}
                - name: Bar
                  size: [300, 40]
                  image: {color: "#202020"}
                  children:
                    - {name: Fill, anchor: fill, image: {type: filled, fillAmount: 0.25, color: "#4080ff"}}
    - name: Window
      anchor: bottom
      size: [400, 100]
      mask: {}
      image: {color: "#101010"}
      children:
        - {name: Wide, size: [600, 40], image: {type: filled, fillAmount: 0.5, color: "#ffc000"}}
)";

constexpr const char* kRows = "Canvas/List/Content/";

/// Checks, command by command, that `kept` draws what a list drawn anew draws now.
void ExpectAsANewList(const DrawList& kept, const std::string& after) {
  auto near = [](Rect x, Rect y) {
    return std::abs(x.x - y.x) < 1e-3f && std::abs(x.y - y.y) < 1e-3f && x.w == y.w && x.h == y.h;
  };
  auto same = [](Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  tolva::testing::CompareWithNewList(kept, after, [&](const DrawCmd& a, const DrawCmd& b, size_t i) {
    if (a.kind == DrawCmd::Kind::Quad) {
      const QuadCmd &p = a.quad, &q = b.quad;
      EXPECT_TRUE(near(p.rect, q.rect) && same(p.color, q.color) && p.texture == q.texture) << after << ", quad " << i;
      EXPECT_TRUE(p.fill == q.fill && p.Fill() == q.Fill() && p.fillReverse == q.fillReverse)
          << after << ", quad " << i << " filled " << p.Fill() << ", anew " << q.Fill();
    }
    if (a.kind == DrawCmd::Kind::Text) EXPECT_EQ(a.text.run, b.text.run) << after << ", text " << i;
    if (a.kind == DrawCmd::Kind::PushClip) EXPECT_TRUE(near(a.clip, b.clip)) << after << ", clip " << i;
  });
}

/// The amounts the list's filled quads show, in order.
std::vector<float> Fills(const DrawList& list) {
  std::vector<float> out;
  list.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Quad && c.quad.fill != FillMethod::None) out.push_back(c.quad.Fill());
  });
  return out;
}

class FillFrameTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(kScene);
    UiSystem::Get().BuildDrawList(kept, true);
  }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  Image& Fill(const std::string& path) { return Get<Image>(kRows + path); }
  /// Scrolls by `dy` units `n` times, building the kept list each frame.
  void Steps(float dy, int n) {
    for (int i = 0; i < n; ++i) {
      list().SetOffset({0, std::clamp(list().Offset().y + dy, 0.f, list().MaxOffset().y)});
      Frame();
      UiSystem::Get().BuildDrawList(kept, true);
    }
  }
  DrawList kept;
};

TEST_F(FillFrameTest, AFillThatChangesKeepsTheList) {
  Steps(7, 2);
  // What a build that keeps everything it can looks at: the bar in the masked window is drawn anew every time.
  uint64_t visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept, true));
  uint64_t still = UiSystem::Get().VisitedCount() - visited;

  Fill("Row5/Bar/Fill").SetFillAmount(0.75f);
  Frame();
  visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept)) << "a new amount is drawn";
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 0u) << "the list is handed on as it stands";
  std::vector<float> fills = Fills(kept);
  EXPECT_EQ(std::count(fills.begin(), fills.end(), 0.75f), 1) << "the kept commands draw the new amount";
  ExpectAsANewList(kept, "a bar's fill moved");

  // A bar not drawn yet, below the view, has nothing drawn to change: its first drawing shows its amount.
  Fill("Row30/Bar/Fill").SetFillAmount(0.55f);
  Frame();
  visited = UiSystem::Get().VisitedCount();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_LE(UiSystem::Get().VisitedCount() - visited, still) << "a bar out of view redraws nothing";
  Steps(150, 14);
  fills = Fills(kept);
  EXPECT_EQ(std::count(fills.begin(), fills.end(), 0.55f), 1) << "the bar scrolled to shows its amount";
  ExpectAsANewList(kept, "a bar scrolled to after its fill moved");
}

TEST_F(FillFrameTest, APatchedFillDrawsAsANewList) {
  struct Case {
    const char* what;
    std::function<void()> change;
    float step;
  } cases[] = {
      {"a bar in view filled further", [&] { Fill("Row5/Bar/Fill").SetFillAmount(0.75f); }, 9},
      {"a vertical fill lowered", [&] { Fill("Bars/Up").SetFillAmount(0.1f); }, -40},
      {"a reversed ring turned on", [&] { Fill("Bars/Ring").SetFillAmount(0.6f); }, 11},
      {"a bar emptied", [&] { Fill("Row6/Bar/Fill").SetFillAmount(0); }, 7},
      {"an empty bar filled whole", [&] { Fill("Row6/Bar/Fill").SetFillAmount(1); }, 7},
      {"a bar the mask cuts", [&] { Get<Image>("Canvas/Window/Wide").SetFillAmount(0.3f); }, 13},
      {"a bar below the view, scrolled to", [&] { Fill("Row30/Bar/Fill").SetFillAmount(0.9f); }, 150},
      {"a bar filled twice in a frame",
       [&] {
         Fill("Row28/Bar/Fill").SetFillAmount(0.2f);
         Fill("Row28/Bar/Fill").SetFillAmount(0.4f);
       },
       -30},
      {"a bar filled while disabled",
       [&] {
         Image& fill = Fill("Row27/Bar/Fill");
         fill.SetEnabled(false);
         Frame();
         UiSystem::Get().BuildDrawList(kept);
         fill.SetFillAmount(0.65f);
         Frame();
         UiSystem::Get().BuildDrawList(kept);
         fill.SetEnabled(true);
       },
       -20},
  };
  Steps(7, 2);
  for (auto& c : cases) {
    c.change();
    Frame();
    UiSystem::Get().BuildDrawList(kept);
    ExpectAsANewList(kept, c.what);
    Steps(c.step, 10);
    ExpectAsANewList(kept, std::string(c.what) + ", then scrolled");
  }
}

TEST_F(FillFrameTest, ABarDestroyedAfterDrawingLeavesWhatWasDrawnWhole) {
  Steps(7, 2);
  Fill("Row5/Bar/Fill").SetFillAmount(0.75f);
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  // A list held past the frame, as a renderer holds the last one it drew.
  DrawList held = kept;
  std::vector<float> before = Fills(held);
  Find(std::string(kRows) + "Row5")->Destroy();
  Frame(2);
  EXPECT_EQ(Fills(held), before) << "what was drawn still reads the amount it drew";
  UiSystem::Get().BuildDrawList(kept);
  std::vector<float> after = Fills(kept);
  EXPECT_EQ(std::count(after.begin(), after.end(), 0.75f), 0) << "the destroyed bar is drawn no more";
  ExpectAsANewList(kept, "a bar destroyed");
  Steps(20, 5);
  ExpectAsANewList(kept, "a bar destroyed, then scrolled");
}

}  // namespace

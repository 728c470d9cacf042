// Rows and columns whose growing or shrinking children meet content longer than the line give the space back; a
// panel taller than its parent draws smaller to fit; a window wider than the column shows nothing beside it.
#include <gtest/gtest.h>

#include "engine/gfx/draw_list.h"
#include "engine/ui/cutout_overlay.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

// Every character of the fake text engine is half the font size wide: 20 units at size 40.
constexpr const char* kScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Row
      anchor: top-left
      size: [600, 80]
      row: {gap: 10}
      children:
        - {name: Icon, size: [100, 80]}
        - {name: Name, layout: {grow: 1}, label: {text: "", size: 40, wrap: false, ellipsis: true}}
        - {name: Score, size: [90, 80]}
    - name: Pair
      anchor: top-left
      size: [600, 80]
      pos: [0, -100]
      row: {}
      children:
        - {name: A, layout: {grow: 1}, label: {text: "", size: 40, wrap: false}}
        - {name: B, layout: {grow: 1, minWidth: 100}, label: {text: "", size: 40, wrap: false}}
    - name: Centred
      anchor: top-left
      size: [600, 80]
      pos: [0, -200]
      row: {justify: center}
      children:
        - {name: Versus, size: [60, 80]}
        - {name: Name, layout: {shrink: 1}, label: {text: "", size: 40, wrap: false, ellipsis: true}}
        - {name: Start, size: [100, 80]}
    - name: Stack
      anchor: top-right
      size: [300, 500]
      column: {gap: 20}
      children:
        - {name: Head, height: 100}
        - {name: List, height: 800, layout: {grow: 1}}
        - {name: Foot, height: 60}
    - {name: Aside, anchor: left, width: 200, pos: [-300, 0], image: {raycast: true}, button: {onClick: [{call: $Probe.Count}]}}
    - {name: Tall, anchor: center, size: [400, 3000], FitInParent: {margin: 40}, image: {raycast: true}, button: {onClick: [{call: $Probe.Count}]}}
    - {name: Short, anchor: bottom-right, size: [200, 200], FitInParent: {margin: 40}, image: {}}
    - {name: Edge, anchor: left, width: 200, image: {raycast: true}, button: {onClick: [{call: $Probe.Count}]}}
)";

class LayoutTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kScene); }
  void Show(const char* path, int characters) {
    Get<Label>(path).SetText(std::string(static_cast<size_t>(characters), 'W'));
    Frame();
  }
  Rect At(const char* path) { return Find(path)->WorldRect(); }
};

TEST_F(LayoutTest, AGrowingLabelTakesTheRestOfItsRowAndNeverPushesWhatFollows) {
  // 600 less the icon, the score and two gaps: whether the text is short, as long or far longer.
  for (int characters : {0, 10, 20, 200}) {
    Show("Canvas/Row/Name", characters);
    EXPECT_FLOAT_EQ(At("Canvas/Row/Name").w, 390) << characters << " characters";
    EXPECT_FLOAT_EQ(At("Canvas/Row/Score").Right(), At("Canvas/Row").Right()) << characters << " characters";
    EXPECT_FLOAT_EQ(At("Canvas/Row/Score").w, 90) << "a child that does not grow keeps its size";
  }
}

TEST_F(LayoutTest, OverflowIsTakenInProportionToLengthDownToEachMinimum) {
  struct Case {
    int a, b;  // characters of 20 units
    float aWidth, bWidth;
  } cases[] = {
      {30, 15, 400, 200},            // 600 + 300 in 600: the longer gives twice as much
      {50, 6, 500, 100},             // B would fall below its minimum of 100; A gives the rest
      {5, 5, 100 + 200, 100 + 200},  // short: each gets half of the spare 400 on top of its length
  };
  for (const Case& c : cases) {
    Show("Canvas/Pair/A", c.a);
    Show("Canvas/Pair/B", c.b);
    EXPECT_NEAR(At("Canvas/Pair/A").w, c.aWidth, 0.01) << c.a << " and " << c.b << " characters";
    EXPECT_NEAR(At("Canvas/Pair/B").w, c.bWidth, 0.01) << c.a << " and " << c.b << " characters";
    EXPECT_NEAR(At("Canvas/Pair/B").Right(), At("Canvas/Pair").Right(), 0.01);
  }
}

TEST_F(LayoutTest, AChildThatOnlyShrinksKeepsItsLineCentredUntilItOverflows) {
  Show("Canvas/Centred/Name", 10);
  EXPECT_FLOAT_EQ(At("Canvas/Centred/Name").w, 200);
  EXPECT_FLOAT_EQ(At("Canvas/Centred/Versus").x, At("Canvas/Centred").x + (600 - 360) / 2);
  Show("Canvas/Centred/Name", 40);
  EXPECT_FLOAT_EQ(At("Canvas/Centred/Name").w, 600 - 160);
  EXPECT_FLOAT_EQ(At("Canvas/Centred/Start").Right(), At("Canvas/Centred").Right());
}

TEST_F(LayoutTest, AColumnShrinksItsGrowingChildToKeepTheFootInside) {
  Rect stack = At("Canvas/Stack"), list = At("Canvas/Stack/List"), foot = At("Canvas/Stack/Foot");
  EXPECT_FLOAT_EQ(list.h, 500 - 100 - 60 - 2 * 20);
  EXPECT_FLOAT_EQ(foot.y, stack.y);
}

TEST_F(LayoutTest, APanelTallerThanItsParentDrawsSmallerToFitAndTakesTapsWhereItShows) {
  auto drawn = [](const std::string& path) {
    for (auto& v : UiSystem::Get().Visible())
      if (v.path == path) return v.rect;
    return Rect{};
  };
  // 3000 units in 2160 less two margins of 40, at half a pixel a unit.
  Rect tall = drawn("Canvas/Tall");
  EXPECT_NEAR(tall.h, 1080 - 2 * 20, 0.5);
  EXPECT_NEAR(tall.y, 20, 0.5);
  EXPECT_NEAR(tall.w, 200 * 2080.f / 3000, 0.5) << "both axes keep their proportion";
  Tap({185, 540});  // inside its laid-out rectangle, beside the drawn one
  EXPECT_EQ(probe().count, 0);
  Tap({270, 80});
  EXPECT_EQ(probe().count, 1);
  EXPECT_NEAR(drawn("Canvas/Short").h, 100, 0.5) << "what fits keeps its size";
}

TEST_F(LayoutTest, AWideWindowNeitherDrawsNorTapsBesideTheColumn) {
  UiSystem::Get().SetViewport({1920, 1080});
  Frame();
  auto visible = [](const std::string& path) {
    for (auto& v : UiSystem::Get().Visible())
      if (v.path == path) return true;
    return false;
  };
  Vec2 aside = Centre("Canvas/Aside");
  ASSERT_GT(aside.x, 0) << "inside the window, left of the column";
  EXPECT_FALSE(visible("Canvas/Aside"));
  Tap(aside);
  EXPECT_EQ(probe().count, 0);
  EXPECT_TRUE(visible("Canvas/Edge"));
  Tap(Centre("Canvas/Edge"));
  EXPECT_EQ(probe().count, 1);
}

TEST_F(LayoutTest, AWideWindowsColumnFillsItsHeightAndIsTallerInUnits) {
  struct Case {
    Vec2 window;
    float scale, height;  // pixels a unit, the column's height in units
  } cases[] = {
      {{360, 640}, 1 / 3.f, 1920},  // narrower than the column: it fills the width
      {{540, 1080}, 0.5f, 2160},    // the screens' own shape
      {{729, 1080}, 0.675f, 1600},  // just wider than the column at its least height: no jump
      {{1080, 1080}, 0.5f, 2160},   // square: the screens' shape again, in the middle
      {{1920, 1080}, 0.5f, 2160},   // wider still: the same column
      {{1440, 1080}, 0.5f, 2160},
  };
  for (const Case& c : cases) {
    UiSystem::Get().SetViewport(c.window);
    Frame();
    EXPECT_NEAR(UiSystem::Get().Scale(), c.scale, 0.002f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(At("Canvas").h, c.height, 3) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(At("Canvas").h * UiSystem::Get().Scale(), c.window.y, 1) << "fills the height";
  }
}

/// A graphic that fills its rectangle.
class Sheet : public Graphic {
 public:
  void Draw(DrawContext& ctx) override {
    QuadCmd q;
    q.rect = ctx.pixels;
    ctx.list.Quad(q);
  }
};
TOLVA_COMPONENT(Sheet, "sheet");

constexpr const char* kSheets = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Across, anchor: fill, inset: [0, 0, 200, 0], sheet: {}, spansWindow: {}}
    - {name: Inside, anchor: fill, inset: [0, 0, 0, 100], sheet: {}, spansWindow: {}}
)";

class SheetTest : public tolva::testing::SceneFixture {
 protected:
  /// The rectangle of each quad drawn, with how many clips stand over it.
  std::vector<std::pair<Rect, int>> Quads() {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    std::vector<std::pair<Rect, int>> quads;
    int clips = 0;
    for (auto& c : list.Commands()) {
      if (c.kind == DrawCmd::Kind::PushClip) ++clips;
      if (c.kind == DrawCmd::Kind::PopClip) --clips;
      if (c.kind == DrawCmd::Kind::Quad) quads.push_back({c.quad.rect, clips});
    }
    return quads;
  }
};

TEST_F(SheetTest, ABackdropAcrossTheColumnGoesOnAcrossTheSidesOfAWideWindow) {
  Load(kSheets);
  UiSystem::Get().SetViewport({1920, 1080});
  Frame();
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  auto [across, acrossClips] = quads[0];
  EXPECT_EQ(acrossClips, 0) << "nothing clips it to the column";
  EXPECT_FLOAT_EQ(across.x, 0);
  EXPECT_FLOAT_EQ(across.w, 1920);
  EXPECT_FLOAT_EQ(across.y, 0);
  EXPECT_NEAR(across.h, 1080 - 200 * UiSystem::Get().Scale(), 0.5) << "its height stays its own";
  auto [inside, insideClips] = quads[1];
  EXPECT_EQ(insideClips, 1) << "one short of the column's edge stays in the column";
  EXPECT_NEAR(inside.x, 960 - 540 * UiSystem::Get().Scale() + 100 * UiSystem::Get().Scale(), 0.5);

  UiSystem::Get().SetViewport({540, 1080});
  Frame();
  quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].first.w, 540) << "a window no wider than the column: the column's own rectangle";
}

// A dark layer across a wide window, with a hole over a target in the column.
constexpr const char* kCutAcross = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Target, anchor: top-left, pos: [100, -200], size: [300, 200], sheet: {}}
    - name: Holes
      anchor: fill
      children:
        - {name: Hole, anchor: top-left, pos: [100, -200], size: [300, 200]}
    - {name: Dark, anchor: fill, CutoutOverlay: {color: "#000000ff", holes: "@Canvas/Holes"}, spansWindow: {}}
)";

TEST_F(SheetTest, AHoleInALayerAcrossAWideWindowStandsOverItsTarget) {
  Load(kCutAcross);
  for (Vec2 window : {Vec2{540, 1080}, Vec2{1920, 1080}}) {
    UiSystem::Get().SetViewport(window);
    Frame();
    auto quads = Quads();
    ASSERT_GT(quads.size(), 1u);
    const Rect target = quads[0].first;
    float covered = 0;
    for (size_t i = 1; i < quads.size(); ++i) {
      const Rect& q = quads[i].first;
      const float w = std::min(q.Right(), target.Right()) - std::max(q.x, target.x);
      const float h = std::min(q.y + q.h, target.y + target.h) - std::max(q.y, target.y);
      EXPECT_FALSE(w > 0.5f && h > 0.5f) << window.x << ": the layer covers its hole's target";
      covered += q.w * q.h;
    }
    EXPECT_NEAR(covered, window.x * window.y - target.w * target.h, 4) << window.x << ": all the rest is covered";
  }
}

// A panel of 3000 units in a window of 2160 draws at 0.72 of the window's half a pixel a unit.
constexpr const char* kFittedText = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Panel
      anchor: center
      size: [600, 3000]
      FitInParent: {}
      children:
        - {name: Fits, anchor: top-center, size: [200, 40], label: {text: "WWWWWWWWWW", size: 40, wrap: false, ellipsis: true}}
        - {name: Long, anchor: bottom-center, size: [200, 40], label: {text: "WWWWWWWWWWWW", size: 40, wrap: false, ellipsis: true}}
)";

class FittedTextTest : public tolva::testing::SceneFixture {
 protected:
  /// The texts drawn this frame.
  std::vector<std::string> Drawn() {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    std::vector<std::string> texts;
    for (auto& c : list.Commands())
      if (c.kind == DrawCmd::Kind::Text) texts.push_back(c.text.run->text);
    return texts;
  }
};

TEST_F(FittedTextTest, ALineThatFitsItsBoxInTheWindowIsNotCutWhenThePanelDrawsSmaller) {
  text.wholePixels = true;
  Load(kFittedText);
  // Ten glyphs of 10 pixels fill the 100 pixels of the box at the window's scale; drawn at 0.72, ten glyphs of 8
  // pixels are wider than its 72.
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"WWWWWWWWWW", "WWWWWWWW\u2026"}))
      << "the first line fitted where it was laid out; the second did not";
}

}  // namespace

// The tutorial's pieces as content writes them over a real layout: a cut-out that follows a list's row, the
// blocker that lets taps through it only, scrolling to a row and freezing the list, and the guide's entrance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/canvas.h"
#include "engine/ui/cutout_overlay.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_offset.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/tutorial/tutorial_actions.h"
#include "features/tutorial/tutorial_scroll.h"
#include "features/tutorial/tutorial_text.h"
#include "features/tutorial/tutorial_tracking.h"
#include "model/model_vars.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::SceneFixture;

namespace {

// A list of twenty rows of 200 units in a 1000-unit view (3000 to scroll), the tutorial's layer over it with a
// cut-out on the third row, and the guide with her bubble.
class TutorialUiTest : public SceneFixture {
 protected:
  /// The opacities of the characters of the text command that draws `label`'s text, as a list built now holds it.
  static std::vector<float> DrawnAlphas(const Label& label) {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    for (const DrawCmd& c : list.Commands())
      if (c.kind == DrawCmd::Kind::Text && c.text.run && c.text.run->text == label.text) return c.text.run->charAlpha;
    ADD_FAILURE() << "no command draws " << label.text;
    return {};
  }
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      size: [1000, 1000]
      image: {raycast: true}
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true}
          children:
            - repeat: 20
              name: "Row{=number}"
              tags: ["Row{=number}"]
              height: 200
              image: {raycast: true}
- name: Layer
  canvas: {order: 10}
  anchor: fill
  children:
    - name: Blocker
      anchor: fill
      CutoutOverlay: {raycast: true, holes: "@Layer/Holes"}
    - name: Holes
      anchor: fill
      children:
        - name: Cut
          UITrackingTutorialElement: {TargetObject: {id: Row3}, FeatheringPadding: 8}
    - name: Scroll
      active: false
      ScrollToPosition:
        _scrollRect: {id: List}
        _targetElement: {id: Row10}
        alignment: Top
        duration: 1
        OnScrollComplete: [{call: $Probe.Count}]
    - name: ByChild
      active: false
      ScrollToPositionDynamic: {_scrollRect: {id: List}, _parentTarget: {id: Canvas/List/Content}, _index: 11,
                                alignment: Top, duration: 0.5}
    - name: ByPath
      active: false
      ScrollToPositionDynamic: {_scrollRect: {id: List}, _parentTarget: {id: Canvas/List}, selectionMode: Path,
                                _pathIndices: "1, 11", alignment: Top, duration: 0.5}
    - name: Freeze
      active: false
      DisableScroll: {_scrollToDisable: {id: List}}
    - name: Guide
      anchor: fill
      TutAnim_SlideInGirl: {TutorialGirl: "@Layer/Guide/Girl", SpeechBubble: "@Layer/Guide/Bubble",
                            TextAnimation: "@Layer/Guide/Bubble/Text", IgnoreTimeScale: false}
      children:
        - {name: Girl, size: [300, 600]}
        - name: Bubble
          size: [600, 300]
          CanvasGroup: {}
          children:
            - name: Text
              anchor: fill
              label: {text: "Tap the glowing button to start", rich: true}
              TutAnim_WriteText: {IgnoreTimeScale: false}
)");
    Find("Canvas/List")->tags.push_back("List");
  }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  Rect RectOf(const char* path) { return Find(path)->WorldRect(); }
};

TEST_F(TutorialUiTest, ACutOutFramesItsTargetAndFollowsItAsTheListScrolls) {
  Frame(2);
  const Rect row = RectOf("Canvas/List/Content/Row3");
  const Rect cut = RectOf("Layer/Holes/Cut");
  EXPECT_FLOAT_EQ(cut.x, row.x - 8);
  EXPECT_FLOAT_EQ(cut.y, row.y - 8);
  EXPECT_FLOAT_EQ(cut.w, row.w + 16);
  EXPECT_FLOAT_EQ(cut.h, row.h + 16);
  list().SetOffset({0, 150});
  Frame(2);
  EXPECT_FLOAT_EQ(RectOf("Layer/Holes/Cut").Top(), RectOf("Canvas/List/Content/Row3").Top() + 8);
  EXPECT_FLOAT_EQ(RectOf("Layer/Holes/Cut").Top(), row.Top() + 158);
}

TEST_F(TutorialUiTest, ACutOutFollowingAScrolledRowMovesWholeAndStaysThereThroughALayout) {
  Frame(2);
  // The row only moves: the cut-out's rectangle moves with it, and nothing is marked changed, so the screen
  // around it keeps what it drew.
  const uint64_t changes = Object::Changes();
  list().SetOffset({0, 150});
  Frame(2);
  EXPECT_EQ(Object::Changes(), changes);
  const Rect row = RectOf("Canvas/List/Content/Row3");
  auto expectOverRow = [&](const char* after) {
    const Rect now = RectOf("Canvas/List/Content/Row3"), cut = RectOf("Layer/Holes/Cut");
    EXPECT_TRUE(cut.x == now.x - 8 && cut.y == now.y - 8 && cut.w == now.w + 16 && cut.h == now.h + 16) << after;
  };
  expectOverRow("scrolled");
  // A whole layout puts it where it was moved to; a tap there reaches the row.
  rt->layoutDirty = true;
  UiSystem::Get().LayoutNow();
  expectOverRow("a whole layout");
  EXPECT_EQ(UiSystem::Get().HitTest(Centre("Canvas/List/Content/Row3")), Find("Canvas/List/Content/Row3"));
  // A row of another size lays the cut-out out anew over it.
  Find("Canvas/List/Content/Row3")->EditTransform().sizeDelta.y = 260;
  Frame(2);
  EXPECT_EQ(RectOf("Canvas/List/Content/Row3").h, 260);
  expectOverRow("the row grown");
  EXPECT_EQ(RectOf("Canvas/List/Content/Row3").Top(), row.Top());
}

TEST_F(TutorialUiTest, TheBlockerTakesEveryTapButThoseInACutOut) {
  Frame(2);
  EXPECT_EQ(UiSystem::Get().HitTest(Centre("Canvas/List/Content/Row3")), Find("Canvas/List/Content/Row3"));
  EXPECT_EQ(UiSystem::Get().HitTest(Centre("Canvas/List/Content/Row2")), Find("Layer/Blocker"));
}

TEST_F(TutorialUiTest, ScrollingBringsTheElementToItsPlaceAndAStepGoneJumpsThere) {
  Frame();
  struct Case {
    const char* row;
    Alignment alignment;
    float expected;
  } cases[] = {{"Canvas/List/Content/Row1", Alignment::Top, 0},
               {"Canvas/List/Content/Row20", Alignment::Bottom, 3000},
               {"Canvas/List/Content/Row10", Alignment::Center, 1800 - 500 + 100},
               {"Canvas/List/Content/Row2", Alignment::Center, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GetIdealPosition(list(), Find(c.row), c.alignment), c.expected) << c.row;
  Find("Layer/Scroll")->SetActive(true);
  Frame(30);
  EXPECT_GT(list().Offset().y, 0);
  EXPECT_LT(list().Offset().y, 1800);
  Find("Layer/Scroll")->SetActive(false);
  EXPECT_FLOAT_EQ(list().Offset().y, 1800);
  EXPECT_EQ(probe().count, 0);
  Find("Layer/Scroll")->SetActive(true);
  Frame(90);
  EXPECT_EQ(probe().count, 1);
}

TEST_F(TutorialUiTest, AnElementFoundByPositionIsScrolledToByChildOrByPath) {
  for (const char* mover : {"Layer/ByChild", "Layer/ByPath"}) {
    list().SetOffset({0, 0});
    Find(mover)->SetActive(true);
    Frame(60);
    EXPECT_FLOAT_EQ(list().Offset().y, 2000) << mover;
    Find(mover)->SetActive(false);
  }
}

TEST_F(TutorialUiTest, AFrozenListGetsItsFormerStateBack) {
  Find("Layer/Freeze")->SetActive(true);
  EXPECT_FALSE(list().Enabled());
  Find("Layer/Freeze")->SetActive(false);
  EXPECT_TRUE(list().Enabled());
  list().SetEnabled(false);
  Find("Layer/Freeze")->SetActive(true);
  Find("Layer/Freeze")->SetActive(false);
  EXPECT_FALSE(list().Enabled());
}

TEST_F(TutorialUiTest, TheGuideSlidesInWritesHerTextAndATapShowsItAll) {
  auto& guide = Get<TutAnim_SlideInGirl>("Layer/Guide");
  auto& text = Get<TutAnim_WriteText>("Layer/Guide/Bubble/Text");
  auto& label = Get<Label>("Layer/Guide/Bubble/Text");
  const float place = Find("Layer/Guide/Girl")->transform().position.x;
  guide.Play();
  Frame(10);
  EXPECT_GT(Find("Layer/Guide/Girl")->transform().position.x, place);
  EXPECT_FALSE(guide.IsComplete());
  guide.SkipToEnd();
  EXPECT_FLOAT_EQ(Find("Layer/Guide/Girl")->transform().position.x, place);
  EXPECT_TRUE(Find("Layer/Guide/Bubble")->ActiveSelf());
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Layer/Guide/Bubble").alpha, 1);
  EXPECT_EQ(label.text, "Tap the glowing button to start");
  EXPECT_TRUE(guide.IsComplete());
  // Written out on its own: 31 characters at 15 a second end at step 36, after 2.4 s. The text is laid out whole
  // once; each step shows more of it by the opacities of its laid-out characters, and lays nothing out.
  text.Play();
  Frame(60);
  EXPECT_FALSE(text.IsComplete());
  EXPECT_EQ(label.text, "Tap the glowing button to start");
  const uint64_t changes = Object::Changes();
  const int step = text.StepShown();
  Frame(8);
  EXPECT_GT(text.StepShown(), step);
  EXPECT_EQ(Object::Changes(), changes) << "a step marks no change";
  std::vector<float> alphas = DrawnAlphas(label);
  ASSERT_EQ(alphas.size(), 31u);
  // Each as the markup's alpha tag shows it: its run's colour, which carries the tag's opacity, tints it twice.
  for (int i = 0; i < 31; ++i) {
    const float tag = static_cast<float>(WriteOutAlpha(i, text.StepShown(), 5)) / 255.f;
    EXPECT_FLOAT_EQ(alphas[i], tag * tag) << "character " << i;
  }
  Frame(90);
  EXPECT_TRUE(text.IsComplete());
  EXPECT_EQ(text.StepShown(), 36);
  EXPECT_TRUE(DrawnAlphas(label).empty()) << "written out, the text is opaque";
}

// The blocker's cover around a cut-out that follows a scrolled row, as a list built again in place step by step
// holds it: it leaves the hole alone uncovered wherever the row goes, covers all while the row is out of view, and
// stands as a list drawn from nothing draws it.
TEST_F(TutorialUiTest, TheCoverAroundACutOutFollowsItAsTheListScrolls) {
  const Color shade{0.1f, 0.2f, 0.3f, 0.5f};
  Get<CutoutOverlay>("Layer/Blocker").SetColor(shade);
  Frame(2);
  auto covered = [&](const DrawList& list, Vec2 at) {
    for (const DrawCmd& c : list.Placed())
      if (c.kind == DrawCmd::Kind::Quad && c.quad.color == shade && c.quad.rect.Contains(at)) return true;
    return false;
  };
  DrawList kept;
  for (float offset : {0.f, 7.f, 150.f, 420.f, 1500.f, 3000.f, 300.f, 0.f}) {
    SCOPED_TRACE(offset);
    list().SetOffset({0, offset});
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    const Rect cut = Find("Layer/Holes/Cut")->WorldRect();
    const Vec2 a = UiSystem::Get().ToPixels({cut.x, cut.Top()}), b = UiSystem::Get().ToPixels({cut.Right(), cut.y});
    const Vec2 window = UiSystem::Get().Viewport();
    for (Vec2 corner : {Vec2{1, 1}, Vec2{window.x - 1, 1}, Vec2{1, window.y - 1}, Vec2{window.x - 1, window.y - 1}})
      if (!Rect{a.x, a.y, b.x - a.x, b.y - a.y}.Contains(corner)) EXPECT_TRUE(covered(kept, corner));
    const Vec2 centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (a.x < window.x && b.x > 0 && a.y < window.y && b.y > 0) {
      EXPECT_FALSE(covered(kept, centre));
      EXPECT_FALSE(covered(kept, {a.x + 1, a.y + 1}));
      EXPECT_FALSE(covered(kept, {b.x - 1, b.y - 1}));
      for (Vec2 beside :
           {Vec2{a.x - 1, centre.y}, Vec2{b.x + 1, centre.y}, Vec2{centre.x, a.y - 1}, Vec2{centre.x, b.y + 1}})
        if (beside.x > 0 && beside.x < window.x && beside.y > 0 && beside.y < window.y)
          EXPECT_TRUE(covered(kept, beside));
    } else {
      EXPECT_TRUE(covered(kept, {window.x / 2, window.y / 2}));
    }
  }
  // The kept list draws what one drawn from nothing draws.
  auto cover = [&](const DrawList& list) {
    std::vector<Rect> rects;
    for (const DrawCmd& c : list.Placed())
      if (c.kind == DrawCmd::Kind::Quad && c.quad.color == shade) rects.push_back(c.quad.rect);
    return rects;
  };
  DrawList fresh;
  UiSystem::Get().BuildDrawList(fresh, true);
  const std::vector<Rect> want = cover(fresh), got = cover(kept);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << i;
    EXPECT_FLOAT_EQ(got[i].w, want[i].w) << i;
    EXPECT_FLOAT_EQ(got[i].h, want[i].h) << i;
  }
}

// A dark overlay that counts its drawings anew.
/// Checks that `kept`, built again in place, draws what a list built anew draws: the same commands, each quad where
/// the new list has it to within rounding, or to the last bit where `exact` says so.
void ExpectDrawsAsFresh(const DrawList& kept, const std::function<bool(const DrawCmd&)>& exact = {}) {
  DrawList fresh;
  UiSystem::Get().BuildDrawList(fresh, true);
  const std::vector<DrawCmd> got = kept.Placed(), want = fresh.Placed();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    if (exact && exact(want[i])) {
      EXPECT_TRUE(got[i].quad.rect == want[i].quad.rect) << i;
    } else {
      EXPECT_NEAR(got[i].quad.rect.x, want[i].quad.rect.x, 1e-3f) << i;
      EXPECT_NEAR(got[i].quad.rect.y, want[i].quad.rect.y, 1e-3f) << i;
    }
  }
}

class CountedOverlay : public CutoutOverlay {
 public:
  void Draw(DrawContext& ctx) override {
    ++draws;
    CutoutOverlay::Draw(ctx);
  }
  int draws = 0;
};

/// The dark cover over the whole `layer`, about its holes, in a window whose scale leaves edges between pixels.
CountedOverlay& DarkCover(Object& layer) {
  UiSystem::Get().SetViewport({360, 640});
  Object& dark = layer.AddChild("Dark", 0);
  dark.EditTransform().anchorMin = {0, 0};
  dark.EditTransform().anchorMax = {1, 1};
  CountedOverlay& overlay = dark.Add<CountedOverlay>();
  overlay.color = {0, 0, 0, 0.75f};
  overlay.holes = Handle<Object>(layer.Find("Holes"));
  dark.MarkLayoutDirty();
  return overlay;
}

// The dark overlay's cover around a cut-out that follows a scrolled row, in a window whose scale leaves the edges
// between pixels: a list built again in place keeps the overlay's commands and writes into them the rectangles a
// list drawn from nothing holds, to the last bit, for the renderer rounds each rectangle's edges from its own
// figures. Its rectangles read where the cut-out lies, so it is not drawn anew, even where its cover takes another
// number of rectangles (the row leaving the view).
TEST_F(TutorialUiTest, TheDarkCoverIsKeptAndWrittenInPlaceExactlyAsTheCutOutMoves) {
  CountedOverlay& overlay = DarkCover(*Find("Layer"));
  Frame(2);
  auto cover = [&](const DrawList& list) {
    std::vector<Rect> rects;
    for (const DrawCmd& c : list.Placed())
      if (c.kind == DrawCmd::Kind::Quad && c.quad.color == overlay.color) rects.push_back(c.quad.rect);
    return rects;
  };
  DrawList kept;
  UiSystem::Get().BuildDrawList(kept, true);
  size_t before = cover(kept).size();
  for (float offset : {7.f, 7.5f, 151.f, 420.f, 1500.f, 3000.f, 301.f, 0.25f}) {
    SCOPED_TRACE(offset);
    const int draws = overlay.draws;
    list().SetOffset({0, offset});
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    const int drawn = overlay.draws - draws;
    const std::vector<Rect> got = cover(kept);
    DrawList fresh;
    UiSystem::Get().BuildDrawList(fresh, true);
    const std::vector<Rect> want = cover(fresh);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << i;
    EXPECT_EQ(drawn, 0) << want.size() << " rectangles after " << before;
    before = want.size();
    // The kept list goes on from one built as the fresh one was.
    UiSystem::Get().BuildDrawList(kept, true);
  }
  // The cut-out moved alone, as a shift moves it: the step that draws only what a shift moved still looks at the
  // cover that follows it.
  ShiftSubtree(*Find("Layer/Holes/Cut"), {0, -23});
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  DrawList fresh;
  UiSystem::Get().BuildDrawList(fresh, true);
  const std::vector<Rect> got = cover(kept), want = cover(fresh);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << "after the cut-out's own shift, " << i;
}

// A scroll step with the dark cover over the list and a framed cut-out following a row: the cut-out's frame and the
// cover read where it lies, so the cut-out moves by a translation alone and the build draws the scrolled content
// alone, looking at nothing of the layer; with the cut-out over something that does not scroll, likewise. With a
// second hole the cover is worked out about both and reads neither: the cut-out is then shifted, and the build
// draws it and the cover that follows it besides. The list it keeps so draws what one drawn from nothing draws,
// the cover and the frame to the last bit.
TEST_F(TutorialUiTest, AScrollStepDrawsTheContentAloneWhereTheCutOutAndItsCoverReadWhereItLies) {
  CountedOverlay& overlay = DarkCover(*Find("Layer"));
  Object& cut = *Find("Layer/Holes/Cut");
  Image& frame = cut.Add<Image>();
  frame.color = {1, 0.8f, 0.2f, 1};
  frame.border = 3;
  cut.MarkLayoutDirty();
  Frame(2);
  DrawList kept;
  auto steps = [&](int n, uint64_t most, int draws) {
    const int before = overlay.draws;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      list().SetOffset({0, list().Offset().y + 5});
      Frame();
      const uint64_t visited = UiSystem::Get().VisitedCount();
      UiSystem::Get().BuildDrawList(kept, true);
      // A row of the list may enter at a step: one more.
      EXPECT_LE(UiSystem::Get().VisitedCount() - visited, most + 1);
    }
    EXPECT_EQ(overlay.draws - before, draws);
    ExpectDrawsAsFresh(kept, [&](const DrawCmd& c) {
      return c.kind == DrawCmd::Kind::Quad && (c.quad.color == overlay.color || c.quad.color == frame.color);
    });
    UiSystem::Get().BuildDrawList(kept, true);
  };
  UiSystem::Get().BuildDrawList(kept, true);
  steps(30, 1, 0);
  Get<UITrackingTutorialElement>("Layer/Holes/Cut").SetTarget(Find("Canvas/List"));
  Frame(2);
  UiSystem::Get().BuildDrawList(kept, true);
  steps(30, 1, 0);
  Get<UITrackingTutorialElement>("Layer/Holes/Cut").SetTarget(Find("Canvas/List/Content/Row3"));
  Object& second = Find("Layer/Holes")->AddChild("Second");
  second.EditTransform().sizeDelta = {100, 100};
  Frame(2);
  UiSystem::Get().BuildDrawList(kept, true);
  // The cut-out and the cover are looked at besides the content, and what lies on the way to them.
  steps(30, 4, 0);
}

// Steps that shift in both canvases, one after another, go straight to the objects the last one drew alone only
// while every shift since reached one of them: the guide's picture shifted in such a step, or in one after a step of
// the list's canvas alone that as many shifts reached since (the list's own), is drawn where it went, with the dark
// cover over the list and without it (no cover: a step of one canvas takes its own way). The kept list draws what
// one drawn from nothing draws.
TEST_F(TutorialUiTest, StepsInBothCanvasesDrawEveryShiftWhileGoingStraightToWhatTheyDrawAlone) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "the dark cover" : "no cover");
    // The blocker clear, as the game's is: it draws nothing and follows nothing.
    Get<CutoutOverlay>("Layer/Blocker").SetColor({0, 0, 0, 0});
    if (dark) DarkCover(*Find("Layer"));
    Object& girl = *Find("Layer/Guide/Girl");
    if (!girl.Get<Image>()) girl.Add<Image>().color = {0.2f, 0.5f, 0.9f, 1};
    girl.MarkLayoutDirty();
    Frame(2);
    DrawList kept;
    UiSystem::Get().BuildDrawList(kept, true);
    auto build = [&] { UiSystem::Get().BuildDrawList(kept, true); };
    auto scroll = [&](int n) {
      for (int i = 0; i < n; ++i) {
        list().SetOffset({0, list().Offset().y + 5});
        Frame();
        build();
      }
    };
    auto expectAsFresh = [&](const char* after) {
      SCOPED_TRACE(after);
      ExpectDrawsAsFresh(kept);
      build();
    };
    scroll(3);
    ShiftSubtree(*Find("Canvas/List/Content"), {0, 4});
    build();
    ShiftSubtree(*Find("Canvas/List/Content"), {0, -6});
    ShiftSubtree(girl, {0, 11});
    build();
    expectAsFresh("the guide's picture shifted after a step of the list alone");
    scroll(3);
    ShiftSubtree(*Find("Layer/Holes/Cut"), {0, -6});
    build();
    scroll(2);
    ShiftSubtree(girl, {0, 9});
    scroll(3);
    expectAsFresh("the cut-out shifted alone, the guide's picture in a step");
  }
}

// Played through: the bubble hides the text for the write-out, which then writes out the text itself, not the
// hidden form of it.
TEST_F(TutorialUiTest, AWriteOutAfterTheSlideWritesTheGuidesOwnText) {
  auto& guide = Get<TutAnim_SlideInGirl>("Layer/Guide");
  auto& label = Get<Label>("Layer/Guide/Bubble/Text");
  guide.Play();
  Frame(60 * 5);
  ASSERT_TRUE(guide.IsComplete());
  EXPECT_EQ(label.text, "Tap the glowing button to start");
}

}  // namespace

// In a window wider than the column the dark layer goes on across the sides, and its holes stay where the cut-outs
// are drawn: the hole is cut at the cut-out's own pixels, not shifted by the width of the side beside the column.
class WideCutoutTest : public SceneFixture {};

TEST_F(WideCutoutTest, AHoleOfALayerAcrossAWideWindowStaysUnderItsCutOut) {
  Load(R"(
- name: Layer
  canvas: {}
  anchor: fill
  children:
    - name: Dark
      anchor: fill
      spansWindow: {}
      CutoutOverlay: {color: "#102030", holes: "@Layer/Holes"}
    - name: Holes
      anchor: fill
      children:
        - {name: Cut, anchor: center, size: [200, 100]}
)");
  for (Vec2 window : {Vec2{540, 1080}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(window.x);
    UiSystem::Get().SetViewport(window);
    Frame(2);
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    const Vec2 hole = Centre("Layer/Holes/Cut");
    bool holeCovered = false, besideCovered = false, sideCovered = false;
    for (auto& c : list.Commands()) {
      if (c.kind != DrawCmd::Kind::Quad) continue;
      holeCovered = holeCovered || c.quad.rect.Contains(hole);
      besideCovered = besideCovered || c.quad.rect.Contains({hole.x - 150 * UiSystem::Get().Scale(), hole.y});
      sideCovered = sideCovered || c.quad.rect.Contains({2, hole.y});
    }
    EXPECT_FALSE(holeCovered);
    EXPECT_TRUE(besideCovered);
    EXPECT_TRUE(sideCovered);
  }
}

namespace {

// The pieces that take their target from a value: a list that scrolls to the row its text names, a cut-out and a
// press that follow a rectangle reference, and the role icon of the lineup slot a reserve would take.
class TutorialTargetTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      size: [1000, 1000]
      scroll: {content: "@Canvas/List/Content"}
      ScrollToSceneViewVariable: {alignment: Top, duration: 0.5}
      children:
        - name: Content
          anchor: top
          column: {fit: true}
          children:
            - repeat: 10
              name: "Room{=number}"
              height: 400
              StringSceneVariable: {_initialValue: "ROOM{=number}"}
              children:
                - {name: Press, size: [100, 100], button: {}, onClick: [{call: $Probe.Count}]}
    - name: Pointed
      RectTransformSceneVariable: {}
    - name: Press
      ButtonOnClickFromRectTransform: {_buttonRectTransform: "@Canvas/Pointed"}
    - name: Lineup
      children:
        - {name: Slot1, PlayerSceneVariable: {}, children: [{name: Icon, size: [50, 50]}]}
        - {name: Slot2, PlayerSceneVariable: {}, children: [{name: Icon, size: [50, 50]}]}
        - {name: Reserve, PlayerSceneVariable: {}}
    - name: RoleIcon
      ActivePlayerRoleSlotFromRole:
        _reservePlayerReference: {id: Canvas/Lineup/Reserve}
        _activePlayersReferences: [{id: Canvas/Lineup/Slot1}, {id: Canvas/Lineup/Slot2}]
        _activePlayerRoleIconsReferences: [{id: Canvas/Lineup/Slot1/Icon}, {id: Canvas/Lineup/Slot2/Icon}]
- name: Layer
  canvas: {order: 10}
  anchor: fill
  children:
    - name: Cut
      UITrackingTutorialElementDB: {Target: "@Canvas/Pointed", FeatheringPadding: 4}
    - name: Dynamic
      UITrackingTutorialDynamic: {}
      UITrackingTutorialDynamicTargetFromRectTransform: {_rectTransformRef: "@Canvas/Pointed", _uiDynamic: "@Layer/Dynamic"}
)");
  }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  void Point(const char* path) { Get<RectTransformSceneVariable>("Canvas/Pointed").Set(Handle<Object>(Find(path))); }
  static model::Ptr<model::Player> Player(int id, const char* current, const char* proficient) {
    auto p = std::make_shared<model::Player>();
    p->playerId = id;
    if (current) p->currentRole = std::string(current);
    p->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>();
    p->proficiencies->push_back(std::make_shared<model::PlayerProficiency>(
        model::PlayerProficiency{.type = std::string("ROLE"), .specifier = std::string(proficient)}));
    return p;
  }
};

TEST_F(TutorialTargetTest, TheListScrollsToTheRowItsTextNamesAndKeepsItForANameItLacks) {
  Frame();
  auto& scroll = Get<ScrollToSceneViewVariable>("Canvas/List");
  scroll.Scroll("ROOM4");
  EXPECT_FALSE(scroll.IsComplete);
  Frame(40);
  EXPECT_TRUE(scroll.IsComplete);
  EXPECT_FLOAT_EQ(list().Offset().y, 1200);
  // The last rows cannot come to the top: the list stops at its end.
  scroll.Scroll("ROOM10");
  Frame(40);
  const float end = list().Offset().y;
  EXPECT_GT(end, 1200);
  EXPECT_FLOAT_EQ(end, list().MaxOffset().y);
  list().SetOffset({0, 0});
  scroll.Scroll("GYM");  // no such row: the row found last
  Frame(40);
  EXPECT_FLOAT_EQ(list().Offset().y, end);
  list().SetOffset({0, 0});
  Find("Canvas/List/Content/Room2")->SetActive(false);
  scroll.Scroll("ROOM2");  // on show no more: the same
  Frame(40);
  EXPECT_FLOAT_EQ(list().Offset().y, list().MaxOffset().y);
}

TEST_F(TutorialTargetTest, ACutOutAndAPressFollowTheRectangleTheReferenceHolds) {
  Frame(2);
  Get<ButtonOnClickFromRectTransform>("Canvas/Press").ClickButton();  // nothing held: nothing pressed
  EXPECT_EQ(probe().count, 0);
  Point("Canvas/List/Content/Room1");
  Frame(2);
  const Rect room = Find("Canvas/List/Content/Room1")->WorldRect(), cut = Find("Layer/Cut")->WorldRect();
  EXPECT_FLOAT_EQ(cut.x, room.x - 4);
  EXPECT_FLOAT_EQ(cut.w, room.w + 8);
  EXPECT_FLOAT_EQ(cut.h, room.h + 8);
  EXPECT_EQ(Get<UITrackingTutorialDynamic>("Layer/Dynamic").targetRect.get(), Find("Canvas/List/Content/Room1"));
  // The room has no button of its own: the first below it is pressed.
  Get<ButtonOnClickFromRectTransform>("Canvas/Press").ClickButton();
  EXPECT_EQ(probe().count, 1);
  Point("Canvas/List/Content/Room2");
  Frame(2);
  EXPECT_FLOAT_EQ(Find("Layer/Cut")->WorldRect().Top(), Find("Canvas/List/Content/Room2")->WorldRect().Top() + 4);
  EXPECT_EQ(Get<UITrackingTutorialDynamic>("Layer/Dynamic").targetRect.get(), Find("Canvas/List/Content/Room2"));
}

TEST_F(TutorialTargetTest, TheRoleIconIsTheSlotsWhosePlayerPlaysTheReservesRole) {
  auto& icon = Get<ActivePlayerRoleSlotFromRole>("Canvas/RoleIcon");
  auto set = [&](const char* slot, model::Ptr<model::Player> p) {
    Get<PlayerSceneVariable>(std::string("Canvas/Lineup/") + slot).Set(std::move(p));
  };
  EXPECT_FALSE(icon.Compute()) << "no reserve";
  set("Slot1", Player(1, "TOP", "TOP"));
  set("Slot2", Player(2, "MID", "MID"));
  set("Reserve", Player(3, nullptr, "MID"));
  EXPECT_EQ(icon.Compute().get(), Find("Canvas/Lineup/Slot2/Icon"));
  set("Reserve", Player(3, nullptr, "SUP"));
  EXPECT_FALSE(icon.Compute()) << "no slot plays the role";
  // Found again by the player's id: the same player in both slots gives the first slot's icon.
  set("Slot1", Player(2, "MID", "MID"));
  set("Reserve", Player(3, nullptr, "MID"));
  EXPECT_EQ(icon.Compute().get(), Find("Canvas/Lineup/Slot1/Icon"));
}

}  // namespace

// The tutorial's camera pieces: the picture of a camera made at the main camera's pixel size, and a camera given
// the window's scale on its first frame only.
class TutorialCameraTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Cameras
  children:
    - {name: Main, camera: {size: 100}}
    - {name: Render, camera: {size: 100}}
    - {name: Tutorial, pos: [5, 7, 9], camera: {size: 3}}
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: View, size: [200, 200], worldView: {}}
- name: Scaler
  pos: [40, 60, 0]
- name: Sizer
  ScreenSizeRenderTexture:
    mainCameraReference: {id: Cameras/Main}
    renderCamera: "@Cameras/Render"
    targetImage: "@Canvas/View"
- name: Fit
  TutorialCameraScaler: {tutorialCamera: "@Cameras/Tutorial", mainCanvasScaler: "@Scaler"}
)");
  }
};

TEST_F(TutorialCameraTest, ThePictureIsMadeAtTheMainCamerasPixelSizeAtStartAndWhenAsked) {
  auto& sizer = Get<ScreenSizeRenderTexture>("Sizer");
  auto* render = Find("Cameras/Render")->Get<Camera>();
  EXPECT_EQ(sizer.mainCamera.get(), Find("Cameras/Main")->Get<Camera>());
  EXPECT_EQ(Get<WorldView>("Canvas/View").camera.get(), render);
  EXPECT_FLOAT_EQ(sizer.renderTexture.w, 540);
  EXPECT_FLOAT_EQ(sizer.renderTexture.h, 1080);
  EXPECT_FLOAT_EQ(render->Target().h, 1080);
  UiSystem::Get().SetViewport({1920, 1080});
  sizer.ResizeRenderTexture();
  EXPECT_FLOAT_EQ(sizer.renderTexture.w, 1920);
  EXPECT_FLOAT_EQ(render->Target().w, 1920);
  // Without a main camera nothing is made anew.
  sizer.mainCamera.reset();
  UiSystem::Get().SetViewport({540, 1080});
  sizer.ResizeRenderTexture();
  EXPECT_FLOAT_EQ(sizer.renderTexture.w, 1920);
}

TEST_F(TutorialCameraTest, TheCameraTakesTheWindowsScaleAndTheCanvassPlaceOnItsFirstFrameOnly) {
  Frame(2);
  auto* camera = Find("Cameras/Tutorial")->Get<Camera>();
  EXPECT_FLOAT_EQ(camera->size, 540);
  const Vec3 at = Find("Cameras/Tutorial")->transform().position;
  EXPECT_FLOAT_EQ(at.x, 40);
  EXPECT_FLOAT_EQ(at.y, 7);  // its own height kept
  EXPECT_FLOAT_EQ(at.z, 60);
  EXPECT_TRUE(Get<TutorialCameraScaler>("Fit").init);
  Find("Scaler")->EditTransform().position = {1, 2, 3};
  UiSystem::Get().SetViewport({1080, 1920});
  Frame(2);
  EXPECT_FLOAT_EQ(camera->size, 540);
  EXPECT_FLOAT_EQ(Find("Cameras/Tutorial")->transform().position.x, 40);
}

namespace {

// A text written out by one label and shown whole by another, as a list built again in place step by step holds
// them: each step of the write-out sets the opacities of the few characters it changes alone, and the drawn text
// stands as setting all of them would show it.
class WriteOutTest : public SceneFixture {};

TEST_F(WriteOutTest, EachStepShowsTheTextAsSettingAllItsOpacitiesWould) {
  Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Written
      anchor: top-left
      size: [160, 600]
      label: {text: "These teams want a practice match. The easiest one is on top.", rich: true}
      TutAnim_WriteText: {IgnoreTimeScale: false}
    - name: Whole
      anchor: top-right
      size: [160, 600]
      label: {text: "These teams want a practice match. The easiest one is on top.", rich: true}
)");
  auto& writer = Get<TutAnim_WriteText>("Canvas/Written");
  auto& whole = Get<Label>("Canvas/Whole");
  const int count = static_cast<int>(whole.text.size());
  writer.Play();
  DrawList list;
  int steps = 0, last = -1;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    Frame();
    if (writer.IsComplete()) break;  // written out, its text is opaque without opacities of its own
    const int step = writer.StepShown();
    std::vector<float> all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) all[i] = static_cast<float>(WriteOutAlpha(i, step, writer.FadeWidth)) / 255.f;
    whole.SetCharacterAlpha(all);
    UiSystem::Get().BuildDrawList(list, true);
    std::vector<const TextCmd*> texts;
    list.ForEach([&](const DrawCmd& c) {
      if (c.kind == DrawCmd::Kind::Text) texts.push_back(&c.text);
    });
    ASSERT_GE(texts.size(), 2u);
    ASSERT_EQ(texts.size() % 2, 0u);
    const size_t half = texts.size() / 2;
    for (size_t r = 0; r < half; ++r) {
      EXPECT_EQ(texts[r]->run->text, texts[half + r]->run->text);
      EXPECT_EQ(texts[r]->run->charAlpha, texts[half + r]->run->charAlpha) << "step " << step << ", line " << r;
    }
    if (step != last) ++steps;
    last = step;
  }
  EXPECT_TRUE(writer.IsComplete());
  EXPECT_GT(steps, count / 2) << "the steps were seen one by one";
}

// The write-out waits on the clock between its steps: each frame shows the step its time has reached, not a frame
// later, with frames of uneven length, and the last one ends it in that frame.
TEST_F(WriteOutTest, EachFrameShowsTheStepItsTimeReaches) {
  Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Written
      anchor: fill
      label: {text: "Tap the glowing button", rich: true}
      TutAnim_WriteText: {IgnoreTimeScale: false, CharactersPerSecond: 20}
)");
  auto& writer = Get<TutAnim_WriteText>("Canvas/Written");
  const double start = rt->clock().GameTime();
  writer.Play();
  EXPECT_EQ(writer.StepShown(), 0);
  const float steps[] = {1 / 60.f, 0.05f, 1 / 30.f, 0.013f, 0.1f};
  for (int frame = 0; !writer.IsComplete(); ++frame) {
    ASSERT_LT(frame, 1000);
    rt->Frame(steps[frame % 5]);
    const int reached = static_cast<int>(std::floor((rt->clock().GameTime() - start) * 20));
    EXPECT_EQ(writer.StepShown(), reached) << "frame " << frame;
    EXPECT_EQ(writer.IsComplete(), reached >= 22 + 5) << "frame " << frame;
  }
}

// A step on names the characters of its fading window: the label compares and writes those alone, so what lies
// outside the window (opaque behind it, hidden ahead of it) is not looked at, and stands as it was set.
TEST_F(WriteOutTest, ALabelLooksAtTheOpacitiesOfTheWindowItIsGivenAlone) {
  Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Text, anchor: top-left, size: [400, 100], label: {text: "Tapped!!", rich: true}}
)");
  auto& label = Get<Label>("Canvas/Text");
  label.SetCharacterAlpha(std::vector<float>(8, 0.f));
  std::vector<float> next(8, 1.f);
  next[3] = 0.5f;
  label.SetCharacterAlpha(next, 2, 4);
  DrawList list;
  UiSystem::Get().BuildDrawList(list, true);
  std::vector<float> drawn;
  list.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Text)
      drawn.insert(drawn.end(), c.text.run->charAlpha.begin(), c.text.run->charAlpha.end());
  });
  EXPECT_EQ(drawn, (std::vector<float>{0, 0, 1, 0.25f, 0, 0, 0, 0}));
}

}  // namespace

// The tutorial's pieces as content writes them over a real layout: a cut-out that follows a list's row, the
// blocker that lets taps through it only, scrolling to a row and freezing the list, and the guide's entrance.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "features/tutorial/tutorial_scroll.h"
#include "features/tutorial/tutorial_text.h"
#include "features/tutorial/tutorial_tracking.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::SceneFixture;

namespace {

// A list of twenty rows of 200 units in a 1000-unit view (3000 to scroll), the tutorial's layer over it with a
// cut-out on the third row, and the guide with her bubble.
class TutorialUiTest : public SceneFixture {
 protected:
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
  // Written out on its own: 31 characters at 15 a second end at step 36, after 2.4 s.
  text.Play();
  Frame(60);
  EXPECT_FALSE(text.IsComplete());
  EXPECT_NE(label.text.find("<alpha=#00>"), std::string::npos);
  Frame(90);
  EXPECT_TRUE(text.IsComplete());
  EXPECT_EQ(text.StepShown(), 36);
  EXPECT_EQ(label.text.find("<alpha=#00>"), std::string::npos);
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

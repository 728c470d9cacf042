/*
 * Drives scroll views through real pointer and wheel events as well as direct calls, then checks
 * the offset, the velocity and where the content's rectangles end up. Positions sent to the UI are
 * window pixels with y growing downwards, while offsets and rectangles are in reference units with
 * y growing upwards, two units to a pixel, so a finger moving up raises the offset. A gesture is a
 * press, some moves and a release, with a frame run after each event, so timing is part of what is
 * tested. Fixtures differ in the scene they load.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using tolva::testing::SceneFixture;

// A list of twenty rows of 200 units in a 1000-unit viewport (3000 to scroll), and a strip three times as
// wide as its viewport (2000 to scroll).
class ScrollViewTest : public SceneFixture {
 protected:
  // Twenty rows of 200 make 4000 units, less the 1000-unit viewport leaves 3000. The strip sits
  // 700 below the centre and spans 600 to 800 below it, clear of the list, which ends at 500, so
  // presses on one never land on the other.
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      size: [1000, 1000]
      image: {raycast: true}
      scroll: {content: "@Canvas/List/Content", onChanged: [{call: $Probe.Position}]}
      children:
        - name: Content
          anchor: top
          column: {fit: true}
          children:
            - repeat: 20
              name: "Row{=index}"
              height: 200
              image: {raycast: true}
              button: {onClick: [{call: $Probe.Count}]}
    - name: Strip
      pos: [0, -700]
      size: [1000, 200]
      image: {raycast: true}
      scroll: {content: "@Canvas/Strip/Content", vertical: false, horizontal: true}
      children:
        - {name: Content, anchor: left, width: 3000, image: {}}
)");
  }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  /// Presses at `from`, drags by `by` pixels in five moves and lets go.
  void Swipe(Vec2 from, Vec2 by) {
    Down(from);
    // Drag returns the last position it sent, so the release adds no movement of its own.
    Up(Drag(from, by, 5));
  }
  // Counts frames of 1/60 second, the step Frame() uses, so two seconds are 120 frames.
  void SettleFor(float seconds) { Frame(static_cast<int>(seconds * 60)); }
};

TEST_F(ScrollViewTest, DragOnAButtonScrollsTheListAndDoesNotClickIt) {
  Vec2 at = Centre("Canvas/List/Content/Row1");
  Tap(at);
  // Proves that the button works first; otherwise a count left at 1 after the drag would say
  // nothing about the drag.
  ASSERT_EQ(probe().count, 1) << "a tap clicks";

  float top = Find("Canvas/List/Content/Row1")->WorldRect().Top();
  // The pointer stays down until the checks are done, so they see the list in the middle of the
  // gesture.
  Down(at);
  Vec2 end = Drag(at, {0, -100}, 5);  // finger up by 100 pixels: 200 units
  EXPECT_FLOAT_EQ(list().Offset().y, 200);
  EXPECT_FLOAT_EQ(Find("Canvas/List/Content/Row1")->WorldRect().Top(), top + 200);
  EXPECT_FALSE(Get<Button>("Canvas/List/Content/Row1").Pressed()) << "the drag cancels the press";
  // Row1's centre lay 300 units below the viewport's top and Row2's 500; after scrolling 200
  // Row2's centre is under the same point.
  EXPECT_EQ(UiSystem::Get().HitTest(at), Find("Canvas/List/Content/Row2")) << "hits follow the content";
  Up(end);
  EXPECT_EQ(probe().count, 1);
}

TEST_F(ScrollViewTest, OverscrollStretchesWhenElasticAndAlwaysEndsInRange) {
  for (bool elastic : {true, false}) {
    SCOPED_TRACE(elastic ? "elastic" : "hard");
    list().elastic = elastic;
    // Both passes use the same list, so each starts again from the top.
    list().SetOffset({});
    Vec2 at = Centre("Canvas/List");
    Down(at);
    // 200 pixels down asks for an offset of -400, wholly outside the range of 0 to 3000.
    Vec2 end = Drag(at, {0, 200}, 5);  // pulling down at the top
    float pulled = list().Offset().y;
    if (elastic) {
      EXPECT_LT(pulled, 0);
      EXPECT_GT(pulled, -400) << "the band gives less than the finger moved";
    } else {
      EXPECT_EQ(pulled, 0);
    }
    Up(end);
    SettleFor(2);
    // Compared exactly: the spring has to finish on the limit itself, not merely near it.
    EXPECT_EQ(list().Offset().y, 0);
    EXPECT_EQ(list().Velocity().y, 0);
    EXPECT_FALSE(rt->Busy()) << "a list at rest asks for no frames";
  }
}

TEST_F(ScrollViewTest, InertiaGlidesSlowerAndSlowerAndStopsInRange) {
  struct Fling {
    float pixels;
    bool reachesEnd;
  } flings[] = {{-50, false}, {-300, true}};
  // Over five moves 50 pixels are 20 units a frame, a finger speed of 1200 units a second; 300
  // pixels are 120 a frame, or 7200, enough to run past the end.
  for (const Fling& f : flings) {
    SCOPED_TRACE(f.pixels);
    list().SetOffset({});
    Swipe(Centre("Canvas/List"), {0, f.pixels});
    // Read after the release has had its frame, so this is the glide's starting point.
    float released = list().Offset().y, speed = list().Velocity().y;
    ASSERT_GT(speed, 500);
    float last = released;
    // Past the end the spring takes over; until then the glide only slows.
    for (int i = 0; i < 300 && list().Velocity().y > 0 && list().Offset().y <= 3000; ++i) {
      Frame();
      EXPECT_LT(list().Velocity().y, speed);
      EXPECT_GE(list().Offset().y, last);
      speed = list().Velocity().y;
      last = list().Offset().y;
    }
    // The loop may stop while the spring is still pulling the content back, so the list needs time
    // to settle before its resting place is read.
    SettleFor(2);
    float rest = list().Offset().y;
    EXPECT_GT(rest, released + 300) << "it glided";
    if (f.reachesEnd)
      EXPECT_EQ(rest, 3000) << "sprang back to the end";
    else
      EXPECT_LT(rest, 3000);
    EXPECT_FALSE(rt->Busy());
  }
}

TEST_F(ScrollViewTest, AFlingGlidesAsFarAtAnyFrameRate) {
  // One gesture at each rate: the finger moves up 300 pixels (600 units) over half a second, once a frame, and
  // lets go; the list glides on about as far again.
  const int rates[] = {10, 30, 60, 144};
  float rests[std::size(rates)];
  for (size_t i = 0; i < std::size(rates); ++i) {
    const int fps = rates[i];
    SCOPED_TRACE(fps);
    list().SetOffset({});
    // The fixture's Pointer() steps 1/60 second whatever the rate, so events are posted here with
    // a frame of the rate under test.
    auto send = [&](InputEvent::Type type, Vec2 at) {
      InputEvent e{};
      e.type = type;
      e.pos = at;
      UiSystem::Get().Post(e);
      rt->Frame(1.f / fps);
    };
    const Vec2 at = Centre("Canvas/List"), by{0, -300};
    send(InputEvent::Type::PointerDown, at);
    // Half a second of moves at each rate: 5 moves of 60 units at 10 frames a second, 72 of about
    // 8.3 at 144, both 1200 units a second.
    for (int step = 1, steps = fps / 2; step <= steps; ++step)
      send(InputEvent::Type::PointerMove, at + by * (float(step) / steps));
    EXPECT_NEAR(list().Offset().y, 600, 0.01) << "the content kept up with the finger";
    send(InputEvent::Type::PointerUp, at + by);
    for (int f = 0; f < 4 * fps; ++f) rt->Frame(1.f / fps);
    EXPECT_EQ(list().Velocity().y, 0);
    rests[i] = list().Offset().y;
  }
  EXPECT_GT(rests[2], 1000) << "it glided as far again, about";
  // Had the glide reached the end, all rates would rest at 3000 and a difference between them
  // would be hidden.
  EXPECT_LT(rests[2], 3000);
  // The run at 60 frames a second is the reference, and the others may differ from it by 6 units.
  for (size_t i = 0; i < std::size(rates); ++i) EXPECT_NEAR(rests[i], rests[2], 6) << rates[i] << " frames a second";
}

TEST_F(ScrollViewTest, NormalisedPositionReadsAndWritesOnBothAxes) {
  // These are references to the objects' own rectangles, so the checks below read the new
  // positions after each call without looking them up again; copies would go stale.
  const Rect& view = Find("Canvas/List")->WorldRect();
  const Rect& content = Find("Canvas/List/Content")->WorldRect();
  list().SetNormalizedPosition({0, 0});
  EXPECT_EQ(list().Offset().y, 3000);
  EXPECT_FLOAT_EQ(content.y, view.y) << "0 shows the bottom";
  list().SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(content.Top(), view.Top()) << "1 shows the top";
  list().SetOffset({0, 750});
  // The vertical axis is inverted: 750 of 3000 is a quarter of the way down, which reads as 1 -
  // 0.25 = 0.75. The horizontal one is not: 500 of 2000 reads as 0.25.
  EXPECT_FLOAT_EQ(list().NormalizedPosition().y, 0.75f);
  ASSERT_FALSE(probe().positions.empty());
  EXPECT_FLOAT_EQ(probe().positions.back().y, 0.75f) << "onChanged hears the normalised position";

  auto& strip = Get<ScrollView>("Canvas/Strip");
  const Rect& sview = Find("Canvas/Strip")->WorldRect();
  const Rect& scontent = Find("Canvas/Strip/Content")->WorldRect();
  strip.SetNormalizedPosition({1, 0});
  EXPECT_EQ(strip.Offset().x, 2000);
  EXPECT_FLOAT_EQ(scontent.Right(), sview.Right()) << "1 shows the right end";
  strip.SetOffset({500, 0});
  EXPECT_FLOAT_EQ(strip.NormalizedPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(scontent.x, sview.x - 500);

  // Moving laid-out rectangles must agree with laying everything out again.
  Rect row = Find("Canvas/List/Content/Row7")->WorldRect();
  // The row was copied above, so this compares its place after scrolling with the one a fresh
  // layout gives.
  Find("Canvas")->MarkLayoutDirty();
  UiSystem::Get().LayoutNow();
  EXPECT_EQ(Find("Canvas/List/Content/Row7")->WorldRect(), row);
  EXPECT_FLOAT_EQ(scontent.x, sview.x - 500);
}

TEST_F(ScrollViewTest, ScrollToAndTheWheelMoveTheLeastNeeded) {
  // Row10 spans 2000 to 2200 from the content's top, so its bottom needs 2200 - 1000 = 1200. Row9,
  // at 1800 to 2000, is then in view, and Row2, starting at 400, lies above it.
  list().ScrollTo(*Find("Canvas/List/Content/Row10"));
  EXPECT_EQ(list().Offset().y, 1200) << "the row's bottom comes to the viewport's bottom";
  list().ScrollTo(*Find("Canvas/List/Content/Row9"));
  EXPECT_EQ(list().Offset().y, 1200) << "already in view";
  list().ScrollTo(*Find("Canvas/List/Content/Row2"));
  EXPECT_EQ(list().Offset().y, 400) << "the row's top comes to the viewport's top";

  InputEvent wheel{};
  wheel.type = InputEvent::Type::Wheel;
  wheel.pos = Centre("Canvas/List");
  wheel.wheel = {0, -2};
  UiSystem::Get().Post(wheel);
  Frame();
  EXPECT_EQ(list().Offset().y, 400 + 2 * list().wheelStep);
  float top = Find("Canvas/List/Content")->WorldRect().Top();
  list().vertical = false;
  UiSystem::Get().Post(wheel);
  Frame();
  // Beyond ignoring the wheel, the list must keep its offset when laid out anew, instead of
  // letting the content return to its anchor.
  Find("Canvas")->MarkLayoutDirty();
  UiSystem::Get().LayoutNow();
  EXPECT_EQ(list().Offset().y, 400 + 2 * list().wheelStep);
  EXPECT_EQ(Find("Canvas/List/Content")->WorldRect().Top(), top) << "scrolling switched off holds the content";
}

// Kept apart from ScrollViewTest, whose SetUp would load the list scene before the test loads its
// own.
class GridScrollTest : public SceneFixture {};

TEST_F(GridScrollTest, AGridAsContentScrollsItsWholeHeight) {
  // Eleven cells of 300 in rows of two: six rows and five gaps of 20, 1900 units under a 1000-unit viewport.
  Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Cards
      size: [1000, 1000]
      image: {raycast: true}
      scroll: {content: "@Canvas/Cards/Cells"}
      children:
        - name: Cells
          anchor: top
          grid: {columns: 2, cell: [400, 300], gap: [20, 20]}
          children:
            - {repeat: 11, name: "Cell{=index}", image: {}}
)");
  auto& cards = Get<ScrollView>("Canvas/Cards");
  EXPECT_FLOAT_EQ(cards.MaxOffset().y, 900);
  const Rect& view = Find("Canvas/Cards")->WorldRect();
  EXPECT_FLOAT_EQ(Find("Canvas/Cards/Cells")->WorldRect().Top(), view.Top()) << "the grid grows downwards";
  // Cells count from 0, so Cell10 is the eleventh, alone in the sixth row.
  cards.SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(Find("Canvas/Cards/Cells/Cell10")->WorldRect().y, view.y) << "the last row comes into view";
}

// A scroll view with no picture of its own, over rows that take no taps, in front of a backdrop that catches
// presses (a modal's): a press anywhere in its viewport is the list's, so that a drag there scrolls it.
class BareScrollViewTest : public SceneFixture {
 protected:
  void SetUp() override {
    Load(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Backdrop, anchor: fill, image: {raycast: true}}
    - name: List
      size: [600, 600]
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true}
          children:
            - {repeat: 20, name: "Row{=index}", height: 200, image: {}}
)");
  }
};

TEST_F(BareScrollViewTest, ADragOverRowsThatTakeNoTapsScrollsTheList) {
  Vec2 at = Centre("Canvas/List/Content/Row1");
  // The rows' images do not ask for raycasts, so the hit passes them and stops at the list, before
  // the backdrop behind it.
  EXPECT_EQ(UiSystem::Get().HitTest(at), Find("Canvas/List"));
  EXPECT_EQ(UiSystem::Get().HitTest({5, 5}), Find("Canvas/Backdrop")) << "outside the list, the backdrop";
  Down(at);
  Vec2 end = Drag(at, {0, -100}, 5);  // finger up by 100 pixels: 200 units
  EXPECT_FLOAT_EQ(Get<ScrollView>("Canvas/List").Offset().y, 200);
  Up(end);
}

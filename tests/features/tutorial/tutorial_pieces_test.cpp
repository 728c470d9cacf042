// The tutorial's rules that need no running game: the overlay's cover around its holes, the completed set's
// repairs, the write-out's fade, the paths to a target, and the value conditions.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/cutout_overlay.h"
#include "features/tutorial/tutorial_actions.h"
#include "features/tutorial/tutorial_scroll.h"
#include "features/tutorial/tutorial_system.h"
#include "features/tutorial/tutorial_text.h"
#include "features/tutorial/tutorial_tracking.h"
#include "tests/engine/log_lines.h"

using namespace tolva;

namespace {

float Area(const std::vector<Rect>& rs) {
  float a = 0;
  for (const Rect& r : rs) a += r.w * r.h;
  return a;
}

bool Overlaps(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
}

TEST(CoverAround, CoversTheAreaButTheHolesExactlyOnce) {
  const Rect area{0, 0, 100, 200};
  struct Case {
    std::vector<Rect> holes;
    float holeArea;  // of the holes' union within the area
  } cases[] = {
      {{}, 0},
      {{{10, 10, 20, 30}}, 600},
      {{{10, 10, 20, 30}, {20, 20, 20, 30}}, 600 + 600 - 200},  // overlapping
      {{{-10, 190, 30, 30}}, 200},                              // sticking out at a corner
      {{{0, 0, 100, 200}}, 20000},                              // the whole area
      {{{10, 10, 0, 30}}, 0},                                   // empty
  };
  for (const Case& c : cases) {
    auto cover = CoverAround(area, c.holes);
    EXPECT_FLOAT_EQ(Area(cover), 20000 - c.holeArea);
    for (size_t i = 0; i < cover.size(); ++i) {
      EXPECT_GT(cover[i].w * cover[i].h, 0);
      for (size_t j = i + 1; j < cover.size(); ++j) EXPECT_FALSE(Overlaps(cover[i], cover[j]));
      for (const Rect& h : c.holes) EXPECT_FALSE(Overlaps(cover[i], h));
    }
  }
}

// A cover about one hole, the one a cut-out makes each frame, comes out as the cover about any number of holes
// does, to the last bit: the same hole twice takes the way of many holes and must give the same rectangles, in the
// same order, for edges between pixels and holes that stick out of the area.
TEST(CoverAround, OneHoleGivesTheRectanglesOfManyToTheLastBit) {
  const Rect area{0.3f, 1.7f, 359.9f, 640.1f};
  const Rect holes[] = {
      {10.25f, 20.1f, 100.3f, 60.7f},  // inside
      {-5.5f, 600.3f, 50.1f, 80.9f},   // over the top left corner
      {300.7f, -10.2f, 90.4f, 40.3f},  // over the bottom right corner
      {0.3f, 1.7f, 359.9f, 640.1f},    // the area itself
      {0.3f, 100.1f, 359.9f, 30.3f},   // across the whole width
      {0.3f, 300.2f, 40.1f, 20.3f},    // on the left edge
      {330.1f, 300.2f, 40.3f, 20.3f},  // over the right edge
      {120.1f, 700.5f, 30.2f, 20.2f},  // outside
  };
  for (const Rect& h : holes) {
    SCOPED_TRACE(::testing::Message() << h.x << ", " << h.y);
    const std::vector<Rect> one = CoverAround(area, {h}), many = CoverAround(area, {h, h});
    ASSERT_EQ(one.size(), many.size());
    for (size_t i = 0; i < one.size(); ++i) {
      EXPECT_TRUE(one[i] == many[i]) << i;
      EXPECT_GT(one[i].w * one[i].h, 0) << i;
    }
  }
}

TEST(CutoutOverlay, LetsTapsThroughItsHolesOnly) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("S");
  s.Activate();
  Object& overlay = s.Create("Overlay");
  overlay.SetWorldRect({0, 0, 1080, 1920});
  auto& blocker = overlay.Add<CutoutOverlay>();
  Object& holes = s.Create("Holes");
  blocker.holes = &holes;
  Object& hole = holes.AddChild("Hole");
  hole.SetWorldRect({100, 1720, 200, 100});  // 100 to 300 across, 100 to 200 down from the top
  const Rect pixels{0, 0, 540, 960};         // drawn at half scale
  EXPECT_FALSE(HitsAt(blocker, {100, 75}, pixels));
  EXPECT_TRUE(HitsAt(blocker, {40, 75}, pixels));
  EXPECT_TRUE(HitsAt(blocker, {100, 110}, pixels));
  hole.SetActive(false);
  EXPECT_TRUE(HitsAt(blocker, {100, 75}, pixels));
}

TEST(SanitizeCheckpoints, AddsTheStartAndTheCheckpointsThatFollow) {
  tolva::testing::LogLines log;
  struct Case {
    std::vector<int32_t> ids;
    bool inTutorial;
    std::vector<int32_t> expected;
    int notes;  // told at the verbose level: a lesson's end opens the next this way
  } cases[] = {
      {{}, true, {0}, 0},
      {{}, false, {0, 99, 299, 300, 399, 400, 499, 500, 599}, 0},
      {{299}, true, {0, 299, 300}, 1},
      {{299, 300}, true, {0, 299, 300}, 0},
      {{399, 499, 11}, true, {0, 11, 399, 400, 499, 500}, 2},
  };
  for (const Case& c : cases) {
    const int before = log.Count(LogLevel::Info, "Complete checkpoint");
    auto got = SanitizeCheckpoints(c.ids, c.inTutorial);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(log.Count(LogLevel::Info, "Complete checkpoint") - before, c.notes);
  }
}

TEST(WriteOut, TheNewestCharactersFadeInFiveBehind) {
  // 30 characters: opaque at step 34, the write-out's end at step 35 (30 plus a fade of 5).
  EXPECT_EQ(WriteOutAlpha(29, 33, 5), 204);
  EXPECT_EQ(WriteOutAlpha(29, 34, 5), 255);
  EXPECT_EQ(WriteOutAlpha(10, 10, 5), 0);
  EXPECT_EQ(WriteOutAlpha(10, 12, 5), 102);
  // The opaque part trails by five whatever the width; the fraction follows the width.
  EXPECT_EQ(WriteOutAlpha(10, 13, 10), 76);
  EXPECT_EQ(WriteOutAlpha(10, 15, 10), 255);
  EXPECT_EQ(WriteOutMarkup("Hi", 0, 5), "<alpha=#00>Hi");
  EXPECT_EQ(WriteOutMarkup("Hi", 1, 5), "<alpha=#33>H<alpha=#00>i");
  EXPECT_EQ(WriteOutMarkup("", 3, 5), "");
  // A character of several bytes is one character.
  EXPECT_EQ(WriteOutMarkup("\xC3\xA9t", 5, 5), "<alpha=#FF>\xC3\xA9<alpha=#CC>t");
}

TEST(TargetPath, ChildNumbersCountFromOne) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("S");
  s.Activate();
  Object& list = s.Create("List");
  for (int i = 1; i <= 3; ++i) list.AddChild("Row" + std::to_string(i)).AddChild("Button");
  EXPECT_EQ(NthChild(list, 3)->name, "Row3");
  EXPECT_EQ(NthChild(list, 4), nullptr);
  EXPECT_EQ(NthChild(list, 0), nullptr);
  EXPECT_EQ(AlongPath(list, {2, 1})->Path(), list.Child(1).Child(0).Path());
  EXPECT_EQ(AlongPath(list, {}), &list);
  EXPECT_EQ(AlongPath(list, {3, 2}), nullptr);
  EXPECT_EQ(ParsePath("2, 1"), (std::vector<int>{2, 1}));
  EXPECT_EQ(ParsePath(""), std::vector<int>{});
  EXPECT_EQ(ParsePath("2,0"), std::nullopt);
  EXPECT_EQ(ParsePath("a"), std::nullopt);
}

TEST(Conditions, MatchTheirBounds) {
  FloatCondition f{._hasMinValue = true, ._minValue = 1, ._hasMaxValue = true, ._maxValue = 2};
  EXPECT_TRUE(f.Matches(1));
  EXPECT_TRUE(f.Matches(2));
  EXPECT_FALSE(f.Matches(2.5f));
  EXPECT_FALSE(f.IsAlwaysTrue());
  EXPECT_TRUE(IntCondition{}.IsAlwaysTrue());
  StringCondition notB;
  notB._mustNotBe = true;
  notB._mustNotBeValue = "b";
  EXPECT_TRUE(notB.Matches("a"));
  EXPECT_TRUE(notB.Matches(std::nullopt));
  EXPECT_FALSE(notB.Matches("b"));
  StringCondition missing;
  missing._mustBe = true;
  EXPECT_TRUE(missing.Matches(std::nullopt));
  EXPECT_FALSE(missing.Matches(""));
  BoolCondition mustBeTrue{._checksValue = true, ._mustBeTrue = true};
  EXPECT_FALSE(mustBeTrue.Matches(false));
  EXPECT_TRUE(BoolCondition{}.Matches(false));
}

}  // namespace

namespace {

TEST(Swipes, GoAlongTheLargerAxisPastTheThreshold) {
  struct Case {
    float dx, dy, threshold;
    Swipe expected;
  } cases[] = {
      {0, 15, 10, Swipe::Up},                                // a release of 15 passes the release threshold
      {0, 15, 20, Swipe::None},                              // but not the one while moving
      {0, -30, 20, Swipe::Down},                             // y grows upwards
      {25, 25, 20, Swipe::Right},                            // equal axes count as horizontal
      {-25, 5, 20, Swipe::Left},  {5, 20, 20, Swipe::None},  // the threshold itself is not past it
  };
  for (const Case& c : cases) EXPECT_EQ(SwipeOf(c.dx, c.dy, c.threshold), c.expected) << c.dx << "," << c.dy;
}

}  // namespace

// A frame of a scrolled list costs what is in view: a scroll step moves the content without touching each row,
// drawing and hit testing look at the rows near the viewport only, and whatever happened to the list on the way,
// its rectangles and its draw list are those a whole layout gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/label_figures.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/new_list_check.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

// Sixty rows of 100 units, 8 apart, in a list 1600 high: about fifteen in view.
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
            - repeat: 60
              name: "Row{=index}"
              height: 100
              row: {gap: 16, align: center}
              image: {}
              children:
                - {name: Icon, size: [80, 80], image: {}}
                - {name: Title, layout: {grow: 1}, label: {text: "Row {=number}", size: 30}}
                - {name: Go, size: [160, 80], image: {raycast: true}, button: {}}
    - {name: Aside, anchor: bottom, height: 200, column: {}}
)";

class ListFrameTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kScene); }
  ScrollView& list() { return Get<ScrollView>("Canvas/List"); }
  void ScrollTo(float y) {
    list().SetOffset({0, y});
    Frame();
  }
  /// The rectangles of what shows and of what is switched off under it: what is inside a hidden object is laid
  /// out when it shows.
  static void Collect(Object& o, std::map<std::string, Rect>& out) {
    out[o.Path()] = o.WorldRect();
    if (o.ActiveInHierarchy())
      for (auto& c : o.Children()) Collect(*c, out);
  }
  std::map<std::string, Rect> Rects() {
    std::map<std::string, Rect> out;
    Collect(rt->FindScene("Test")->Root(), out);
    return out;
  }
  /// Each command of the draw list as its kind and the rectangle or origin it draws at.
  static std::vector<std::pair<DrawCmd::Kind, Rect>> Drawn() {
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
    std::vector<std::pair<DrawCmd::Kind, Rect>> out;
    for (const DrawCmd& c : list.Commands()) {
      Rect r = c.kind == DrawCmd::Kind::Quad   ? c.quad.rect
               : c.kind == DrawCmd::Kind::Text ? Rect{c.text.origin.x, c.text.origin.y, 0, 0}
                                               : c.clip;
      out.emplace_back(c.kind, r);
    }
    return out;
  }
  /// Lays every canvas out from nothing, as a new window size would, and checks that the rectangles and the draw
  /// list came out as they stood.
  void ExpectAsAWholeLayout(const std::string& after) {
    auto rects = Rects();
    auto drawn = Drawn();
    rt->layoutDirty = true;
    UiSystem::Get().LayoutNow();
    for (auto& [path, r] : Rects()) {
      const Rect& was = rects[path];
      EXPECT_TRUE(std::abs(was.x - r.x) < 1e-3f && std::abs(was.y - r.y) < 1e-3f && was.w == r.w && was.h == r.h)
          << after << ": " << path << " at " << was.x << "," << was.y << " " << was.w << "x" << was.h
          << ", a whole layout puts it at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    auto whole = Drawn();
    ASSERT_EQ(drawn.size(), whole.size()) << after;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].first, whole[i].first) << after << ", command " << i;
      EXPECT_NEAR(drawn[i].second.x, whole[i].second.x, 1e-3f) << after << ", command " << i;
      EXPECT_NEAR(drawn[i].second.y, whole[i].second.y, 1e-3f) << after << ", command " << i;
    }
  }
};

TEST_F(ListFrameTest, WhatHappensToAScrolledListEndsAsAWholeLayout) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"scrolled a step at a time",
       [&] {
         for (int i = 0; i < 40; ++i) ScrollTo(list().Offset().y + 37.5f);
       }},
      {"scrolled to the end", [&] { ScrollTo(list().MaxOffset().y); }},
      {"a row in view renamed", [&] { Get<Label>("Canvas/List/Content/Row55/Title").SetText("Renamed"); }},
      {"a row added at the end",
       [&] { Find("Canvas/List/Content")->AddChild("Row60").EditTransform().sizeDelta = {0, 100}; }},
      {"a row moved out of the list", [&] { Find("Canvas/List/Content/Row57")->SetParent(Find("Canvas/Aside")); }},
      {"a row hidden", [&] { Find("Canvas/List/Content/Row50")->SetActive(false); }},
      {"scrolled back a step at a time",
       [&] {
         for (int i = 0; i < 30; ++i) ScrollTo(list().Offset().y - 91);
       }},
      {"scrolled to the top", [&] { ScrollTo(0); }},
  };
  for (auto& c : cases) {
    c.change();
    Frame();
    ExpectAsAWholeLayout(c.what);
  }
}

TEST_F(ListFrameTest, AScrollStepLooksAtTheRowsInViewOnly) {
  DrawList drawn;
  ScrollTo(3000);
  UiSystem::Get().BuildDrawList(drawn);
  uint64_t arranged = UiSystem::Get().ArrangedCount(), visited = UiSystem::Get().VisitedCount();
  ScrollTo(3007);
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(drawn));
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "a scroll step lays nothing out";
  // Sixteen rows of four objects are in view, under the canvas, the list and its content: 68 objects. Walking every
  // row, if only to find it outside the clip, takes 112.
  EXPECT_LT(UiSystem::Get().VisitedCount() - visited, 80u) << "of 60 rows and 246 objects";

  // A tap far down the list finds the row under it, moved with the rest.
  Object& go = *Find("Canvas/List/Content/Row40/Go");
  EXPECT_EQ(UiSystem::Get().HitTest(Centre("Canvas/List/Content/Row40/Go")), &go);
  EXPECT_FLOAT_EQ(go.WorldRect().Top(), 2160 - 16 - 40 * 108 - 10 + 3007);
}

/// Checks that a list built again in place draws what a list drawn anew draws.
void ExpectAsANewList(const DrawList& kept, const std::string& after) {
  auto near = [](Rect x, Rect y) {
    return std::abs(x.x - y.x) < 1e-3f && std::abs(x.y - y.y) < 1e-3f && x.w == y.w && x.h == y.h;
  };
  tolva::testing::CompareWithNewList(kept, after, [&](const DrawCmd& a, const DrawCmd& b, size_t i) {
    if (a.kind == DrawCmd::Kind::Quad)
      EXPECT_TRUE(near(a.quad.rect, b.quad.rect) && a.quad.color.r == b.quad.color.r)
          << after << ", quad " << i << " at " << a.quad.rect.x << "," << a.quad.rect.y << ", anew at " << b.quad.rect.x
          << "," << b.quad.rect.y;
    if (a.kind == DrawCmd::Kind::Text)
      EXPECT_TRUE(near({a.text.origin.x, a.text.origin.y, 0, 0}, {b.text.origin.x, b.text.origin.y, 0, 0}) &&
                  a.text.run == b.text.run)
          << after << ", text " << i;
    if (a.kind == DrawCmd::Kind::PushClip) EXPECT_TRUE(near(a.clip, b.clip)) << after << ", clip " << i;
  });
}

/// Where the text command drawing `label` stands in the list; -1 when it is not there.
int TextAt(const DrawList& list, const Label& label) {
  const auto& cmds = list.Commands();
  for (size_t i = 0; i < cmds.size(); i = list.Next(i))
    if (cmds[i].kind == DrawCmd::Kind::Text && cmds[i].text.run->text == label.text) return static_cast<int>(i);
  return -1;
}

// A scroll step keeps the commands of what stayed in view, moved, and draws only what came into it; whatever the
// scroll and the changes on the way, the kept list draws what a list drawn anew draws.
class KeptListTest : public ListFrameTest {
 protected:
  /// Scrolls by `dy` units `n` times, building the kept list each frame.
  void Steps(float dy, int n) {
    for (int i = 0; i < n; ++i) {
      ScrollTo(list().Offset().y + dy);
      UiSystem::Get().BuildDrawList(kept, true);
    }
  }
  void ExpectAsANewList(const std::string& after) { ::ExpectAsANewList(kept, after); }
  DrawList kept;
};

TEST_F(KeptListTest, AKeptListDrawsAsANewOne) {
  struct Case {
    const char* what;
    std::function<void()> change;
    float step;
  } cases[] = {
      {"scrolled down a step at a time", [] {}, 37.5f},
      {"a row in view renamed", [&] { Get<Label>("Canvas/List/Content/Row20/Title").SetText("Renamed"); }, 11},
      {"a row in view hidden", [&] { Find("Canvas/List/Content/Row22")->SetActive(false); }, 13.25f},
      {"a row's colour changed", [&] { Get<Image>("Canvas/List/Content/Row24").SetColor({1, 0, 0, 1}); }, 17},
      {"scrolled to the end", [&] { ScrollTo(list().MaxOffset().y - 200); }, 9},
      {"scrolled back up a step at a time", [] {}, -91},
  };
  for (auto& c : cases) {
    c.change();
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    Steps(c.step, 30);
    ExpectAsANewList(c.what);
  }
}

TEST_F(KeptListTest, AScrollStepLooksAtTheListItself) {
  Steps(7, 3);
  uint64_t visited = UiSystem::Get().VisitedCount();
  Steps(7, 1);
  // The canvas, the list and its content: the rows in view are kept whole, not visited one by one.
  EXPECT_LE(UiSystem::Get().VisitedCount() - visited, 4u);
  // A row coming into view is drawn, the rows that stayed kept.
  Steps(100, 1);
  EXPECT_LT(UiSystem::Get().VisitedCount() - visited, 40u);
  ExpectAsANewList("a row came into view");
}

}  // namespace

TEST_F(KeptListTest, ATextOfEquallyWideGlyphsChangesInPlace) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  uint64_t arranged = UiSystem::Get().ArrangedCount(), visited = UiSystem::Get().VisitedCount();
  // "Row 11" to "Row 99": the same count of glyphs, every one as wide in the test's face.
  title.SetText("Row 99");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  EXPECT_LE(UiSystem::Get().VisitedCount() - visited, 4u) << "the list is kept whole";
  EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw the new text";
  ExpectAsANewList("a title given glyphs of the same widths");

  // A text that lays out otherwise is laid out and drawn anew.
  title.SetText("Row 99 of 60");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GT(UiSystem::Get().ArrangedCount(), arranged);
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("a longer title");
  Steps(40, 5);
  ExpectAsANewList("scrolled on after the titles changed");
}

TEST_F(KeptListTest, ATextSetAwayAndBackOrWrittenDirectlyDrawsAsLaidOut) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  // Set to another text and back before a layout: the layouts still hold the text, so the next changes in place.
  title.SetText("Row 99 of 60");
  title.SetText("Row 11");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  uint64_t arranged = UiSystem::Get().ArrangedCount();
  title.SetText("Row 22");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  EXPECT_GE(TextAt(kept, title), 0);
  // Written to the field and then set, the new text is not taken as one the layouts hold.
  title.text = "Row 55";
  title.SetText("Row 66");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_GE(TextAt(kept, title), 0) << "the shown text is the one set last";
  ExpectAsANewList("a text written directly, then set");
}

/// The fake text engine, counting the times it is asked to take a text in place or where a block's figures stand.
class RetextCounting : public fakes::FakeText {
 public:
  bool Retext(TextLayout& layout, std::string_view was, std::string_view text, const TextStyle& base,
              const TextBox& box, bool rich) override {
    ++asked;
    ++retexts;
    return FakeText::Retext(layout, was, text, base, box, rich);
  }
  size_t FigurePlaces(const TextLayout& layout, std::string_view text, const TextStyle& base, const TextBox& box,
                      bool rich, FigurePlace* out, size_t capacity) override {
    ++asked;
    ++placesAsked;
    return FakeText::FigurePlaces(layout, text, base, box, rich, out, capacity);
  }
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    ++laidOut;
    return FakeText::Layout(text, base, box, rich, sprites, sheets);
  }
  int asked = 0, placesAsked = 0, retexts = 0, laidOut = 0;
};

TEST_F(KeptListTest, ALabelDrawnAsMeasuredChecksATextInPlaceOnce) {
  Steps(7, 2);
  RetextCounting counting;
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  // Drawn in its row as it was measured, the label's two layouts hold the same runs: one check, one write. (New
  // letters: new figures alone are written where the engine noted them, and it checks nothing.)
  title.SetText("Raw 11");
  EXPECT_EQ(counting.retexts, 1);
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw the new text";
  ExpectAsANewList("a text taken in place once for both layouts");

  // Drawn at half the scale it is measured at, it lays the text out twice, and each layout takes the new text.
  Find("Canvas/List/Content/Row10/Title")->EditTransform().scale = {0.5f, 0.5f, 1};
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  counting.retexts = 0;
  title.SetText("Rew 11");
  EXPECT_EQ(counting.retexts, 2);
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_GE(TextAt(kept, title), 0) << "the layout drawn smaller holds the new text";
  ExpectAsANewList("a text taken in place by a label drawn smaller");
  // Back at its size, the label draws from its measured runs again.
  Find("Canvas/List/Content/Row10/Title")->EditTransform().scale = {1, 1, 1};
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  counting.retexts = 0;
  title.SetText("Rex 11");
  EXPECT_EQ(counting.retexts, 1);
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("a text taken in place at the label's size again");
  TextEngine::Install(&text);
}

TEST_F(KeptListTest, FiguresTakeTheirPlacesWithoutALayoutOrACheck) {
  Steps(7, 2);
  RetextCounting counting;
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  const uint64_t arranged = UiSystem::Get().ArrangedCount();
  // A second a frame: where the figures stand is asked once, for the runs both layouts share; then each second's
  // figures are written there, and the kept list draws them.
  for (uint32_t n = 12; n < 40; ++n) {
    ASSERT_TRUE(title.SetFigures(4, 2, n));
    Frame();
    ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
    ASSERT_EQ(title.text, "Row " + std::to_string(n));
    EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw second " << n;
  }
  EXPECT_EQ(counting.placesAsked, 1);
  EXPECT_EQ(counting.asked, 1) << "no text was checked";
  // A plain text set whole is the engine's to check, and taken in place as well; figures after it too.
  title.SetText("Row 07");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GE(TextAt(kept, title), 0);
  EXPECT_EQ(counting.asked, 2);
  EXPECT_EQ(counting.laidOut, 0);
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  ExpectAsANewList("figures taken in place");

  // Bytes that are not all figures take none; the higher places of a number too large are dropped.
  EXPECT_FALSE(title.SetFigures(2, 3, 1)) << "a letter";
  EXPECT_FALSE(title.SetFigures(5, 2, 1)) << "past the text";
  EXPECT_EQ(title.text, "Row 07");
  EXPECT_TRUE(title.SetFigures(4, 2, 123));
  EXPECT_EQ(title.text, "Row 23");
  // Rich text set whole takes the figures that changed where they stand, without the engine's look at its tags;
  // letters are the engine's to check.
  title.rich = true;
  counting.asked = 0;
  title.SetText("Row 45");
  EXPECT_EQ(counting.asked, 0);
  EXPECT_EQ(title.text, "Row 45");
  title.SetText("Row ab");
  EXPECT_EQ(counting.asked, 1) << "one check of the letters";
  title.SetText("Row 23");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(counting.laidOut, 0);
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("rich figures taken in place");
  title.rich = false;

  // Drawn at half the scale it is measured at, each layout holds runs of its own, and each takes the figures.
  Find("Canvas/List/Content/Row10/Title")->EditTransform().scale = {0.5f, 0.5f, 1};
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  counting.placesAsked = counting.laidOut = 0;
  ASSERT_TRUE(title.SetFigures(4, 2, 45));
  EXPECT_EQ(counting.placesAsked, 1) << "where the new layout's figures stand";
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(counting.laidOut, 0);
  EXPECT_GE(TextAt(kept, title), 0) << "the layout drawn smaller holds the new figures";
  ExpectAsANewList("figures taken by a label drawn smaller");

  // Letters written to the field, the figures still those the runs hold: a plain run is checked whole, so the
  // figures set make a text that is laid out, and the letters are drawn.
  title.text = "Rxw 45";
  ASSERT_TRUE(title.SetFigures(4, 2, 46));
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(title.text, "Rxw 46");
  EXPECT_GE(TextAt(kept, title), 0) << "the runs hold the letters written to the field";
  ExpectAsANewList("figures set after letters written to the field");
  // Written to the field, the text's figures are no longer those the runs hold: the figures set make a text that
  // is laid out, and drawn.
  title.text = "Row 55";
  ASSERT_TRUE(title.SetFigures(4, 1, 6));
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(title.text, "Row 65");
  EXPECT_GT(counting.laidOut, 0);
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("figures set after a text written to the field");
  TextEngine::Install(&text);
}

// Figures written in place change what the list's commands point at, and nothing else: the list built last is
// handed on as it stands, with no walk, while a list it did not build, or a change marked beside, is built.
TEST_F(KeptListTest, AFrameThatOnlyRepaintsHandsOnTheListItBuiltLast) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  ASSERT_TRUE(title.SetFigures(4, 2, 12));
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  const size_t size = kept.Size();
  const uint64_t visited = UiSystem::Get().VisitedCount();
  for (uint32_t n = 13; n < 20; ++n) {
    ASSERT_TRUE(title.SetFigures(4, 2, n));
    Frame();
    EXPECT_TRUE(UiSystem::Get().BuildDrawList(kept)) << "the renderer draws second " << n;
    EXPECT_GE(TextAt(kept, title), 0) << "the list's command shows second " << n;
  }
  EXPECT_EQ(UiSystem::Get().VisitedCount(), visited) << "nothing was walked";
  EXPECT_EQ(kept.Size(), size);
  Frame();
  EXPECT_FALSE(UiSystem::Get().BuildDrawList(kept)) << "nothing changed";

  // Another list, built since (as the check below builds one), is not the one the builder holds: the kept list is
  // built again, and draws as a new one.
  ExpectAsANewList("figures repainted");
  ASSERT_TRUE(title.SetFigures(4, 2, 21));
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GT(UiSystem::Get().VisitedCount(), visited) << "built again";
  EXPECT_GE(TextAt(kept, title), 0);
  // A change marked in the same frame is drawn too.
  ASSERT_TRUE(title.SetFigures(4, 2, 22));
  Get<Label>("Canvas/List/Content/Row11/Title").SetText("Renamed");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GE(TextAt(kept, Get<Label>("Canvas/List/Content/Row11/Title")), 0);
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("figures repainted beside a new text");
  // A list cleared is not the one built.
  kept.Clear();
  ASSERT_TRUE(title.SetFigures(4, 2, 23));
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GE(TextAt(kept, title), 0);
}

TEST_F(KeptListTest, FigureCharactersGoWhereTheLabelLastWroteFigures) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  // Two places of figures, as a clock's minutes and seconds.
  title.SetText("Row 11 of 59");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  RetextCounting counting;
  const uint64_t arranged = UiSystem::Get().ArrangedCount();
  // A place's figures or some of them, from one place to the other and back: each write is drawn by the kept list,
  // where the figures stand is asked once, and nothing is checked by the engine or laid out.
  struct Write {
    size_t at, count;
    const char *figures, *shown;
  } writes[] = {{10, 2, "58", "Row 11 of 58"}, {11, 1, "7", "Row 11 of 57"}, {5, 1, "0", "Row 10 of 57"},
                {11, 1, "6", "Row 10 of 56"},  {4, 2, "09", "Row 09 of 56"}, {10, 1, "4", "Row 09 of 46"}};
  for (const Write& w : writes) {
    ASSERT_TRUE(title.SetFigureChars(w.at, w.count, w.figures)) << w.shown;
    EXPECT_EQ(title.text, w.shown);
    Frame();
    ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept)) << "the draw is marked for " << w.shown;
    EXPECT_GE(TextAt(kept, title), 0) << w.shown;
  }
  EXPECT_EQ(counting.placesAsked, 1);
  EXPECT_EQ(counting.asked, 1) << "no text was checked";
  EXPECT_EQ(counting.laidOut, 0);
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  ExpectAsANewList("figure characters written in place");

  // The figures shown change nothing and mark nothing; other characters, bytes that are not figures and bytes past
  // the text take none.
  const uint32_t version = title.TextVersion();
  EXPECT_TRUE(title.SetFigureChars(10, 2, "46"));
  EXPECT_EQ(title.TextVersion(), version);
  Frame();
  EXPECT_FALSE(UiSystem::Get().BuildDrawList(kept)) << "nothing was marked";
  EXPECT_FALSE(title.SetFigureChars(10, 2, "4x")) << "a letter given";
  EXPECT_FALSE(title.SetFigureChars(6, 2, "12")) << "over a space and a letter";
  EXPECT_FALSE(title.SetFigureChars(11, 2, "12")) << "past the text";
  EXPECT_EQ(title.text, "Row 09 of 46");
  // Letters taken in place where figures were last written: no figures stand there to be written over.
  ASSERT_TRUE(title.SetFigureChars(5, 1, "8"));
  title.SetText("Row ab of 46");
  EXPECT_FALSE(title.SetFigureChars(4, 1, "1")) << "over a letter taken in place";
  EXPECT_EQ(title.text, "Row ab of 46");
  // Figures again, set whole: written through the note as before.
  title.SetText("Row 12 of 46");
  ASSERT_TRUE(title.SetFigureChars(11, 1, "5"));
  ASSERT_TRUE(title.SetFigureChars(5, 1, "3"));
  EXPECT_EQ(title.text, "Row 13 of 45");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GE(TextAt(kept, title), 0);
  EXPECT_EQ(counting.laidOut, 0);
  ExpectAsANewList("figures written after letters taken in place");
  // A term shown takes no figures.
  title.SetTerm("Menu.Title");
  EXPECT_FALSE(title.SetFigureChars(11, 1, "4"));
  TextEngine::Install(&text);
}

// A countdown's writer hands the label the one figure of its next second with the text version it last saw: the
// figure is written where it stands and the new version comes back, or nothing is written and 0 comes back.
TEST_F(KeptListTest, AFigureTakenForAWriterWhoSawTheTextAsItStands) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  title.SetText("Row 11 of 59");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  ASSERT_TRUE(title.SetFigureChars(11, 1, "8"));  // the note made, its seconds written through last
  RetextCounting counting;
  const uint64_t arranged = UiSystem::Get().ArrangedCount();
  uint32_t seen = title.TextVersion();
  for (char c = '7'; c >= '0'; --c) {
    const uint32_t now = title.TakeFigure(11, c, seen);
    ASSERT_GT(now, seen) << c;
    EXPECT_EQ(now, title.TextVersion());
    seen = now;
    Frame();
    ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept)) << "the draw is marked for " << c;
    EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw " << title.text;
  }
  EXPECT_EQ(title.text, "Row 11 of 50");
  EXPECT_EQ(counting.asked, 0) << "nothing was asked of the engine";
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  ExpectAsANewList("figures taken for a writer");

  // A figure of the other place (a minute's first second) is taken there, and the seconds' after it.
  ASSERT_GT(seen = title.TakeFigure(5, '0', seen), 0u);
  ASSERT_GT(seen = title.TakeFigure(11, '9', seen), 0u);
  ASSERT_GT(seen = title.TakeFigure(11, '0', seen), 0u);
  EXPECT_EQ(title.text, "Row 10 of 50");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(counting.asked, 0);
  ExpectAsANewList("figures taken in both places");

  // Nothing is written for a writer who saw another version, at a byte of no place, for a letter, or after a text
  // written to the field (a plain run is checked whole, the letters too).
  struct Refused {
    const char* what;
    size_t at;
    char figure;
    uint32_t seen;
  } refused[] = {{"an older version", 11, '9', seen - 1},
                 {"a version to come", 11, '9', seen + 1},
                 {"no version", 11, '9', 0},
                 {"a byte of no place", 6, '9', seen},
                 {"a letter", 11, 'x', seen}};
  for (const Refused& r : refused) {
    EXPECT_EQ(title.TakeFigure(r.at, r.figure, r.seen), 0u) << r.what;
    EXPECT_EQ(title.text, "Row 10 of 50") << r.what;
    EXPECT_EQ(title.TextVersion(), seen) << r.what;
  }
  title.text = "Raw 10 of 50";
  EXPECT_EQ(title.TakeFigure(11, '9', seen), 0u) << "letters written to the field";
  EXPECT_EQ(title.text, "Raw 10 of 50");
  // Set whole since, the text is not the one the writer saw; the version the label gives is.
  title.SetText("Row 11 of 49");
  EXPECT_EQ(title.TakeFigure(11, '8', seen), 0u) << "a text set since";
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  ASSERT_TRUE(title.SetFigureChars(11, 1, "8"));
  EXPECT_GT(title.TakeFigure(11, '7', title.TextVersion()), 0u);
  EXPECT_EQ(title.text, "Row 11 of 47");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("figures taken after a text set whole");
  // A term shown takes no figure.
  title.SetTerm("Menu.Title");
  EXPECT_EQ(title.TakeFigure(11, '6', title.TextVersion()), 0u);
  TextEngine::Install(&text);
}

// A short plain text (a clock's "4:07") lies in one run that both layouts draw: a writer's figures, one or two of a
// place, are checked against that run in two words and written into it alone, and a letter written to the field
// anywhere in the text takes none.
TEST_F(KeptListTest, AShortTextTakesFiguresWhereItsOneRunHoldsThem) {
  Steps(7, 2);
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  title.SetText("Row 59");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  ASSERT_TRUE(title.SetFigureChars(5, 1, "8"));  // the note made
  RetextCounting counting;
  uint32_t seen = title.TextVersion();
  struct Take {
    size_t at, count;
    const char *figures, *shown;
  } takes[] = {{5, 1, "7", "Row 57"}, {4, 2, "49", "Row 49"}, {5, 1, "8", "Row 48"}, {4, 2, "39", "Row 39"}};
  for (const Take& t : takes) {
    ASSERT_GT(seen = title.TakeFigures(t.at, t.count, t.figures, seen), 0u) << t.shown;
    EXPECT_EQ(seen, title.TextVersion());
    EXPECT_EQ(title.text, t.shown);
    Frame();
    ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept)) << t.shown;
    EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw " << t.shown;
  }
  EXPECT_EQ(counting.asked, 0) << "nothing was asked of the engine";
  EXPECT_EQ(counting.laidOut, 0);
  ExpectAsANewList("a short text's figures taken");

  // Over bytes of no place or past it, a letter given, no figure, or a version not the text's: nothing is taken.
  struct Refused {
    const char* what;
    size_t at, count;
    const char* figures;
    uint32_t seen;
  } refused[] = {{"over the space", 3, 2, "12", seen},
                 {"past the place", 5, 2, "12", seen},
                 {"a letter", 4, 2, "4x", seen},
                 {"no figure", 4, 0, "", seen},
                 {"an older version", 5, 1, "8", seen - 1}};
  for (const Refused& r : refused) {
    EXPECT_EQ(title.TakeFigures(r.at, r.count, r.figures, r.seen), 0u) << r.what;
    EXPECT_EQ(title.text, "Row 39") << r.what;
    EXPECT_EQ(title.TextVersion(), seen) << r.what;
  }
  // A letter written to the field at either end of the text, or between its two words' ends, is not the run's.
  for (const char* written : {"Xow 39", "Ro_ 39", "Row 3x"}) {
    title.text = written;
    EXPECT_EQ(title.TakeFigure(4, '2', seen), 0u) << written;
    EXPECT_EQ(title.text, written);
  }
  title.text = "Row 39";
  ASSERT_GT(seen = title.TakeFigure(5, '8', seen), 0u);

  // Drawn at half the scale it is measured at, each layout holds a run of its own, and each takes the figures.
  Find("Canvas/List/Content/Row10/Title")->EditTransform().scale = {0.5f, 0.5f, 1};
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  ASSERT_TRUE(title.SetFigureChars(5, 1, "7"));
  seen = title.TextVersion();
  ASSERT_GT(seen = title.TakeFigures(4, 2, "29", seen), 0u);
  EXPECT_EQ(title.text, "Row 29");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_GE(TextAt(kept, title), 0) << "the layout drawn smaller holds the new figures";
  ExpectAsANewList("a short text's figures taken by a label drawn smaller");
  TextEngine::Install(&text);
}

// In rich text the runs hold the figures apart from the tags: the bytes written over are checked where they stand,
// and a text written to the field whose bytes there are no longer the runs' takes no figure.
TEST_F(KeptListTest, ARichTextTakesAFigureWhereItsRunsHoldIt) {
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  title.rich = true;
  Find("Canvas/List/Content/Row10/Title")->MarkLayoutDirty();
  Steps(7, 2);
  title.SetText("<b>Row</b> 11");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  ASSERT_TRUE(title.SetFigureChars(12, 1, "0"));
  uint32_t seen = title.TakeFigure(11, '0', title.TextVersion());
  ASSERT_GT(seen, 0u);
  EXPECT_EQ(title.text, "<b>Row</b> 00");
  Frame();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  ExpectAsANewList("a rich text's figure taken");
  title.text = "<b>Row</b> 1";
  EXPECT_EQ(title.TakeFigure(12, '9', seen), 0u) << "past the text written to the field";
  title.text = "<b>Row</b> 55";
  EXPECT_EQ(title.TakeFigure(12, '9', seen), 0u) << "figures the runs do not hold";
  EXPECT_EQ(title.text, "<b>Row</b> 55");
  TextEngine::Install(&text);
}

TEST_F(KeptListTest, ARichCountdownSetWholeWritesItsFiguresWhereTheyStand) {
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  title.rich = true;
  Find("Canvas/List/Content/Row10/Title")->MarkLayoutDirty();
  Steps(7, 2);
  RetextCounting counting;
  const uint64_t arranged = UiSystem::Get().ArrangedCount();
  auto build = [&](const std::string& after) {
    Frame();
    ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
    EXPECT_GE(TextAt(kept, title), 0) << "the kept commands draw the text " << after;
  };
  // A rich countdown's text formatted whole each second: where its figures stand is asked once, and each second's
  // figures are written there, with no check of the text or its tags by the engine and nothing laid out.
  for (int n = 10; n < 40; ++n) {
    title.SetText("Row " + std::to_string(n));
    build("of second " + std::to_string(n));
  }
  EXPECT_EQ(counting.placesAsked, 1);
  EXPECT_EQ(counting.retexts, 0);
  EXPECT_EQ(counting.laidOut, 0);
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  ExpectAsANewList("a countdown set whole");
  // New letters are the engine's to check, in the layouts the figures were written into; figures after them are
  // written where they stand again.
  title.SetText("Raw 39");
  title.SetText("Raw 40");
  build("after new letters");
  EXPECT_EQ(counting.retexts, 1);
  EXPECT_EQ(counting.placesAsked, 1);
  EXPECT_EQ(counting.laidOut, 0);
  ExpectAsANewList("new letters, then figures");
  // Hidden and shown again, it is drawn anew, and the figures go where the new layout holds them.
  Find("Canvas/List/Content/Row10")->SetActive(false);
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  Find("Canvas/List/Content/Row10")->SetActive(true);
  build("shown again");
  title.SetText("Raw 41");
  build("set after it was shown again");
  ExpectAsANewList("a countdown hidden, shown again and set");
  // Written to the field directly, the text is no longer the one the runs hold: the next is laid out.
  const int laidOut = counting.laidOut;
  title.text = "Rax 55";
  title.SetText("Rax 56");
  build("set after one written to the field");
  EXPECT_GT(counting.laidOut, laidOut);
  ExpectAsANewList("a countdown written to the field, then set");
  TextEngine::Install(&text);
}

/// The fake text engine, counting the blocks it lays out.
class LayoutCounting : public fakes::FakeText {
 public:
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    ++laidOut;
    return FakeText::Layout(text, base, box, rich, sprites, sheets);
  }
  int laidOut = 0;
};

TEST_F(KeptListTest, ATextTakenInPlaceIsTheOneItsLayoutsAreKnownToHold) {
  Steps(7, 2);
  LayoutCounting counting;
  Label& title = Get<Label>("Canvas/List/Content/Row10/Title");
  // Taken in place, then set to a longer text and back within a frame: the layouts are known to hold the text
  // taken in place, so the frame lays nothing out and the next second is taken in place again.
  title.SetText("Row 99");
  title.SetText("Row 99 of 60");
  title.SetText("Row 99");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(counting.laidOut, 0) << "the text the layouts hold is laid out again";
  uint64_t arranged = UiSystem::Get().ArrangedCount();
  title.SetText("Row 88");
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(UiSystem::Get().ArrangedCount(), arranged) << "nothing is laid out";
  EXPECT_EQ(counting.laidOut, 0);
  ExpectAsANewList("a text taken in place after one set away and back");

  // Taken in place, then written to the field and laid out for another reason: the field's text is drawn.
  title.SetText("Row 77");
  title.text = "Row 66";
  Find("Canvas/List/Content/Row10/Title")->MarkLayoutDirty();
  Frame();
  UiSystem::Get().BuildDrawList(kept);
  EXPECT_EQ(title.VisibleText(), "Row 66");
  EXPECT_GE(TextAt(kept, title), 0) << "the runs hold the text written to the field";
  ExpectAsANewList("a text taken in place, then written to the field");
  TextEngine::Install(&text);
}

TEST_F(KeptListTest, AStillFrameKeepsTheWholeScreen) {
  Steps(7, 3);
  // With nothing shifted or marked since the last build, the canvas is kept as one run, though the list in it
  // draws only the rows in view.
  uint64_t visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept, true));
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 1u) << "a still frame";
  Label& title = Get<Label>("Canvas/List/Content/Row12/Title");
  title.SetText("Row 77");
  Frame();
  visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 0u) << "a text changed in place: the list is handed on";
  EXPECT_GE(TextAt(kept, title), 0);
  ExpectAsANewList("a text changed in place in a still frame");
  // A scroll step after them searches the list again: what enters the clip is drawn, what left it goes.
  Steps(7, 1);
  ExpectAsANewList("a scroll step after still frames");
  Steps(100, 4);
  ExpectAsANewList("scrolled on after still frames");
}

TEST_F(KeptListTest, StillFramesAfterChangingOnesKeepAgain) {
  Steps(7, 2);
  // Frames that each change something note nothing for keeping...
  Label& title = Get<Label>("Canvas/List/Content/Row4/Title");
  for (int i = 0; i < 5; ++i) {
    title.SetText(std::string(i + 1, 'x'));
    Steps(7, 1);
  }
  ExpectAsANewList("a title that changed each frame");
  // ...the first still frame after them is drawn anew and noted, and the next keeps what stayed in view.
  Steps(7, 1);
  uint64_t visited = UiSystem::Get().VisitedCount();
  Steps(7, 1);
  EXPECT_LE(UiSystem::Get().VisitedCount() - visited, 4u);
  ExpectAsANewList("still frames after the changes");
}

// A grid's rows of cards enter and leave the clip as the list's rows do; what stays is kept where it stands.
constexpr const char* kGridScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Grid
      anchor: fill
      image: {raycast: true}
      scroll: {content: "@Canvas/Grid/Content"}
      children:
        - name: Content
          anchor: top
          grid: {columns: 5, cell: [180, 150], gap: [8, 8], pad: 16}
          children:
            - repeat: 150
              name: "Card{=index}"
              image: {}
              column: {gap: 4, pad: 8, align: center}
              children:
                - {name: Icon, size: [64, 64], image: {}}
                - {name: Name, label: {text: "Card {=number}", size: 26}}
)";

class KeptGridTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kGridScene); }
  ScrollView& grid() { return Get<ScrollView>("Canvas/Grid"); }
  void Steps(float dy, int n) {
    for (int i = 0; i < n; ++i) {
      grid().SetOffset({0, std::clamp(grid().Offset().y + dy, 0.f, grid().MaxOffset().y)});
      Frame();
      UiSystem::Get().BuildDrawList(kept, true);
    }
  }
  DrawList kept;
};

TEST_F(KeptGridTest, ARowLeavingTheClipMovesNoKeptCommand) {
  // A row comes into view at the bottom after 70 units, and the first row leaves at the top after 166; a card of
  // the fourth row stays in view all the while.
  Steps(7, 12);
  const Label& stays = Get<Label>("Canvas/Grid/Content/Card17/Name");
  int at = TextAt(kept, stays);
  ASSERT_GE(at, 0);
  Steps(7, 14);
  EXPECT_EQ(TextAt(kept, stays), at);
  ExpectAsANewList(kept, "the first row left the clip");
}

TEST_F(KeptGridTest, ARowEnteringTheClipIsAllAStepLooksAt) {
  // Over four rows' worth of steps, rows enter at the bottom and leave at the top; some fourteen rows of five
  // cards stay in view. A step looks at the canvas, the grid and its content, and at the cards of a row that
  // enters (three objects each), never at the cards that stay.
  Steps(7, 3);
  uint64_t most = 0;
  int entered = 0;
  for (int i = 0; i < 100; ++i) {
    uint64_t visited = UiSystem::Get().VisitedCount();
    Steps(7, 1);
    uint64_t looked = UiSystem::Get().VisitedCount() - visited;
    most = std::max(most, looked);
    entered += looked > 4;
  }
  EXPECT_GE(entered, 4) << "rows entered the clip";
  EXPECT_LE(most, 4u + 5 * 3) << "of some seventy cards in view";
  ExpectAsANewList(kept, "rows entered and left the clip");
}

TEST_F(KeptGridTest, ARowComingBackIntoTheClipIsCopiedFromWhatItDrew) {
  // Scrolled down, the first rows leave the clip; scrolled back up, they come into it again with nothing marked
  // since they were drawn. A step copies what the row of cards drew, moved, as one command, without a look at its
  // cards.
  Steps(7, 80);
  uint64_t least = ~uint64_t{0}, most = 0;
  std::vector<uint64_t> looks;
  for (int i = 0; i < 80; ++i) {
    uint64_t visited = UiSystem::Get().VisitedCount();
    Steps(-7, 1);
    looks.push_back(UiSystem::Get().VisitedCount() - visited);
    least = std::min(least, looks.back());
    most = std::max(most, looks.back());
  }
  EXPECT_GE(std::count_if(looks.begin(), looks.end(), [&](uint64_t n) { return n > least; }), 3)
      << "rows came back into the clip";
  EXPECT_EQ(most, least + 1) << "a look a row, not one a card";
  // Each row that came back stands in the list as one command holding what its five cards drew.
  size_t read = 0, rows = 0;
  for (size_t i = 0; i < kept.Size(); i = kept.Next(i)) {
    const DrawCmd& c = kept.Commands()[i];
    read += c.kind != DrawCmd::Kind::Skip;
    rows += c.kind == DrawCmd::Kind::Noted && c.noted->size() == 5 * 3;
  }
  EXPECT_GE(rows, 3u) << "rows of cards came back";
  EXPECT_LT(read, kept.Placed().size()) << "the commands the list holds, against those it draws";
  ExpectAsANewList(kept, "rows came back into the clip");
}

TEST_F(KeptGridTest, AJumpBackToTheTopCopiesTheRowsInViewAsTheyDrew) {
  // Scrolled to the end a step at a time, then back to the top at once: the rows in view there were drawn when
  // the list was, and nothing was marked since. Each comes back as one command, not as its cards.
  Steps(31, 120);
  ASSERT_EQ(grid().Offset().y, grid().MaxOffset().y);
  grid().SetOffset({0, 0});
  Frame();
  uint64_t visited = UiSystem::Get().VisitedCount();
  UiSystem::Get().BuildDrawList(kept, true);
  EXPECT_LE(UiSystem::Get().VisitedCount() - visited, 4u + 12) << "some eleven rows in view, of five cards each";
  ExpectAsANewList(kept, "back to the top at once");
  Steps(7, 30);
  ExpectAsANewList(kept, "scrolled on from the top");
}

TEST_F(KeptGridTest, ARowWithACardPlacedAnewOutOfViewIsDrawnAnew) {
  // The first row leaves the clip; then a card of it takes a shorter name, which is centred anew in the card with
  // nothing marked. Back in the clip, the row draws the card as it stands now, not as the row stood.
  Steps(7, 40);
  Get<Label>("Canvas/Grid/Content/Card1/Name").SetText("C");
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  Steps(-7, 40);
  ExpectAsANewList(kept, "a card of the row placed anew out of view");
  // Then the row is noted as it stands, and comes back as one command again.
  Steps(7, 40);
  Steps(-7, 40);
  size_t rows = 0;
  for (size_t i = 0; i < kept.Size(); i = kept.Next(i))
    rows += kept.Commands()[i].kind == DrawCmd::Kind::Noted && kept.Commands()[i].noted->size() == 5 * 3;
  EXPECT_EQ(rows, 1u) << "the first row came back";
  ExpectAsANewList(kept, "the row noted again came back");
}

/// A graphic that fills its rectangle, may be kept, and counts its drawings.
class CountedSheet : public Graphic {
 public:
  void Draw(DrawContext& ctx) override {
    ++draws;
    QuadCmd q;
    q.rect = ctx.pixels;
    ctx.list.Quad(q);
  }
  bool Retained() const override { return true; }
  int draws = 0;
};
TOLVA_COMPONENT(CountedSheet, "countedSheet");

// A list in a masked panel, both with a backdrop of their own, beside a panel of its own.
constexpr const char* kFramedScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Panel
      anchor: fill
      inset: [0, 0, 300, 0]
      countedSheet: {}
      mask: {}
      children:
        - name: List
          anchor: fill
          inset: [0, 100, 0, 0]
          countedSheet: {}
          scroll: {content: "@Canvas/Panel/List/Content"}
          children:
            - name: Content
              anchor: top
              column: {fit: true, gap: 8, pad: 16}
              children:
                - repeat: 60
                  name: "Row{=index}"
                  height: 100
                  image: {}
    - {name: Aside, anchor: bottom, height: 300, countedSheet: {}}
)";

class FramedListTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kFramedScene); }
  void Steps(float dy, int n) {
    auto& list = Get<ScrollView>("Canvas/Panel/List");
    for (int i = 0; i < n; ++i) {
      list.SetOffset({0, list.Offset().y + dy});
      Frame();
      UiSystem::Get().BuildDrawList(kept, true);
    }
  }
  int Draws() {
    return Get<CountedSheet>("Canvas/Panel").draws + Get<CountedSheet>("Canvas/Panel/List").draws +
           Get<CountedSheet>("Canvas/Aside").draws;
  }
  DrawList kept;
};

TEST_F(FramedListTest, AScrollStepKeepsWhatTheListsFramesDrew) {
  // Rows enter and leave the list's clip; the panel and the list above them draw nothing of their own again.
  Steps(7, 3);
  int draws = Draws();
  Steps(7, 40);
  EXPECT_EQ(Draws(), draws) << "the backdrops were drawn again";
  ExpectAsANewList(kept, "rows entered and left under the framed list");
  // A change draws the screen anew, backdrops and all; then the steps keep them again.
  Find("Canvas/Panel")->MarkDrawDirty();
  Frame();
  draws = Draws();
  Steps(7, 1);
  EXPECT_EQ(Draws(), draws + 3) << "the change";
  Steps(7, 20);
  EXPECT_EQ(Draws(), draws + 3) << "the steps after it";
  ExpectAsANewList(kept, "steps after a change");
}

TEST_F(KeptGridTest, ARowNotedWithCardsKeptAndDrawnAnewDrawsAsItStood) {
  // A row enters the clip at the bottom; then one of its cards takes a shorter name, and the step after keeps the
  // row's other cards where they drew, moved, and draws that one anew where it stands now. The row noted so comes
  // back as it stood.
  Steps(7, 1);
  uint64_t visited;
  do {
    visited = UiSystem::Get().VisitedCount();
    Steps(7, 1);
  } while (UiSystem::Get().VisitedCount() - visited <= 1);
  int last = 149;
  while (last > 0 && TextAt(kept, Get<Label>("Canvas/Grid/Content/Card" + std::to_string(last) + "/Name")) < 0) --last;
  Get<Label>("Canvas/Grid/Content/Card" + std::to_string(last - 2) + "/Name").SetText("C");
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  // (A list drawn anew to compare with here would note the row again.)
  Steps(-7, 30);
  Steps(7, 30);
  ExpectAsANewList(kept, "the row left the clip and came back");
}

TEST_F(KeptGridTest, AKeptGridDrawsAsANewOne) {
  struct Case {
    const char* what;
    std::function<void()> change;
    float step;
    int steps;
  } cases[] = {
      {"scrolled down a step at a time", [] {}, 7, 200},
      {"a card in view renamed", [&] { Get<Label>("Canvas/Grid/Content/Card100/Name").SetText("Renamed"); }, 13, 20},
      {"a card in view hidden", [&] { Find("Canvas/Grid/Content/Card104")->SetActive(false); }, 9.5f, 30},
      {"scrolled to the end and back up a step at a time", [] {}, -31, 80},
      {"scrolled down in long steps", [] {}, 211, 40},
      // Cards out of view that come back: one whose name took a text in place draws it, one marked is drawn anew.
      {"a card out of view given a name as long, then scrolled back to",
       [&] { Get<Label>("Canvas/Grid/Content/Card0/Name").SetText("Card 9"); }, -13, 220},
      {"a card out of view recoloured, then scrolled to",
       [&] { Get<Image>("Canvas/Grid/Content/Card140").SetColor({0, 1, 0, 1}); }, 211, 40},
      {"scrolled back up a step at a time after the recolouring", [] {}, -7, 400},
  };
  for (auto& c : cases) {
    c.change();
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    Steps(c.step, c.steps);
    ExpectAsANewList(kept, c.what);
    // The room kept runs leave behind is counted, and stays within the size of what is drawn.
    size_t read = 0;
    for (size_t i = 0; i < kept.Size(); i = kept.Next(i)) read += kept.Commands()[i].kind != DrawCmd::Kind::Skip;
    EXPECT_EQ(kept.Skipped(), kept.Size() - read) << c.what;
    EXPECT_LE(kept.Skipped(), read + 256) << c.what;
  }
}

// Grids searched for the clip a line at a time, with lines of several lengths and a short last line: at every
// offset, each card the clip meets is drawn and none a line beyond it.
class LinedGridTest : public tolva::testing::SceneFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LinedGridTest, DrawsTheCardsTheClipMeetsAndNoOthers) {
  const auto [columns, cards] = GetParam();
  std::string yaml = kGridScene;
  auto put = [&](const std::string& from, const std::string& to) { yaml.replace(yaml.find(from), from.size(), to); };
  put("columns: 5", "columns: " + std::to_string(columns));
  put("repeat: 150", "repeat: " + std::to_string(cards));
  Load(yaml);
  auto& grid = Get<ScrollView>("Canvas/Grid");
  DrawList list;
  for (float y : {0.f, 7.f, 150.f, 158.f, 1000.f, 2333.f, 1e6f, 40.f}) {
    grid.SetOffset({0, std::clamp(y, 0.f, grid.MaxOffset().y)});
    Frame();
    UiSystem::Get().BuildDrawList(list, true);
    std::set<std::string> drawn;
    list.ForEach([&](const DrawCmd& c) {
      if (c.kind == DrawCmd::Kind::Text) drawn.insert(c.text.run->text);
    });
    const Rect clip = grid.object().WorldRect();
    for (int i = 0; i < cards; ++i) {
      const Rect r = Find("Canvas/Grid/Content/Card" + std::to_string(i))->WorldRect();
      const bool meets = r.Top() > clip.y && r.y<clip.Top(), far = r.y> clip.Top() + r.h || r.Top() < clip.y - r.h;
      const bool shown = drawn.count("Card " + std::to_string(i + 1)) > 0;
      if (meets) EXPECT_TRUE(shown) << "card " << i << " at offset " << y;
      if (far) EXPECT_FALSE(shown) << "card " << i << " at offset " << y;
    }
  }
}
// Columns and cards: a short last line, and full ones.
INSTANTIATE_TEST_SUITE_P(Lines, LinedGridTest,
                         ::testing::Values(std::pair{5, 148}, std::pair{3, 100}, std::pair{7, 150}, std::pair{5, 150}));

// A short list, not searched for the clip: its rows are laid out as children, so the clip cuts the rows at its
// edges and leaves those past them out. Each row holds an empty toggle's holder.
constexpr const char* kShortListScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: List
      anchor: top
      height: 1000
      image: {raycast: true}
      scroll: {content: "@Canvas/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 16}
          children:
            - repeat: 6
              name: "Room{=index}"
              height: 300
              column: {gap: 8, pad: 16}
              image: {}
              children:
                - {name: Title, label: {text: "Room {=number}", size: 30}}
                - {name: Holder, layout: {ignore: true}}
                - {name: Picture, size: [200, 120], image: {}}
)";

class KeptShortListTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kShortListScene); }
  void StepTo(float y) {
    Get<ScrollView>("Canvas/List").SetOffset({0, y});
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
  }
  DrawList kept;
};

TEST_F(KeptShortListTest, AStillFrameKeepsWhatTheClipCutsOrLeavesOut) {
  // Scrolled into the second room: the clip cuts it at the top and the fourth at the bottom, and leaves the last
  // two out.
  StepTo(250);
  StepTo(257);
  uint64_t visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept, true));
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 1u) << "a still frame looks at the canvas alone";
  // A room's title taken in place keeps it so.
  Get<Label>("Canvas/List/Content/Room1/Title").SetText("Room 9");
  Frame();
  visited = UiSystem::Get().VisitedCount();
  ASSERT_TRUE(UiSystem::Get().BuildDrawList(kept));
  EXPECT_EQ(UiSystem::Get().VisitedCount() - visited, 0u) << "a text changed in place: the list is handed on";
  ExpectAsANewList(kept, "a cut room's title changed in place");
  // Scroll steps after still frames draw what the clip lets through at the new place.
  for (float y : {300.f, 640.f, 0.f}) {
    StepTo(y);
    StepTo(y);
    ExpectAsANewList(kept, "a still frame after a scroll step");
    StepTo(y + 3);
    ExpectAsANewList(kept, "scrolled after still frames");
  }
}

// A screen of a header and tabs beside a scroll view whose content holds two facts above a long list, as the
// content screens are made.
constexpr const char* kScreenScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Header
      anchor: top
      height: 160
      row: {gap: 16, pad: 24, align: center}
      image: {}
      children:
        - {name: Title, layout: {grow: 1}, label: {text: "Title", size: 48}}
        - {name: Badge, size: [88, 88], image: {}}
    - name: View
      anchor: fill
      inset: [160, 0, 200, 0]
      image: {raycast: true}
      scroll: {content: "@Canvas/View/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8, pad: 160}
          children:
            - {name: Next, height: 100, image: {}, children: [{name: Text, anchor: fill, label: {text: "Next", size: 30}}]}
            - {name: Left, height: 100, image: {}, children: [{name: Text, anchor: fill, label: {text: "Left", size: 30}}]}
            - name: Rows
              column: {fit: true, gap: 8}
              children:
                - repeat: 40
                  name: "Row{=index}"
                  height: 100
                  image: {}
                  children:
                    - {name: Title, anchor: fill, label: {text: "Row {=number}", size: 30}}
    - name: Tabs
      anchor: bottom
      height: 200
      row: {gap: 8, pad: 16}
      children:
        - repeat: 3
          name: "Tab{=index}"
          size: [200, 160]
          image: {}
)";

/// A screen scrolled a step at a time, its kept list built each frame.
class ScrolledScreenTest : public tolva::testing::SceneFixture {
 protected:
  ScrolledScreenTest(const char* scene, const char* view) : scene_(scene), view_(view) {}
  void SetUp() override { Load(scene_); }
  ScrollView& view() { return Get<ScrollView>(view_); }
  /// Scrolls by `dy` units `n` times, building the kept list each frame; returns the fewest objects a step looked at.
  uint64_t Steps(float dy, int n) {
    uint64_t fewest = ~uint64_t{0};
    for (int i = 0; i < n; ++i) {
      view().SetOffset({0, std::clamp(view().Offset().y + dy, 0.f, view().MaxOffset().y)});
      Frame();
      uint64_t visited = UiSystem::Get().VisitedCount();
      UiSystem::Get().BuildDrawList(kept, true);
      fewest = std::min(fewest, UiSystem::Get().VisitedCount() - visited);
    }
    return fewest;
  }
  DrawList kept;

 private:
  const char* scene_;
  const char* view_;
};

class KeptScreenTest : public ScrolledScreenTest {
 protected:
  KeptScreenTest() : ScrolledScreenTest(kScreenScene, "Canvas/View") {}
};

TEST_F(KeptScreenTest, AScrollStepLooksAtThePathToWhatMovedAlone) {
  // The header, its title and badge, and the tabs stay as they were; so do the facts while they lie wholly in the
  // view or wholly above it. A step looks at the content and the list alone: not at the canvas and the view on the
  // way down to them (4 objects before), nor at the header and the tabs, nor at the facts (8 before that).
  Steps(7, 3);
  EXPECT_EQ(Steps(7, 10), 2u) << "with the facts in view";
  Steps(7, 60);
  EXPECT_EQ(Steps(7, 10), 2u) << "with the facts scrolled away";
  ExpectAsANewList(kept, "the facts scrolled away");
}

TEST_F(KeptScreenTest, AKeptScreenDrawsAsANewOne) {
  struct Case {
    const char* what;
    std::function<void()> change;
    float step;
    int steps;
  } cases[] = {
      {"scrolled down past the facts a step at a time", [] {}, 7, 60},
      {"scrolled back up to the facts", [] {}, -11, 60},
      {"the header's title renamed", [&] { Get<Label>("Canvas/Header/Title").SetText("Renamed"); }, 9, 30},
      {"a tab recoloured", [&] { Get<Image>("Canvas/Tabs/Tab1").SetColor({1, 0, 0, 1}); }, -5, 20},
      {"a fact hidden", [&] { Find("Canvas/View/Content/Left")->SetActive(false); }, 13, 40},
      {"scrolled to the end and back in long steps", [] {}, 211, 40},
      {"scrolled up in long steps", [] {}, -173, 40},
  };
  for (auto& c : cases) {
    c.change();
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    Steps(c.step, c.steps);
    ExpectAsANewList(kept, c.what);
    size_t read = 0;
    for (size_t i = 0; i < kept.Size(); i = kept.Next(i)) read += kept.Commands()[i].kind != DrawCmd::Kind::Skip;
    EXPECT_LE(kept.Skipped(), read + 256) << c.what;
  }
}

// A screen as the game mounts one: its list two wrappers down the main canvas (the canvas's safe area and the
// screen's own frame), and a second canvas drawn after it.
constexpr const char* kWrappedScene = R"(
- name: Main
  canvas: {}
  anchor: fill
  children:
    - name: SafeArea
      anchor: fill
      children:
        - name: Screen
          anchor: fill
          image: {}
          children:
            - name: View
              anchor: fill
              inset: [0, 0, 200, 0]
              scroll: {content: "@Main/SafeArea/Screen/View/Content"}
              children:
                - name: Content
                  anchor: top
                  column: {fit: true, gap: 8, pad: 16}
                  children:
                    - repeat: 40
                      name: "Row{=index}"
                      height: 100
                      image: {}
                      children:
                        - {name: Title, anchor: fill, label: {text: "Row {=number}", size: 30}}
            - {name: Back, anchor: bottom, height: 200, image: {}, children: [{name: Text, anchor: fill, label: {text: "Back", size: 30}}]}
- name: Overlay
  canvas: {order: 1}
  anchor: fill
  children:
    - {name: Badge, anchor: top, height: 120, image: {}, children: [{name: Text, anchor: fill, label: {text: "New", size: 30}}]}
    - name: Strip
      anchor: top
      height: 120
      inset: [120, 0, 0, 0]
      scroll: {content: "@Overlay/Strip/Chips", horizontal: true, vertical: false}
      children:
        - name: Chips
          anchor: left
          row: {fit: true, gap: 8}
          children:
            - {repeat: 12, name: "Chip{=index}", size: [200, 120], image: {}}
)";

class KeptWrappedScreenTest : public ScrolledScreenTest {
 protected:
  KeptWrappedScreenTest() : ScrolledScreenTest(kWrappedScene, "Main/SafeArea/Screen/View") {}
};

// A card as the screens make them: a column that fits its content, as wide as its widest child (the title),
// holding a title, a countdown and a foot, above a second card.
constexpr const char* kCardScene = R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Cards
      anchor: top
      column: {fit: true, gap: 20, align: start}
      children:
        - name: Card
          width: 200
          image: {}
          column: {fit: true, gap: 10, pad: 20, align: center}
          children:
            - {name: Title, label: {text: "A long title", size: 40, wrap: false}}
            - {name: Countdown, label: {text: "5m", size: 40, wrap: false}}
            - {name: Foot, size: [60, 60], image: {}}
        - {name: Other, size: [300, 100], image: {}, children: [{name: Text, anchor: fill, label: {text: "Other", size: 30}}]}
)";

class TextOfNewLengthTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(kCardScene);
    UiSystem::Get().BuildDrawList(kept, true);
  }
  struct Counts {
    uint64_t arranged, visited, changes;
  };
  /// Sets the text and builds the kept list: what the frame laid out, looked at and counted as changed.
  Counts Retext(const char* path, const char* text) {
    Counts before{UiSystem::Get().ArrangedCount(), UiSystem::Get().VisitedCount(), Object::Changes()};
    Get<Label>(path).SetText(text);
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    return {UiSystem::Get().ArrangedCount() - before.arranged, UiSystem::Get().VisitedCount() - before.visited,
            Object::Changes() - before.changes};
  }
  /// Whether every rectangle is the one a whole layout gives.
  void ExpectAsAWholeLayout(const std::string& after) {
    std::map<std::string, Rect> incremental, whole;
    std::function<void(Object&, std::map<std::string, Rect>&)> collect = [&](Object& o, auto& out) {
      out[o.Path()] = o.WorldRect();
      for (auto& c : o.Children()) collect(*c, out);
    };
    collect(rt->FindScene("Test")->Root(), incremental);
    rt->layoutDirty = true;
    UiSystem::Get().LayoutNow();
    collect(rt->FindScene("Test")->Root(), whole);
    for (auto& [path, r] : whole) {
      const Rect& got = incremental[path];
      EXPECT_TRUE(got.x == r.x && got.y == r.y && got.w == r.w && got.h == r.h)
          << after << ": " << path << " at " << got.x << "," << got.y << " " << got.w << "x" << got.h
          << ", a whole layout puts it at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
  }
  DrawList kept;
};

TEST_F(KeptWrappedScreenTest, AScrollStepLooksAtTheScrolledListAloneWhateverIsAboveIt) {
  // While no row enters or leaves the view, a step looks at the list only: not at the canvas, the safe area, the
  // screen and the view on the way down to it, which it did before, nor at the screen's button and the overlay.
  Steps(1, 3);
  EXPECT_EQ(Steps(1, 10), 1u);
  // Rows entering and leaving make the list's commands longer and shorter, and what follows them in the draw list
  // (the button, the overlay's canvas) moves: the kept list still draws what a list drawn anew draws.
  for (float step : {7.f, 53.f, -31.f, 211.f, -173.f}) {
    Steps(step, 40);
    ExpectAsANewList(kept, "scrolled by " + std::to_string(step));
  }
  // A change above the list is drawn, and the steps after it go on keeping the rest.
  Get<Image>("Main/SafeArea/Screen/Back").SetColor({1, 0, 0, 1});
  Get<Label>("Overlay/Badge/Text").SetText("Newer");
  Frame();
  UiSystem::Get().BuildDrawList(kept, true);
  Steps(9, 30);
  ExpectAsANewList(kept, "the button recoloured and the badge renamed");
  // A second scroll view, on the other canvas, scrolled alone and in the same frames as the list.
  ScrollView& strip = Get<ScrollView>("Overlay/Strip");
  for (int i = 0; i < 40; ++i) {
    strip.SetOffset({std::fmod(strip.Offset().x + 37, strip.MaxOffset().x), 0});
    if (i % 2) view().SetOffset({0, std::fmod(view().Offset().y + 23, view().MaxOffset().y)});
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
  }
  ExpectAsANewList(kept, "the strip scrolled alone and with the list");
  // Texts taken in place above the list, in it and on the other canvas, in the frames of scroll steps and between
  // them: a step goes down the way the last one took only while every change since lies below its end.
  Label& back = Get<Label>("Main/SafeArea/Screen/Back/Text");
  Label& badge = Get<Label>("Overlay/Badge/Text");
  for (int i = 0; i < 24; ++i) {
    if (i % 3 == 0) back.SetText(i % 2 ? "Back" : "Bock");
    if (i % 4 == 1) badge.SetText(i % 2 ? "Now" : "New");
    if (i % 5 == 2) Get<Label>("Main/SafeArea/Screen/View/Content/Row3/Title").SetText(i % 2 ? "Row 9" : "Row 4");
    if (i % 2) view().SetOffset({0, std::fmod(view().Offset().y + 9, view().MaxOffset().y)});
    Frame();
    UiSystem::Get().BuildDrawList(kept, true);
    ExpectAsANewList(kept, "texts changed in place at step " + std::to_string(i));
  }
}

TEST_F(TextOfNewLengthTest, ATextThatKeepsItsLineIsAllThatIsLaidOutAndDrawn) {
  // The countdown leaves whole minutes: wider, still narrower than the title, so the card keeps its width and its
  // other children stand; the countdown is placed again across the card alone and drawn anew, with no change
  // counted, so the rest of the list is kept. It was the card, its three children and the card below, and the
  // whole screen drawn anew.
  const Rect foot = Find("Canvas/Cards/Card/Foot")->WorldRect();
  Counts c = Retext("Canvas/Cards/Card/Countdown", "4:59");
  EXPECT_EQ(c.arranged, 1u);
  EXPECT_EQ(c.changes, 0u);
  EXPECT_LE(c.visited, 5u) << "the canvas, the cards, the card and its countdown";
  EXPECT_FLOAT_EQ(Find("Canvas/Cards/Card/Countdown")->WorldRect().w, 80);
  EXPECT_FLOAT_EQ(Find("Canvas/Cards/Card/Foot")->WorldRect().x, foot.x);
  ExpectAsANewList(kept, "the countdown widened");
  ExpectAsAWholeLayout("the countdown widened");
  // A label anchored in its parent is placed again alone, whatever its text.
  EXPECT_EQ(Retext("Canvas/Cards/Other/Text", "Other\nand more").changes, 0u);
  ExpectAsANewList(kept, "the text of the card below renamed");
}

TEST_F(TextOfNewLengthTest, TextsOfNewLengthInTwoCardsAreEachDrawnAlone) {
  // Two texts that keep their lines, in two cards, in one frame (a market's two refresh countdowns): each is
  // placed again and drawn anew alone, in the list kept about both; the cards that hold them are not drawn again.
  const char* texts[][2] = {{"4:59", "Other and more"}, {"5m", "Other"}, {"4:58", "Other\nand more"}};
  for (const auto& [countdown, other] : texts) {
    Get<Label>("Canvas/Cards/Other/Text").SetText(other);
    const Counts c = Retext("Canvas/Cards/Card/Countdown", countdown);
    const std::string what = std::string("the countdown at ") + countdown;
    EXPECT_EQ(c.changes, 0u) << what;
    EXPECT_EQ(c.visited, 2u) << what << ": the two texts alone";
    ExpectAsANewList(kept, what);
    UiSystem::Get().BuildDrawList(kept, true);  // the list built last again, after the one drawn from nothing
  }
  ExpectAsAWholeLayout("the texts changed three times");
}

TEST_F(TextOfNewLengthTest, ATextThatMovesItsLineLaysOutItsReachAndDrawsItAnewAlone) {
  struct Case {
    const char* what;
    const char* path;
    const char* text;
  } cases[] = {
      {"the countdown grows wider than the card", "Canvas/Cards/Card/Countdown", "4 hours 59 minutes"},
      {"the widest text shrinks", "Canvas/Cards/Card/Countdown", "4:59"},
      {"the title, the widest, shrinks", "Canvas/Cards/Card/Title", "Short"},
  };
  // The cards and what they hold are laid out as before; what that moved is drawn anew in the list kept about it,
  // and no change is counted.
  for (const Case& c : cases) {
    EXPECT_EQ(Retext(c.path, c.text).changes, 0u) << c.what;
    ExpectAsANewList(kept, c.what);
    UiSystem::Get().BuildDrawList(kept, true);  // the list built last again, after the one drawn from nothing
  }
  ExpectAsAWholeLayout("the texts changed");
}

TEST_F(TextOfNewLengthTest, ACountdownBackAtAShapeTakesTheLayoutItGaveUp) {
  RetextCounting counting;
  Label& countdown = Get<Label>("Canvas/Cards/Card/Countdown");
  // Twice a minute the text changes shape, each time back to the one it had before it: after its first clock
  // second, each shape's text goes into the layouts it gave up, and nothing is laid out from nothing.
  Retext("Canvas/Cards/Card/Countdown", "4:59");
  counting.laidOut = 0;
  for (const char* now : {"4:58", "4m", "3:59", "3:58", "3m", "2:59", "2m"}) {
    Retext("Canvas/Cards/Card/Countdown", now);
    EXPECT_GE(TextAt(kept, countdown), 0) << now << " is what the kept list draws";
    EXPECT_FLOAT_EQ(Find("Canvas/Cards/Card/Countdown")->WorldRect().w, std::strlen(now) * 20.f) << now;
    ExpectAsANewList(kept, std::string("the countdown at ") + now);
    UiSystem::Get().BuildDrawList(kept, true);
  }
  EXPECT_EQ(counting.laidOut, 0);
  ExpectAsAWholeLayout("the countdown's shapes taken back");

  // A layout given up is taken back only where it lays out the text as a layout from nothing would.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* text;
  } cases[] = {
      {"where the engine cannot take the glyphs in place", [&] { counting.retext = false; }, "1:59"},
      {"at another size",
       [&] {
         counting.retext = true;
         countdown.size = 44;
       },
       "1m"},
      {"in another colour",
       [&] {
         Retext("Canvas/Cards/Card/Countdown", "0:59");
         countdown.color = {1, 0, 0, 1};
       },
       "0m"},
  };
  for (const Case& c : cases) {
    c.change();
    counting.laidOut = 0;
    Retext("Canvas/Cards/Card/Countdown", c.text);
    EXPECT_GT(counting.laidOut, 0) << c.what;
    const int at = TextAt(kept, countdown);
    ASSERT_GE(at, 0) << c.what;
    const TextStyle& drawn = kept.Commands()[static_cast<size_t>(at)].text.run->style;
    EXPECT_EQ(drawn.size, countdown.size * UiSystem::Get().Scale()) << c.what;
    EXPECT_EQ(drawn.color.r, countdown.color.r) << c.what;
    ExpectAsANewList(kept, c.what);
    UiSystem::Get().BuildDrawList(kept, true);
  }
  ExpectAsAWholeLayout("the countdown laid out anew");
  TextEngine::Install(&text);
}

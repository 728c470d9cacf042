// A change is laid out again only as far as it can reach: a marker moved on one canvas leaves the other canvas and
// its own siblings alone, a change of scale lays out nothing, a group that fits its content still grows with it
// while a row whose height is fixed keeps a change to itself, and whatever the change, every rectangle is the one a
// whole layout gives.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Hud
  canvas: {}
  anchor: fill
  children:
    - name: Marker
      size: [40, 40]
      image: {}
      children:
        - {name: Dot, anchor: fill, image: {}}
    - {name: Beside, size: [40, 40], pos: [100, 0], image: {}}
- name: Screen
  canvas: {order: 1}
  anchor: fill
  children:
    - name: Panel
      anchor: top
      column: {fit: true, gap: 10, pad: 20}
      children:
        - name: Head
          row: {fit: true, gap: 10}
          children:
            - {name: Name, label: {text: "Ann", size: 40, wrap: false}}
            - {name: Badge, size: [50, 50]}
        - name: Body
          height: 300
          children:
            - {name: Mark, size: [40, 40]}
    - name: List
      anchor: bottom
      height: 600
      scroll: {content: "@Screen/List/Content"}
      children:
        - name: Content
          anchor: top
          column: {fit: true, gap: 8}
          children:
            - repeat: 12
              name: "Row{=index}"
              height: 100
              row: {gap: 8}
              children:
                - {name: Text, layout: {grow: 1}, label: {text: "Row {=number}", size: 30}}
                - {name: Go, size: [80, 80]}
    - {name: Aside, anchor: top-left, size: [100, 100], image: {}}
)";

/// A scene whose layout passes are counted: the object at a path, and the objects a change lays out.
class LayoutCountFixture : public tolva::testing::SceneFixture {
 protected:
  Object& At(const char* path) {
    if (Object* o = Find(path)) return *o;
    throw std::runtime_error(std::string("no object at ") + path);
  }
  /// Objects placed by layout in the next frame.
  uint64_t ArrangedIn(const std::function<void()>& change) {
    uint64_t before = UiSystem::Get().ArrangedCount();
    change();
    Frame();
    return UiSystem::Get().ArrangedCount() - before;
  }
};

class RelayoutTest : public LayoutCountFixture {
 protected:
  void SetUp() override { Load(kScene); }

 public:
  /// The rectangles of what shows and of what is switched off under it: what is inside a hidden object is laid
  /// out when it shows.
  static void Collect(Object& o, std::map<std::string, Rect>& out) {
    out[o.Path()] = o.WorldRect();
    if (o.ActiveInHierarchy())
      for (auto& c : o.Children()) Collect(*c, out);
  }

 protected:
  std::map<std::string, Rect> Rects() {
    std::map<std::string, Rect> out;
    Collect(rt->FindScene("Test")->Root(), out);
    return out;
  }
};

TEST_F(RelayoutTest, AMarkerMovedEachFrameLaysOutItsOwnSubtreeOnly) {
  Rect beside = At("Hud/Beside").WorldRect(), aside = At("Screen/Aside").WorldRect();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(ArrangedIn([&] { At("Hud/Marker").EditTransform().position.x = 10.f * i; }), 1u)
        << "the marker, its dot moved along; not its sibling, not the other canvas";
    EXPECT_FLOAT_EQ(At("Hud/Marker/Dot").WorldRect().x, 540 - 20 + 10.f * i);
  }
  EXPECT_FLOAT_EQ(At("Hud/Beside").WorldRect().x, beside.x);
  EXPECT_FLOAT_EQ(At("Screen/Aside").WorldRect().y, aside.y);

  rt->drawDirty = false;
  EXPECT_EQ(ArrangedIn([&] { At("Hud/Marker").EditTransform().scale = {1.5f, 1.5f, 1}; }), 0u)
      << "scale is applied when drawing";
  EXPECT_TRUE(rt->drawDirty);
  EXPECT_EQ(ArrangedIn([&] { At("Hud/Marker").EditTransform().position.x += 0; }), 0u);
  EXPECT_EQ(ArrangedIn([&] { At("Screen/Panel/Head/Badge").EditTransform().position.y = 30; }), 0u)
      << "a row places its children wherever their positions say";
}

TEST_F(RelayoutTest, AGroupThatFitsItsContentStillFollowsAChangeInside) {
  float panelHeight = At("Screen/Panel").WorldRect().h;
  Rect badge = At("Screen/Panel/Head/Badge").WorldRect();
  // The panel fits its column, so what changes inside lays out the panel again and nothing beside it; of the
  // panel's objects, those whose rectangles and content stay as they were are left as they are.
  EXPECT_EQ(ArrangedIn([&] { At("Screen/Panel/Body").EditTransform().sizeDelta.y = 500; }), 2u) << "panel, body";
  EXPECT_FLOAT_EQ(At("Screen/Panel").WorldRect().h, panelHeight + 200);
  EXPECT_FLOAT_EQ(At("Screen/Panel/Head/Badge").WorldRect().y, badge.y) << "the panel grows down from its top";

  // 20 units a character: six more push the badge 120 units along its row.
  EXPECT_EQ(ArrangedIn([&] { At("Screen/Panel/Head/Name").Get<Label>()->SetText("Annabelle"); }), 3u)
      << "panel, head and name; the badge moved whole";
  EXPECT_FLOAT_EQ(At("Screen/Panel/Head/Badge").WorldRect().x, badge.x + 120);

  // A row of the list keeps its height whatever its text: the list reads nothing else of it, so the row alone (and
  // its text; its button stays where it was) is laid out again, though the column around it measures its width
  // from the rows.
  Rect go = At("Screen/List/Content/Row3/Go").WorldRect();
  EXPECT_EQ(ArrangedIn([&] { At("Screen/List/Content/Row3/Text").Get<Label>()->SetText("Row three, renamed"); }), 2u);
  EXPECT_FLOAT_EQ(At("Screen/List/Content/Row3/Go").WorldRect().x, go.x);

  // A row added at the end of the list: the column and the new row are laid out, the twelve rows above stay.
  Rect first = At("Screen/List/Content/Row0/Go").WorldRect();
  EXPECT_EQ(ArrangedIn([&] { At("Screen/List/Content").AddChild("Row12").EditTransform().sizeDelta = {0, 100}; }), 2u);
  EXPECT_FLOAT_EQ(At("Screen/List/Content/Row0/Go").WorldRect().y, first.y);
  EXPECT_FLOAT_EQ(At("Screen/List/Content/Row12").WorldRect().Top(), At("Screen/List/Content/Row11").WorldRect().y - 8);
}

// A subtree laid out again leaves those above it standing: moved later, they are moved whole, not laid out anew.
// What changed in a hidden row is still laid out as the row shows.
TEST_F(RelayoutTest, WhatWasLaidOutAgainIsMovedWholeWithItsParentLater) {
  auto expectAsAWholeLayout = [&](const char* what) {
    auto incremental = Rects();
    rt->layoutDirty = true;
    UiSystem::Get().LayoutNow();
    for (auto& [path, r] : Rects()) {
      const Rect& got = incremental[path];
      EXPECT_TRUE(std::abs(got.x - r.x) < 1e-3f && std::abs(got.y - r.y) < 1e-3f && std::abs(got.w - r.w) < 1e-3f &&
                  std::abs(got.h - r.h) < 1e-3f)
          << what << ": " << path;
    }
  };
  EXPECT_EQ(ArrangedIn([&] { At("Screen/Panel/Body/Mark").EditTransform().position.x = 30; }), 1u);
  EXPECT_EQ(ArrangedIn([&] { At("Screen/Panel").EditTransform().position.x += 10; }), 1u)
      << "the panel alone; its body, whose mark was laid out again before, is moved whole";
  expectAsAWholeLayout("the panel moved");

  ArrangedIn([&] { At("Screen/List/Content/Row3").SetActive(false); });
  ArrangedIn([&] {
    At("Screen/List/Content/Row3/Text").Get<Label>()->SetText("Row three, renamed while hidden, and longer");
    At("Screen/List/Content/Row4/Text").Get<Label>()->SetText("Row four, renamed");
  });
  ArrangedIn([&] { At("Screen/List").EditTransform().sizeDelta.y = 700; });
  ArrangedIn([&] { At("Screen/List/Content/Row3").SetActive(true); });
  expectAsAWholeLayout("a row shown after its text changed while it was hidden");
}

TEST_F(RelayoutTest, EveryChangeEndsWithTheRectanglesOfAWholeLayout) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a text grows in a row of a fitting column",
       [&] { At("Screen/Panel/Head/Name").Get<Label>()->SetText("Bartholomew"); }},
      {"a child of a row hides", [&] { At("Screen/Panel/Head/Badge").SetActive(false); }},
      {"a child is added to a column",
       [&] { At("Screen/Panel").AddChild("Extra").EditTransform().sizeDelta = {0, 70}; }},
      {"a column's gap changes",
       [&] {
         At("Screen/Panel").Get<Column>()->gap = 30;
         At("Screen/Panel").MarkLayoutDirty();
       }},
      {"the list scrolls", [&] { At("Screen/List").Get<ScrollView>()->SetOffset({0, 250}); }},
      {"a row of the scrolled list grows", [&] { At("Screen/List/Content/Row3").EditTransform().sizeDelta.y = 160; }},
      {"a row of the scrolled list goes", [&] { At("Screen/List/Content/Row5").Destroy(); }},
      {"a marker moves while a text changes",
       [&] {
         At("Hud/Marker").EditTransform().position = {-200, 300, 0};
         At("Screen/List/Content/Row0/Text").Get<Label>()->SetText("First row, renamed");
       }},
      {"the marker hides", [&] { At("Hud/Marker").SetActive(false); }},
      {"the marker shows again", [&] { At("Hud/Marker").SetActive(true); }},
      {"a row comes at the end of the list",
       [&] { At("Screen/List/Content").AddChild("Row12").EditTransform().sizeDelta = {0, 100}; }},
      {"the list moves up", [&] { At("Screen/List").EditTransform().sizeDelta.y = 700; }},
      {"a row of the list hides", [&] { At("Screen/List/Content/Row1").SetActive(false); }},
      {"the row shows again", [&] { At("Screen/List/Content/Row1").SetActive(true); }},
  };
  for (const Case& c : cases) {
    c.change();
    Frame();
    UiSystem::Get().LayoutNow();  // what went at the end of the frame, as drawing would
    auto incremental = Rects();
    rt->layoutDirty = true;
    UiSystem::Get().LayoutNow();
    auto whole = Rects();
    ASSERT_EQ(incremental.size(), whole.size()) << c.what;
    for (auto& [path, r] : whole) {
      const Rect& got = incremental[path];
      EXPECT_TRUE(std::abs(got.x - r.x) < 1e-3f && std::abs(got.y - r.y) < 1e-3f && std::abs(got.w - r.w) < 1e-3f &&
                  std::abs(got.h - r.h) < 1e-3f)
          << c.what << ": " << path << " at " << got.x << "," << got.y << " " << got.w << "x" << got.h
          << ", a whole layout puts it at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
  }
}

// What is inside a hidden object is not laid out by a change (not even the change that hides it), though the hidden
// object takes its rectangle: what changed in it while hidden is laid out when it shows, the rest moved whole, and it
// stands where a whole layout puts it. A whole layout still lays out what is hidden, so that it shows in the window's
// size and terms of the day.
TEST_F(RelayoutTest, AHiddenListIsLaidOutWhenItShows) {
  Object& list = At("Screen/List");
  EXPECT_EQ(ArrangedIn([&] { list.SetActive(false); }), 1u) << "the list placed, not its 37 objects";
  EXPECT_EQ(ArrangedIn([&] {
              At("Screen/List/Content/Row3").EditTransform().sizeDelta.y = 160;
              list.EditTransform().sizeDelta.y = 700;
            }),
            1u)
      << "the list placed, its content and rows not laid out";
  EXPECT_EQ(ArrangedIn([&] { list.SetActive(true); }), 27u)
      << "the list, its content, each row with the text that switched on in it, and the button of the row that grew";
  UiSystem::Get().LayoutNow();
  auto incremental = Rects();
  rt->layoutDirty = true;
  UiSystem::Get().LayoutNow();
  auto whole = Rects();
  for (auto& [path, r] : whole) {
    const Rect& got = incremental[path];
    EXPECT_TRUE(std::abs(got.x - r.x) < 1e-3f && std::abs(got.y - r.y) < 1e-3f && std::abs(got.w - r.w) < 1e-3f &&
                std::abs(got.h - r.h) < 1e-3f)
        << path << " at " << got.x << "," << got.y << " " << got.w << "x" << got.h << ", a whole layout puts it at "
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }

  list.SetActive(false);
  Frame();
  rt->layoutDirty = true;
  EXPECT_GT(ArrangedIn([] {}), 38u) << "a whole layout takes in the hidden list";
}

// A canvas switched on lays out its own tree, where what changed while it was off is laid out again and the rest
// is moved whole; the screen's canvas is not touched. One switched off hands the canvas inside it to the column.
constexpr const char* kModalScene = R"(
- name: Screen
  canvas: {}
  anchor: fill
  children:
    - name: Content
      anchor: top
      column: {fit: true, gap: 8}
      children:
        - {repeat: 12, name: "Row{=index}", height: 100, label: {text: "Row {=number}", size: 30}}
- name: Modal
  canvas: {order: 5}
  anchor: fill
  children:
    - name: Panel
      anchor: center
      width: 600
      column: {fit: true, gap: 10, pad: 20}
      children:
        - {name: Title, label: {text: "Title", size: 40, wrap: false}}
        - {name: Count, label: {text: "+1", size: 40, wrap: false}}
        - {name: Foot, height: 80}
    - name: Inner
      canvas: {order: 6}
      anchor: [0, 0, 1, 0]
      height: 200
      children:
        - {name: Bar, anchor: fill, image: {}}
)";

class CanvasSwitchTest : public LayoutCountFixture {
 protected:
  void SetUp() override { Load(kModalScene); }
  void ExpectAsAWholeLayout(const char* what) {
    std::map<std::string, Rect> incremental, whole;
    RelayoutTest::Collect(rt->FindScene("Test")->Root(), incremental);
    rt->layoutDirty = true;
    UiSystem::Get().LayoutNow();
    RelayoutTest::Collect(rt->FindScene("Test")->Root(), whole);
    for (auto& [path, r] : whole) {
      const Rect& got = incremental[path];
      EXPECT_TRUE(std::abs(got.x - r.x) < 1e-3f && std::abs(got.y - r.y) < 1e-3f && std::abs(got.w - r.w) < 1e-3f &&
                  std::abs(got.h - r.h) < 1e-3f)
          << what << ": " << path << " at " << got.x << "," << got.y << " " << got.w << "x" << got.h
          << ", a whole layout puts it at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
  }
};

TEST_F(CanvasSwitchTest, ACanvasSwitchedOnLaysOutWhatChangedInItAlone) {
  Canvas& modal = *At("Modal").Get<Canvas>();
  EXPECT_EQ(ArrangedIn([&] { modal.SetEnabled(false); }), 2u)
      << "its inner canvas and the bar, laid out from the column now; nothing else";
  EXPECT_EQ(ArrangedIn([&] { At("Modal/Panel/Count").Get<Label>()->SetText("+12345"); }), 0u)
      << "nothing lays out a canvas that is off";
  EXPECT_EQ(ArrangedIn([&] { modal.SetEnabled(true); }), 5u)
      << "the modal, its panel and the count that changed while it was off, and its inner canvas and bar back in "
         "their strip; the title and the foot are moved whole; not the screen's 13 objects";
  ExpectAsAWholeLayout("switched on");
  modal.SetEnabled(false);
  Frame();
  ExpectAsAWholeLayout("switched off");
  EXPECT_EQ(ArrangedIn([&] { modal.SetEnabled(true); }), 7u) << "the whole layout passed it by: all of it";

  EXPECT_EQ(ArrangedIn([&] { At("Modal/Inner").Get<Canvas>()->SetEnabled(false); }), 1u)
      << "a canvas under another one is its own object alone, as any part switched on or off, its bar moved whole";
  EXPECT_EQ(ArrangedIn([&] { At("Modal/Inner").Get<Canvas>()->SetEnabled(true); }), 1u);
  EXPECT_EQ(ArrangedIn([&] { At("Screen").Get<Canvas>()->SetEnabled(false); }), 0u);
  EXPECT_EQ(ArrangedIn([&] { At("Screen").Get<Canvas>()->SetEnabled(true); }), 0u)
      << "nothing changed in the screen while it was off: it stands as it was laid out";
  ExpectAsAWholeLayout("the screen switched off and on");
}

// A canvas that missed a layout while it was off is laid out as it comes back: a change inside it, one inside a
// canvas within it laid out from the column meanwhile, or a new window size that laid out the canvases on show.
TEST_F(CanvasSwitchTest, ACanvasThatMissedALayoutWhileOffIsLaidOutAsItComesBack) {
  Canvas& modal = *At("Modal").Get<Canvas>();
  struct Case {
    const char* what;
    std::function<void()> whileOff;
  } cases[] = {
      {"a text inside it", [&] { At("Modal/Panel/Count").Get<Label>()->SetText("+12345"); }},
      {"its inner canvas's bar", [&] { At("Modal/Inner/Bar").EditTransform().sizeDelta.y = 30; }},
      {"a new window size", [&] { UiSystem::Get().SetViewport({720, 1600}); }},
  };
  for (auto& c : cases) {
    modal.SetEnabled(false);
    Frame();
    ArrangedIn(c.whileOff);
    EXPECT_GE(ArrangedIn([&] { modal.SetEnabled(true); }), 2u) << c.what;
    ExpectAsAWholeLayout(c.what);
  }
}

}  // namespace

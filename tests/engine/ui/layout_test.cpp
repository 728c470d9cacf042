// Rows and columns whose growing children meet content longer than the line give the space back; a window wider
// than the column shows nothing beside it.
#include <gtest/gtest.h>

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
        - {name: B, layout: {grow: 1, minWidth: 250}, label: {text: "", size: 40, wrap: false}}
    - name: Stack
      anchor: top-right
      size: [300, 500]
      column: {gap: 20}
      children:
        - {name: Head, height: 100}
        - {name: List, height: 800, layout: {grow: 1}}
        - {name: Foot, height: 60}
    - {name: Aside, anchor: left, width: 200, pos: [-300, 0], image: {raycast: true}, button: {onClick: [{call: $Probe.Count}]}}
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

TEST_F(LayoutTest, OverflowIsTakenInSharesOfGrowthDownToEachMinimum) {
  // 600 + 400 in a line of 600: each gives 200, B stops at its minimum of 250 and A gives the remaining 50.
  Show("Canvas/Pair/A", 30);
  Show("Canvas/Pair/B", 20);
  EXPECT_FLOAT_EQ(At("Canvas/Pair/A").w, 350);
  EXPECT_FLOAT_EQ(At("Canvas/Pair/B").w, 250);
  EXPECT_FLOAT_EQ(At("Canvas/Pair/B").Right(), At("Canvas/Pair").Right());
  // Both short: each gets half of the spare 250 on top of its own length (B's is its minimum).
  Show("Canvas/Pair/A", 5);
  Show("Canvas/Pair/B", 5);
  EXPECT_FLOAT_EQ(At("Canvas/Pair/A").w, 100 + 125);
  EXPECT_FLOAT_EQ(At("Canvas/Pair/B").w, 250 + 125);
}

TEST_F(LayoutTest, AColumnShrinksItsGrowingChildToKeepTheFootInside) {
  Rect stack = At("Canvas/Stack"), list = At("Canvas/Stack/List"), foot = At("Canvas/Stack/Foot");
  EXPECT_FLOAT_EQ(list.h, 500 - 100 - 60 - 2 * 20);
  EXPECT_FLOAT_EQ(foot.y, stack.y);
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

}  // namespace

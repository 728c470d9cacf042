// A label keeps the text it laid out for drawing only while it can be seen: a screen hidden by its group and an
// inactive label give it up, and each lays its text out again only when it is shown; a label on show lays out
// nothing while nothing changes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Screen
  canvas: {}
  anchor: fill
  group: {}
  children:
    - name: Title
      anchor: top
      label: {text: "League", size: 40, wrap: false}
)";

/// The fake text engine, keeping a weak hold of every layout it hands out.
class CountingText : public fakes::FakeText {
 public:
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    auto l = FakeText::Layout(text, base, box, rich, sprites, sheets);
    made.push_back(l);
    return l;
  }
  size_t Alive() const {
    size_t n = 0;
    for (auto& w : made) n += !w.expired();
    return n;
  }
  std::vector<std::weak_ptr<TextLayout>> made;
};

class HiddenLabelTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kScene); }
  /// Lays out what changed and draws a frame, as the host does.
  void Draw() {
    Frame();
    DrawList list;
    UiSystem::Get().BuildDrawList(list, true);
  }
  CountingText counting;
};

}  // namespace

TEST_F(HiddenLabelTest, AHiddenScreenGivesUpWhatItsLabelsLaidOutForDrawingUntilShownAgain) {
  Draw();
  size_t made = counting.made.size(), alive = counting.Alive();
  ASSERT_GE(alive, 1u);
  Draw();
  Draw();
  EXPECT_EQ(counting.made.size(), made) << "a label on show lays out nothing while nothing changes";

  auto& group = Get<CanvasGroup>("Screen");
  group.SetAlpha(0);
  EXPECT_LT(counting.Alive(), alive) << "the drawn layout of a hidden label is kept";
  size_t hiddenAlive = counting.Alive();
  Draw();
  Draw();
  EXPECT_EQ(counting.made.size(), made) << "a hidden label lays out again";

  group.SetAlpha(1);
  Draw();
  EXPECT_EQ(counting.Alive(), alive);
  EXPECT_EQ(counting.made.size(), made + (alive - hiddenAlive)) << "only the drawn layout is made again";
}

TEST_F(HiddenLabelTest, AnInactiveLabelKeepsNoDrawnLayoutAndLaysOutAgainWhenActive) {
  Draw();
  size_t alive = counting.Alive();
  Find("Screen/Title")->SetActive(false);
  EXPECT_EQ(counting.Alive(), alive - 1);
  size_t made = counting.made.size();
  Draw();
  EXPECT_EQ(counting.made.size(), made);

  Find("Screen/Title")->SetActive(true);
  Draw();
  EXPECT_EQ(counting.Alive(), alive);
  EXPECT_FLOAT_EQ(Find("Screen/Title")->WorldRect().h, 48);  // measured again: a 40-unit line
}

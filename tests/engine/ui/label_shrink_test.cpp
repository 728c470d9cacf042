// A label that shrinks to fit its box stops at the least size a player reads, whatever smaller size its content
// allows; a label set smaller than that from the start keeps its size and is not made larger.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Screen
  canvas: {}
  anchor: fill
  children:
    - {name: Wide, anchor: top-left, size: [200, 60], label: {text: "Frost Giants", size: 40, minSize: 14, wrap: false}}
    - {name: Small, anchor: top-left, size: [200, 60], label: {text: "Lv 2", size: 20, minSize: 10, wrap: false}}
    - {name: Roomy, anchor: top-left, size: [200, 60], label: {text: "Hex", size: 40, minSize: 30, wrap: false}}
)";

/// The fake text engine, keeping the bounds each text was asked to shrink between.
class BoundsText : public fakes::FakeText {
 public:
  std::shared_ptr<TextLayout> Layout(std::string_view text, const TextStyle& base, const TextBox& box, bool rich,
                                     const SpriteLookup& sprites, const std::vector<TextStyleSheet>* sheets) override {
    if (box.minSize > 0) bounds[std::string(text)] = {box.minSize, box.maxSize};
    return FakeText::Layout(text, base, box, rich, sprites, sheets);
  }
  std::map<std::string, std::pair<float, float>> bounds;
};

class LabelShrinkTest : public tolva::testing::SceneFixture {
 protected:
  BoundsText text;
};

}  // namespace

TEST_F(LabelShrinkTest, ShrinkingStopsAtTheLeastSizeAPlayerReads) {
  Load(kScene);
  DrawList list;
  UiSystem::Get().BuildDrawList(list, true);
  const float scale = UiSystem::Get().Scale();  // 540 pixels across: half a pixel a unit
  using Bounds = std::pair<float, float>;
  EXPECT_EQ(text.bounds["Frost Giants"], (Bounds{Label::kLeastShrunk * scale, 40 * scale}));
  EXPECT_EQ(text.bounds["Lv 2"], (Bounds{20 * scale, 20 * scale})) << "set small, it neither grows nor shrinks";
  EXPECT_EQ(text.bounds["Hex"], (Bounds{30 * scale, 40 * scale})) << "a larger least size stays its own";
}

#include <gtest/gtest.h>

#include "match/replay/core/match_config.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;

namespace {

// The window is 540 x 1080 pixels, half a pixel per reference unit.
constexpr const char* kAssets = R"(
Match: MatchMetadataGlobalVariable
)";

constexpr const char* kScene = R"(
- name: Eye
  camera: {size: 512}
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Top, anchor: top, size: [1080, 200]}
    - {name: TopOnTop, anchor: top, size: [1080, 100]}
    - {name: Bottom, anchor: bottom, size: [1080, 300]}
- name: Config
  MatchCameraConfig: {metadata: $Match, UIcam: "@Eye", topUI: "@Canvas/Top", topUIOnTop: "@Canvas/TopOnTop",
                      bottomUI: "@Canvas/Bottom"}
)";

class MatchCameraConfigTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(kScene, kAssets);
    Frame();
  }
  MatchCameraConfig& config() { return Get<MatchCameraConfig>("Config"); }
};

}  // namespace

TEST_F(MatchCameraConfigTest, TheLayoutLeavesRoomForHeaderAndFooterAndTheTutorialHasNoExtraRow) {
  MatchCameraConfig& c = config();
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(c.GetUIScaleMultiplier(), 0.5f);
  EXPECT_FLOAT_EQ(c.TopUIPosition(), 175) << "0.5 x (100 + 200 + 50)";
  EXPECT_FLOAT_EQ(c.BottomUIPosition(), 930);
  EXPECT_FLOAT_EQ(c.GetDefaultOrthSize(), 1024);
  EXPECT_FLOAT_EQ(Get<Camera>("Eye").size, 1024);

  auto tutorial = std::make_shared<model::MatchMetadata>();
  tutorial->matchId = -1;
  rt->assets().Find<MatchMetadataGlobalVariable>("Match")->Set(tutorial);
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(c.TopUIPosition(), 125) << "0.5 x (200 + 50)";
  tutorial->isReplay = true;
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(c.TopUIPosition(), 175) << "a replay of the tutorial match shows the extra row";
}

TEST_F(MatchCameraConfigTest, ASpriteFitShrinksInStepsOfFiveAndFallsBackBelowTen) {
  MatchCameraConfig& c = config();
  c.CalculateLayout();
  float size = 0;
  Vec3 at;
  c.CalculateCameraCenterAndZoom(Vec3{}, 100, 100, 1, size, at);
  EXPECT_FLOAT_EQ(size, 70) << "the first size whose view between header and footer fits the sprite";
  EXPECT_EQ(at.y, 10);
  EXPECT_FLOAT_EQ(Get<Camera>("Eye").size, 1024) << "the camera goes back to its default size";

  c.CalculateCameraCenterAndZoom(Vec3{}, 5, 5, 1, size, at);
  EXPECT_FLOAT_EQ(size, 5) << "smaller than any view: the unshrunk size";
}

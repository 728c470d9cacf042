#include <gtest/gtest.h>

#include "match/replay/core/match_config.h"
#include "model/model_vars.h"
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
    - {name: Between, anchor: fill, inset: [200, 0, 300, 0]}
- name: Config
  MatchCameraConfig: {metadata: $Match, UIcam: "@Eye", topUI: "@Canvas/Top", topUIOnTop: "@Canvas/TopOnTop",
                      bottomUI: "@Canvas/Bottom", betweenUI: "@Canvas/Between", mapGap: 50, mapMargin: 0}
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
  EXPECT_FLOAT_EQ(c.TopUIPosition(), 175) << "computed when the scene started, before its first layout";
  EXPECT_FLOAT_EQ(c.BottomUIPosition(), 930);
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

// The camera positions it answers put their map point where the player looks: with the header, half-way between
// header and footer (175 and 930 pixels); without, at the middle of the whole view. Where the replay has moved
// the camera and what size it shows make no difference, and the camera is left as it was.
TEST_F(MatchCameraConfigTest, ACameraPositionShowsItsMapPointBetweenHeaderAndFooter) {
  MatchCameraConfig& c = config();
  c.CalculateLayout();
  Camera& eye = Get<Camera>("Eye");
  const Vec3 point{120, 0, -80};
  struct Case {
    const char* what;
    bool useHeader;
    float pixelY;
  };
  for (Case k : {Case{"with the header", true, (175 + 930) / 2.f}, Case{"without", false, 540}})
    for (Vec3 before : {Vec3{}, Vec3{300, 10, 250}}) {
      SCOPED_TRACE(k.what);
      eye.object().EditTransform().position = before;
      eye.size = 333;
      float size = 0;
      Vec3 at;
      c.CalculateCameraCenterAndZoom(point, 0.75f, size, at, k.useHeader);
      EXPECT_EQ(eye.object().transform().position, before);
      EXPECT_FLOAT_EQ(eye.size, 333);
      eye.object().EditTransform().position = at;
      eye.size = size;
      const Vec2 shown = eye.WorldToScreen(point);
      EXPECT_NEAR(shown.x, 270, 0.01f);
      EXPECT_NEAR(shown.y, k.pixelY, 0.01f);
    }

  // The whole map fills the square at the top of the room between header and footer.
  float size = 0;
  Vec3 at;
  c.GetDefaultCameraCenterAndZoom(size, at);
  eye.object().EditTransform().position = at;
  eye.size = size;
  EXPECT_NEAR(eye.WorldToScreen({0, 0, 512}).y, 175, 0.01f);
  EXPECT_NEAR(eye.WorldToScreen({0, 0, -512}).y, 715, 0.01f);
  EXPECT_NEAR(eye.WorldToScreen({-512, 0, 0}).x, 0, 0.01f);
}

// In this window the map, as wide as the column (540 pixels), ends at 715 while the footer started at 930: the band
// between them stayed empty. A footer that meets the map takes that room, and gives it back in a shorter window.
TEST_F(MatchCameraConfigTest, AFooterThatMeetsTheMapGrowsByTheRoomUnderIt) {
  MatchCameraConfig& c = config();
  c.footerMeetsMap = true;
  Object& footer = *Find("Canvas/Bottom");
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(c.BottomUIPosition(), 715) << "the footer starts where the map ends";
  EXPECT_FLOAT_EQ(footer.transform().sizeDelta.y, 730) << "300 units and the 215 pixels under the map";
  EXPECT_FLOAT_EQ(c.GetDefaultOrthSize(), 1024) << "the map keeps its size";
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(footer.transform().sizeDelta.y, 730) << "it grows from its own height once, not again";

  // 720 pixels hold the column's 1600 units at 0.45 a unit, in a window of the column's least height's shape.
  UiSystem::Get().SetViewport({486, 720});
  Frame();
  c.CalculateLayout();
  EXPECT_FLOAT_EQ(footer.transform().sizeDelta.y, 300) << "no room under a map that fills the height";
  EXPECT_FLOAT_EQ(c.BottomUIPosition(), 720 - 300 * 0.45f);
}

// What lies between header and footer (the players view) ends where the footer begins, also once the footer has
// grown to meet the map, and keeps its top under the header: none of it lies under the footer.
TEST_F(MatchCameraConfigTest, WhatLiesBetweenHeaderAndFooterEndsWhereTheFooterBegins) {
  MatchCameraConfig& c = config();
  c.footerMeetsMap = true;
  Object& between = *Find("Canvas/Between");
  Object& footer = *Find("Canvas/Bottom");
  for (Vec2 window : {Vec2{540, 1080}, Vec2{486, 720}}) {
    UiSystem::Get().SetViewport(window);
    Frame();
    c.CalculateLayout();
    UiSystem::Get().LayoutNow();
    const Rect b = between.WorldRect(), f = footer.WorldRect();
    const float column = window.y * 1080 / window.x;  // the column's height in units
    const float overlap = std::min(b.y + b.h, f.y + f.h) - std::max(b.y, f.y);
    EXPECT_NEAR(overlap, 0, 0.01f) << window.y << ": the view lies " << overlap << " units under the footer";
    EXPECT_NEAR(b.h + f.h, column - 200, 0.01f) << window.y << ": a gap between the view and the footer";
  }
}

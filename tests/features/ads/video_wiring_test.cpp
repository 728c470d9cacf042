// What the rewarded videos tell the rest of the game, as the modals' scene wires it: the loading overlay covers the
// screen while an ad loads before it can show.
#include <gtest/gtest.h>

#include "framework/basic_payloads.h"
#include "tests/game_scene.h"
#include "variables/events.h"

using namespace tolva;

namespace {

class VideoWiringTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    game->Library().Populate(rt->AddScene("Modals"), "Modals");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  void Request(const char* type) {
    game->Get<VideoRequestEvent>("VideoRequest").Invoke({.videoType = type, .sectionId = 3, .transactionId = "t1"});
  }
  bool Loading() { return game->Get<BoolGlobalVariable>("IsLoading").Value().value_or(false); }
};

}  // namespace

TEST_F(VideoWiringTest, TheLoadingOverlayCoversTheScreenWhileAVideoLoadsAndLiftsWhenTheLoadEnds) {
  auto& showing = game->Get<BoolGlobalVariable>("VideoShowing");
  Request("RECREATION_COST");
  EXPECT_TRUE(Loading());
  Frames(3);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(showing.Value(), true) << "loaded, the video shows";
  Frames(60 * 6);
  EXPECT_EQ(showing.Value(), false);
  // A load that fails lifts it too.
  game->Get<BoolGlobalVariable>("VideosFailToLoad").Set(true);
  Request("SCRIMREROLL");
  EXPECT_TRUE(Loading());
  Frames(3);
  EXPECT_FALSE(Loading());
}

// What the rewarded videos tell the rest of the game, as the modals' scene wires it: the loading overlay covers the
// screen while an ad loads before it can show, and analytics hears each attempt's outcome and each reward.
#include <gtest/gtest.h>

#include "engine/services/files.h"
#include "framework/basic_payloads.h"
#include "services/ads/video_events.h"
#include "services/analytics/analytics_service.h"
#include "services/analytics/analytics_system.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/game_scene.h"
#include "tests/services/analytics/local_store.h"
#include "variables/events.h"

using namespace tolva;

namespace {

/// Keeps the rewarded videos' events it is given, each as its JSON line.
class HeardService : public LocalAnalyticsService {
 public:
  using LocalAnalyticsService::LocalAnalyticsService;
  void RecordEvent(const AnalyticsEvent& e) override {
    if (e.Name().starts_with("rv_")) heard.push_back(e.ToJsonLine(0));
  }
  std::vector<std::string> heard;
};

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

TEST_F(VideoWiringTest, AnalyticsHearsEachOutcomeOfAVideoAndItsReward) {
  tolva::test::TempDir dir;
  const LocalAnalyticsService::Options o = tolva::test::ConsentedLocalStore(dir.path);
  auto service = std::make_unique<HeardService>(o);
  HeardService* heard = service.get();
  auto& analytics = game->Get<AnalyticsSystem>("AnalyticsSystem");
  analytics.SetService(std::move(service));
  Task<void> started = analytics.Initialize();
  for (int i = 0; i < 400 && !started.IsDone(); ++i) Frames(1);
  ASSERT_TRUE(analytics.Active());

  // A video watched to its end: its reward, then its close, which reports no error.
  Request("RECREATION_COST");
  Frames(60 * 6);
  ASSERT_EQ(heard->heard.size(), 2u);
  EXPECT_NE(heard->heard[0].find(R"("event":"rv_video_rewarded")"), std::string::npos) << heard->heard[0];
  EXPECT_NE(heard->heard[0].find(R"("rv_transactionid":"t1","rv_trigger":"RECREATION_COST_3")"), std::string::npos)
      << heard->heard[0];
  EXPECT_NE(heard->heard[1].find(R"("event":"rv_video_watch")"), std::string::npos) << heard->heard[1];
  EXPECT_NE(heard->heard[1].find(R"("error_code":0)"), std::string::npos) << heard->heard[1];
  EXPECT_EQ(heard->heard[1].find("rv_receipt"), std::string::npos) << "an empty receipt is none";
  EXPECT_EQ(heard->heard[1].find("adProviderError"), std::string::npos) << "no message is none";
  // A load that fails reports the network's words.
  heard->heard.clear();
  game->Get<BoolGlobalVariable>("VideosFailToLoad").Set(true);
  Request("SCRIMREROLL");
  Frames(3);
  ASSERT_EQ(heard->heard.size(), 1u);
  EXPECT_NE(heard->heard[0].find(R"("rv_trigger":"SCRIMREROLL_3")"), std::string::npos) << heard->heard[0];
  EXPECT_NE(heard->heard[0].find(R"("adProviderError":"no video is available")"), std::string::npos) << heard->heard[0];
  files::SetDataDirOverride({});
}

/*
 * Checks timelines built from content: an asset supplies the tracks, a scene binds them to objects
 * and signal calls, and a second player follows the first at an offset. One test plays, pauses,
 * seeks and resumes the director, and reads the effects from the panel, the probe and the
 * follower.
 */
#include <gtest/gtest.h>

#include "engine/timeline/player.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;

namespace {

// The pattern with count 3 and first 1 makes Hero1/Pos to Hero3/Pos, so Hero0/Pos must not exist.
constexpr const char* kAssets = R"(
Intro:
  TimelineAsset:
    tracks:
      - {name: Fade, kind: alpha, curves: {alpha: [[0, 0, 10, 10], [0.1, 1, 10, 10]]}}
      - {name: "Hero{}/Pos", kind: worldPosition, count: 3, first: 1, defaults: {y: 2}}
      - name: Cues
        kind: signal
        markers: [{time: 0.05, name: hello}, {time: 0.5, name: later}]
)";

constexpr const char* kScene = R"(
- name: Panel
  group: {}
- name: Director
  timeline:
    asset: $Intro
    playOnStart: true
    objects: {Fade: "@Panel"}
    signals: {Cues: [{call: $Probe.Text}]}
- name: Follower
  timeline: {follow: "@Director", offset: 0.2}
)";

class TimelinePlayerTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kScene, kAssets); }
  TimelinePlayer& director() { return Get<TimelinePlayer>("Director"); }
};

}  // namespace

TEST_F(TimelinePlayerTest, ContentTracksPlayFromUpdatesAndStopAskingWhenPaused) {
  Timeline& tl = director().timeline();
  EXPECT_NE(tl.Find("Hero3/Pos"), nullptr);
  EXPECT_EQ(tl.Find("Hero3/Pos")->Clip().defaults[1], 2);
  EXPECT_EQ(tl.Find("Hero0/Pos"), nullptr);
  EXPECT_TRUE(tl.Playing());
  // Far enough to pass the cue at 0.05 and the last alpha key at 0.1, but not the follower's
  // offset of 0.2.
  Frame(6);
  EXPECT_EQ(probe().texts, (std::vector<std::string>{"hello"}));
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Panel").alpha, 1);
  Timeline& follower = Get<TimelinePlayer>("Follower").timeline();
  EXPECT_EQ(follower.State(), PlayState::Playing);
  EXPECT_NEAR(follower.Time(), 0, 1e-9) << "before its offset";

  director().Pause();
  double at = tl.Time();
  EXPECT_FALSE(rt->Busy()) << "a paused player asks for no frames";
  Frame(30);
  EXPECT_EQ(tl.Time(), at);
  EXPECT_EQ(follower.State(), PlayState::Paused);
  // Seeking while paused still passes the cue at 0.5, and the follower moves along to 1 - 0.2 =
  // 0.8.
  director().SetTime(1);
  EXPECT_EQ(probe().texts.back(), "later");
  EXPECT_NEAR(follower.Time(), 0.8, 1e-6);
  director().Resume();
  EXPECT_TRUE(rt->Busy());
}

/*
 * Tests how control behaviours carry a track's value to a global variable, a canvas group or an
 * object's transform. The first tests set _variable by hand and call Apply, to pin down the
 * conversion and the cases where a write is skipped, which matters because setting a variable
 * notifies its listeners. The scene test goes the whole way: the builder collects keys,
 * BuildTimeline puts them into the timeline, and SetTime evaluates the tracks and drives their
 * targets.
 */
#include "match/replay/core/control_tracks.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/world/transform_math.h"
#include "match/replay/core/timeline_builder.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;

namespace {

/// Counts the notifications of a variable.
struct Counter : IValueChangedListener {
  int n = 0;
  void OnValueChanged() override { ++n; }
};

}  // namespace

TEST(ControlBehaviours, BoolsAreTrueAtOneAndIntsRoundHalvesToEven) {
  BoolGlobalVariable b;
  BoolControlBehaviour bools;
  // In single precision 0.9999999f is slightly below 1, so the comparison with one needs a
  // tolerance; 0.99 already lies outside it.
  for (auto [v, want] : {std::pair{0.9999999f, true}, {5.f, true}, {0.5f, false}, {0.99f, false}}) {
    bools._variable = v;
    bools.Apply(&b);
    EXPECT_EQ(b.Value(), want) << v;
  }
  IntGlobalVariable i;
  IntControlBehaviour ints;
  // Values beyond the integer range stop at its limit. That case stays last, because the check for
  // NaN below expects its INT32_MAX to be still there.
  for (auto [v, want] : {std::pair{2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {7.2f, 7}, {3e10f, INT32_MAX}}) {
    ints._variable = v;
    ints.Apply(&i);
    EXPECT_EQ(i.Value(), want) << v;
  }
  ints._variable = std::numeric_limits<float>::quiet_NaN();
  ints.Apply(&i);
  EXPECT_EQ(i.Value(), INT32_MAX) << "not a number leaves the variable alone";
}

TEST(ControlBehaviours, UnchangedValuesAreNotSetAgain) {
  FloatGlobalVariable f;
  // Set before subscribing, so that this first write is not counted. It differs from 0.3 by about
  // 1e-7, which passes as unchanged.
  f.Set(0.3000001f);
  Counter heard;
  f.Subscribe(&heard);
  FloatControlBehaviour floats;
  floats._variable = 0.3f;
  floats.Apply(&f);
  EXPECT_EQ(heard.n, 0);
  floats._variable = 0.31f;
  floats.Apply(&f);
  EXPECT_EQ(heard.n, 1);
  // The counter is declared after the variable and so destroyed first; without this the variable
  // would keep a pointer to a dead listener.
  f.Unsubscribe(&heard);

  IntGlobalVariable i;
  i.Set(10);
  Counter ticks;
  i.Subscribe(&ticks);
  IntControlBehaviour ints;
  // The value is compared before rounding: 10 equals the stored 10 and is skipped, 10.4 sets 10
  // again and notifies, 10.6 sets 11, and 11 is skipped. That makes two notifications.
  for (float v : {10.f, 10.4f, 10.6f, 11.f}) {
    ints._variable = v;
    ints.Apply(&i);
  }
  EXPECT_EQ(ticks.n, 2) << "between integers every frame sets; the exact value does not";
  EXPECT_EQ(i.Value(), 11);
  i.Unsubscribe(&ticks);

  BoolGlobalVariable b;
  b.Set(true);
  Counter flips;
  b.Subscribe(&flips);
  BoolControlBehaviour bools;
  bools._variable = 1;
  bools.Apply(&b);
  EXPECT_EQ(flips.n, 0);
  b.Unsubscribe(&flips);
}

TEST(ControlBehaviours, AWorldRectangleWritesOnlyWhatChangedAndNothingBoundDoesNothing) {
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = rt.AddScene("Test");
  scene.Activate();
  Object& panel = scene.Create("Panel");
  panel.EditTransform().position = {5, 6, 7};
  panel.EditTransform().scale = {2, 2, 2};
  RectTransformWorldControlBehaviour world;
  world.Apply(&panel);
  EXPECT_EQ(panel.transform().position, (Vec3{5, 6, 7})) << "zero from the start never writes";
  EXPECT_EQ(panel.transform().scale, (Vec3{2, 2, 2}));
  world._variable = {1, 0, 3};
  world.Apply(&panel);
  EXPECT_EQ(WorldPosition(panel), (Vec3{1, 0, 3}));
  // Moves the panel behind the behaviour's back. The next Apply compares with the value it last
  // wrote, not with the panel, so the move survives.
  panel.EditTransform().position = {9, 9, 9};
  world.Apply(&panel);
  EXPECT_EQ(panel.transform().position, (Vec3{9, 9, 9})) << "the same value is not written again";

  CanvasGroupControlBehaviour alpha;
  alpha._variable = 0.25f;
  alpha.Apply(&panel);  // no canvas group: nothing
  alpha.Apply(nullptr);
  // The calls without a group must not count as having applied the value, or this one would skip
  // the write.
  auto& group = panel.Add<CanvasGroup>();
  alpha.Apply(&panel);
  EXPECT_FLOAT_EQ(group.alpha, 0.25f);

  // A variable behaviour bound to an asset of another type does nothing.
  FloatGlobalVariable wrong;
  BoolControlBehaviour bools;
  bools.boundAsset = Handle<Asset>(&wrong);
  float one = 1;
  bools.ProcessFrame(std::span<const float>(&one, 1));
  // Still without a value at all, which shows that nothing was set, not even a zero.
  EXPECT_FALSE(wrong.Value().has_value());
}

namespace {

// Only ShowMatch is declared as a track here; the scene's other two tracks name ones that the
// timeline asset lacks.
constexpr const char* kAssets = R"(
ShowMatch: BoolGlobalVariable
Gold: IntGlobalVariable
Main:
  TimelineAsset:
    tracks:
      - {name: ShowMatch, kind: bool}
)";

// A $ refers to an asset and an @ to an object of the scene. The gold clip's template value 3 is
// what shows when its track has no keys.
constexpr const char* kScene = R"(
- name: Timelines
  timeline: {asset: $Main}
  children:
    - name: ShowMatchTrack
      BoolControlTrack: {timeline: "@Timelines", track: ShowMatch, target: $ShowMatch}
    - name: GoldTrack
      IntControlTrack: {timeline: "@Timelines", track: BlueTeamGold, target: $Gold, clip: {template: {_variable: 3}}}
    - name: BannerTrack
      RectTransformControlTrack: {timeline: "@Timelines", track: Banner, target: "@Banner"}
- name: Banner
)";

class ControlTrackSceneTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override { Load(kScene, kAssets); }
};

}  // namespace

TEST_F(ControlTrackSceneTest, TracksBindTheirTargetsAndTheBuilderDrivesThem) {
  Timeline& tl = Get<TimelinePlayer>("Timelines").timeline();
  ASSERT_NE(tl.Find("BlueTeamGold"), nullptr) << "a family adds a track the asset did not declare";
  EXPECT_EQ(tl.Find("BlueTeamGold")->Kind(), TrackKind::Int);
  TimelineBuilder builder(tl);
  builder.SetTrackData("ShowMatch", 0, false, KeyFrameTweenType::STEPPED);
  builder.SetTrackData("ShowMatch", 1, true, KeyFrameTweenType::STEPPED);
  builder.SetTrackData("BlueTeamGold", 0, 10, KeyFrameTweenType::STEPPED);
  // A key's tween type shapes the stretch that leads up to it: the key at 0 is stepped, yet the
  // gold climbs evenly from 10 to 20 because this one is linear.
  builder.SetTrackData("BlueTeamGold", 2, 20, KeyFrameTweenType::LINEAR);
  builder.SetPositionTrackData("Banner", 0, {10, 20, 0}, KeyFrameTweenType::STEPPED);
  builder.SetScaleTrackData("Banner", 0, {2, 2, 2}, KeyFrameTweenType::STEPPED);
  builder.BuildTimeline();

  auto* show = rt->assets().Find<BoolGlobalVariable>("ShowMatch");
  auto* gold = rt->assets().Find<IntGlobalVariable>("Gold");
  tl.SetTime(0.5);
  EXPECT_EQ(show->Value(), false);
  EXPECT_EQ(gold->Value(), 12) << "12.5 rounds to the even 12";
  tl.SetTime(1.5);
  EXPECT_EQ(show->Value(), true);
  // At 1.5 s the track stands at 17.5, and this half goes up to the even 18.
  EXPECT_EQ(gold->Value(), 18);
  Object* banner = Find("Banner");
  EXPECT_EQ(banner->transform().position, (Vec3{10, 20, 0}));
  EXPECT_EQ(banner->transform().scale, (Vec3{2, 2, 2}));

  builder.ClearTimeline();
  // Evaluates the timeline again, so that the gold variable takes on what the track gives now that
  // its keys are gone.
  tl.SetTime(1);
  EXPECT_EQ(gold->Value(), 3) << "without keys the clip's template plays";
}

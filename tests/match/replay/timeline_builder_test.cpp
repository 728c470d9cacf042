/*
 * Checks how keys written by track name gather in a builder's cache and reach the timeline's clips
 * when it is built. Each channel has its own cache entry, named after the track, with a curve, a
 * default tween type and overrides by key index. The tests follow these entries through colliding
 * and dropped keys, stretched curve shapes and cuts in time, then read the result from the cache
 * or, after a build, from the clip. Markers for signals and sounds go straight to their tracks,
 * and missing tracks are logged.
 */
#include "match/replay/core/timeline_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/log_lines.h"

using namespace tolva;
using namespace tolva::match;
using K = KeyFrameTweenType;

namespace {

class TimelineBuilderTest : public ::testing::Test {
 protected:
  // Both members exist before this body runs, so the builder is created on an empty timeline and
  // must find tracks that are added afterwards.
  TimelineBuilderTest() {
    tl.AddTrack("Gold", TrackKind::Float);
    tl.AddTrack("Alive", TrackKind::Bool);
    tl.AddTrack("HeroPosition", TrackKind::WorldPosition);
    tl.AddTrack("Banner", TrackKind::Rect);
    tl.AddTrack("Cues", TrackKind::Signal);
    tl.AddTrack("Sfx", TrackKind::Audio);
  }
  const CachedTimelineData& Entry(const std::string& key) { return builder.Cache().at(key); }
  std::vector<float> Times(const std::string& key) {
    std::vector<float> out;
    for (auto& k : Entry(key).animationCurve.Keys()) out.push_back(k.time);
    return out;
  }
  /// What the built track plays on a channel.
  float Played(const char* track, int channel, float time) {
    // Reads the clip and not the cache, so it shows written keys only after BuildTimeline.
    return tl.Find(track)->Clip().curves[channel].Evaluate(time);
  }
  Timeline tl;
  TimelineBuilder builder{tl};
};

}  // namespace

TEST_F(TimelineBuilderTest, TheTweenTypeOfAKeyShapesTheSegmentArrivingAtIt) {
  builder.SetTrackData("Gold", 0, 0, K::STEPPED);
  builder.SetTrackData("Gold", 2, 1, K::LINEAR);
  builder.SetTrackData("Gold", 4, 5, K::STEPPED);
  const auto& e = Entry("Gold_variable");
  EXPECT_EQ(e.keyFrameTweenType, K::STEPPED) << "the first key's type is the default";
  // Just the key at index 1 differs from the default. The last key is STEPPED like the first and
  // needs no override.
  EXPECT_EQ(e.Overrides(), (std::map<int, K>{{1, K::LINEAR}}));
  // The key at 2 is LINEAR, so the way to it from 0 is a line and time 1 gives 0.5.
  EXPECT_FLOAT_EQ(builder.GetTrackData("Gold", 1), 0.5f) << "reads apply the types before any build";
  EXPECT_FLOAT_EQ(builder.GetTrackData("Gold", 3.9f), 1) << "held until the stepped key";

  EXPECT_TRUE(tl.Find("Gold")->Clip().curves[0].Empty()) << "nothing reaches the clip before a build";
  builder.BuildTimeline();
  EXPECT_FLOAT_EQ(Played("Gold", 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(Played("Gold", 0, 3.9f), 1);
  EXPECT_FLOAT_EQ(Played("Gold", 0, 4), 5);
  EXPECT_FLOAT_EQ(builder.GetTrackData("Missing", 1), 0);
}

TEST_F(TimelineBuilderTest, ACollidingKeyMovesOnceAndAThirdIsDroppedWithoutShiftingOverrides) {
  builder.SetTrackData("Gold", 5, 1, K::LINEAR);
  builder.SetTrackData("Gold", 9, 9, K::STEPPED);  // override at 1
  // Time 5 is taken, so the key moves on by 0.05 and is inserted at index 1. Overrides are stored
  // by index, so the one of the key at 9 has to move from 1 to 2.
  builder.SetTrackData("Gold", 5, 2, K::STEPPED);  // lands at 5.05 before it: the override moves to 2
  EXPECT_EQ(Times("Gold_variable"), (std::vector<float>{5, 5.05f, 9}));
  EXPECT_EQ(Entry("Gold_variable").Overrides(), (std::map<int, K>{{1, K::STEPPED}, {2, K::STEPPED}}));
  // Both 5 and 5.05 are taken now, and a key moves just once, so this one is dropped.
  builder.SetTrackData("Gold", 5, 3, K::STEPPED);
  EXPECT_EQ(Times("Gold_variable"), (std::vector<float>{5, 5.05f, 9}));
  EXPECT_EQ(Entry("Gold_variable").Overrides(), (std::map<int, K>{{1, K::STEPPED}, {2, K::STEPPED}}))
      << "a dropped key leaves the overrides where they were";

  // LINEAR is the default here, so the new first key needs no override, but the two existing ones
  // move up to 2 and 3.
  builder.SetTrackData("Gold", 0, 7, K::LINEAR);
  EXPECT_EQ(Entry("Gold_variable").Overrides(), (std::map<int, K>{{2, K::STEPPED}, {3, K::STEPPED}}))
      << "a key before the others moves their overrides with them";

  tolva::testing::LogLines logs;
  builder.SetTrackData("Gold", 1, std::nanf(""), K::STEPPED);
  // The source range is empty, so the division gives infinity, which is refused just as the NaN
  // above is.
  builder.SetTrackData("Gold", 2, TimelineBuilder::Remap(1, 0, 0, 0, 1), K::STEPPED);  // 1 / 0
  EXPECT_EQ(Times("Gold_variable").size(), 4u) << "values that are no number are not kept";
  EXPECT_EQ(logs.Count(LogLevel::Warning, "Key without a finite value dropped on Gold_variable"), 2);
}

TEST_F(TimelineBuilderTest, ValuesConvertToFloatsAndPositionsScalesAndRotationsKeyTheirChannels) {
  builder.SetTrackData("Alive", 0, true, K::STEPPED);
  builder.SetTrackData("Alive", 1, false, K::STEPPED);
  builder.SetTrackData("Gold", 0, 3, K::STEPPED);
  builder.SetTrackData("Gold", 1, 2.5, K::STEPPED);
  builder.SetPositionTrackData("HeroPosition", 0, {1, 0, 2}, K::LINEAR);
  builder.SetPositionTrackData("HeroPosition", 2, {5, 0, -2}, K::LINEAR);
  // Scale, rotation and position share a track and a time here without colliding, since their
  // channels are separate entries.
  builder.SetScaleTrackData("Banner", 0, {2, 3, 4}, K::STEPPED);
  builder.SetRotateTrackData("Banner", 0, {0, 0, 90}, K::STEPPED);
  builder.SetPositionTrackData("Banner", 0, {10, 20, 30}, K::STEPPED);
  EXPECT_EQ(Entry("Alive_variable").animationCurve.Keys()[0].value, 1);
  EXPECT_EQ(Entry("Alive_variable").animationCurve.Keys()[1].value, 0);
  EXPECT_EQ(Entry("Gold_variable").animationCurve.Keys()[1].value, 2.5f);
  Vec3 mid = builder.GetPositionTrackData("HeroPosition", 1);
  EXPECT_FLOAT_EQ(mid.x, 3);
  EXPECT_FLOAT_EQ(mid.z, 0);

  builder.BuildTimeline();
  // Looks the channel up by name, so the checks do not depend on the order of channels in the
  // track.
  auto rect = [&](const char* channel) { return Played("Banner", ChannelIndex(TrackKind::Rect, channel), 0); };
  EXPECT_EQ(rect("scaleY"), 3);
  EXPECT_EQ(rect("rotZ"), 90);
  EXPECT_EQ(rect("posZ"), 30);
  EXPECT_FLOAT_EQ(Played("HeroPosition", 0, 1.5f), 4);
}

TEST_F(TimelineBuilderTest, ACurveShapeIsStretchedOverTheSpansWithItsTangentsAsTheyCame) {
  // A key lists time, value, arriving tangent and leaving tangent. The shape runs from 0 to 1 in
  // both directions and is spread over 10 to 20 s and 100 to 200.
  Curve shape{{0, 0, 0, 2}, {1, 1, 3, 0}};
  builder.SetTrackData("Gold", shape, 10, 20, 100, 200);
  const auto& e = Entry("Gold_variable");
  EXPECT_EQ(e.keyFrameTweenType, K::ANIMATIONCURVE);
  ASSERT_EQ(e.animationCurve.Keys().size(), 2u);
  EXPECT_EQ(e.animationCurve.Keys()[0].time, 10);
  EXPECT_EQ(e.animationCurve.Keys()[0].value, 100);
  EXPECT_EQ(e.animationCurve.Keys()[1].time, 20);
  EXPECT_EQ(e.animationCurve.Keys()[1].value, 200);
  builder.BuildTimeline();
  const auto& built = tl.Find("Gold")->Clip().curves[0].Keys();
  // Fitting the slope to the spans would multiply it by 100 / 10, giving 20. The curve keeps 2.
  EXPECT_EQ(built[0].outTangent, 2) << "not rescaled to the spans";
  EXPECT_EQ(built[1].inTangent, 3);
  EXPECT_EQ(built[0].inTangent, 0) << "the first key has no arriving segment";

  Curve stepped{{0, 0, 0, kStepTangent}, {1, 1, 0, 0}};
  builder.SetTrackData("Alive", stepped, 0, 2, 0, 1);
  builder.BuildTimeline();
  EXPECT_EQ(Played("Alive", 0, 1.9f), 0) << "an infinite tangent holds";
}

TEST_F(TimelineBuilderTest, CuttingKeepsLaterKeysWithTheirTypesBehindAKeyHoldingTheValueAtTheCut) {
  builder.SetTrackData("Gold", 0, 0, K::STEPPED);
  builder.SetTrackData("Gold", 25, 10, K::LINEAR);
  builder.SetTrackData("Gold", 35, 20, K::LINEAR);
  builder.SetTrackData("Gold", 40, 30, K::STEPPED);
  builder.SetTrackData("Alive", 3, true, K::STEPPED);
  builder.SetPositionTrackData("HeroPosition", 10, {1, 0, 1}, K::LINEAR);
  builder.SetPositionTrackData("HeroPosition", 20, {3, 0, 3}, K::LINEAR);

  // The cut falls half-way between the keys at 25 and 35, so the new first key holds 10 + 0.5 x 10
  // = 15. The two earlier keys go, and the override of the key at 35 moves from index 2 to 1.
  builder.ClearTimelineBeforeTime(30);
  EXPECT_EQ(Times("Gold_variable"), (std::vector<float>{30, 35, 40}));
  EXPECT_EQ(Entry("Gold_variable").animationCurve.Keys()[0].value, 15) << "where the line stood at the cut";
  EXPECT_EQ(Entry("Gold_variable").Overrides(), (std::map<int, K>{{1, K::LINEAR}}))
      << "the 35 s key stays LINEAR, the 40 s key takes the default again";
  EXPECT_EQ(Times("Alive_variable"), (std::vector<float>{30})) << "a single key moves to the cut";
  EXPECT_EQ(Times("HeroPosition_variable.x"), (std::vector<float>{30}));
  EXPECT_EQ(builder.GetPositionTrackData("HeroPosition", 30).x, 3) << "no key after the cut: the value there";

  // All keys now lie before the cut, so one key with the last value, 30, remains and no override
  // is left.
  builder.ClearTimelineBeforeTime(50);
  EXPECT_EQ(Times("Gold_variable"), (std::vector<float>{50}));
  EXPECT_EQ(builder.GetTrackData("Gold", 50), 30);
  EXPECT_TRUE(Entry("Gold_variable").Overrides().empty());
}

TEST_F(TimelineBuilderTest, SignalsSoundsAndClearingTouchOnlyTheirOwnTracks) {
  TimelineTrack& gold = *tl.Find("Gold");
  gold.SetCurve(0, Curve{{0, 4}});
  tl.Find("Cues")->AddMarker({1, "old"});
  tl.AddTrack("Shown", TrackKind::Section)->AddSection({0, 5});
  // Creating a builder empties the curves and markers already on the timeline, so it must happen
  // before anything meant to last is written there.
  TimelineBuilder fresh(tl);
  EXPECT_TRUE(gold.Clip().curves[0].Empty());
  EXPECT_EQ(tl.Find("Cues")->MarkerCount(), 0u);
  EXPECT_EQ(tl.Find("Shown")->Sections().size(), 1u) << "sections are scene content";

  SignalAsset refresh;
  refresh.retroactive = true;
  fresh.SetSignalData("Cues", 2, nullptr, false);
  fresh.SetSignalData("Cues", 3, &refresh, false);
  EXPECT_EQ(tl.Find("Cues")->MarkerCount(), 2u);
  EXPECT_TRUE(tl.Find("Cues")->Marker(1).retroactive);
  EXPECT_EQ(tl.Find("Cues")->Marker(0).name, "") << "no signal: an empty marker";
  // The last argument clears the track first: the two markers above give way to this one.
  fresh.SetSignalData("Cues", 4, &refresh, true);
  EXPECT_EQ(tl.Find("Cues")->MarkerCount(), 1u);
  fresh.SetSignalData("Nowhere", 4, &refresh, true);
  fresh.AddAudioClip("Sfx", 1, "victory");
  fresh.AddAudioClip("Cues", 1, "victory");
  EXPECT_EQ(tl.Find("Sfx")->Marker(0).name, "victory");
  EXPECT_EQ(tl.Find("Cues")->MarkerCount(), 1u) << "sounds go only to audio tracks";
}

TEST_F(TimelineBuilderTest, AMissingTrackIsLoggedOnEveryWriteAndStoresNothing) {
  tolva::testing::LogLines logs;
  builder.SetTrackData("Ghost", 0, 1, K::STEPPED);
  builder.SetTrackData("Ghost", 1, 1, K::STEPPED);
  // A signal track exists but has no curves, so the error is a different one and is logged once
  // for each of the three axes.
  builder.SetPositionTrackData("Cues", 0, {}, K::STEPPED);
  EXPECT_EQ(logs.Count(LogLevel::Error, "Track not found: Ghost"), 2);
  EXPECT_EQ(logs.Count(LogLevel::Error, "Clip of Track not found: Cues"), 3);
  EXPECT_TRUE(builder.Cache().empty());
  tl.AddTrack("Ghost", TrackKind::Int);
  // The failed writes left no trace in the cache, so the track is looked up again and this write
  // succeeds.
  builder.SetTrackData("Ghost", 1, 1, K::STEPPED);
  EXPECT_EQ(builder.Cache().size(), 1u) << "the next write tries again";
}

TEST_F(TimelineBuilderTest, AVectorKeyMeetsTheAxisCurvesOfItsTrackAndFindsATrackAddedAfterAFailedWrite) {
  Curve ramp{{0, 0, 1, 1}, {1, 1, 1, 1}};
  // A null shape leaves its axis alone: x gets keys at 0 and 1, while y and z get no entry yet.
  builder.SetPositionTrackData("HeroPosition", 0, 1, &ramp, 0, 4, nullptr, 0, 0, nullptr, 0, 0);
  builder.SetPositionTrackData("HeroPosition", 2, {7, 8, 9}, K::STEPPED);
  builder.SetScaleTrackData("Banner", 0, 1, ramp, 1, 2, ramp, 1, 2, ramp, 1, 2);
  builder.SetScaleTrackData("Banner", 3, {5, 6, 7}, K::LINEAR);
  EXPECT_EQ(Times("HeroPosition_variable.x"), (std::vector<float>{0, 1, 2})) << "the curve's entry takes the key";
  // The entry began as a curve, so its default is ANIMATIONCURVE and the added key needs an
  // override at index 2. For y and z the same key is the first and sets the default itself.
  EXPECT_EQ(Entry("HeroPosition_variable.x").Overrides(), (std::map<int, K>{{2, K::STEPPED}}));
  EXPECT_EQ(Times("HeroPosition_variable.y"), (std::vector<float>{2}));
  EXPECT_EQ(Entry("HeroPosition_variable.z").keyFrameTweenType, K::STEPPED);
  EXPECT_EQ(Times("Banner_scaleVariable.y"), (std::vector<float>{0, 1, 3}));
  EXPECT_EQ(Entry("Banner_scaleVariable.z").animationCurve.Keys().back().value, 7);
  EXPECT_EQ(builder.Cache().size(), 6u);

  tolva::testing::LogLines logs;
  builder.SetRotateTrackData("Flag", 0, {1, 2, 3}, K::STEPPED);
  builder.SetRotateTrackData("Flag", 1, {1, 2, 3}, K::STEPPED);
  EXPECT_EQ(logs.Count(LogLevel::Error, "Track not found: Flag"), 6) << "each axis of each write";
  tl.AddTrack("Flag", TrackKind::Rect);
  builder.SetRotateTrackData("Flag", 2, {4, 5, 6}, K::LINEAR);
  // The two failed writes are not made up for later; the entry starts with the key at 2.
  EXPECT_EQ(Times("Flag_rotateVariable.y"), (std::vector<float>{2}));
  EXPECT_EQ(Entry("Flag_rotateVariable.z").animationCurve.Keys()[0].value, 6);
  EXPECT_EQ(builder.Cache().size(), 9u);
}

TEST_F(TimelineBuilderTest, ABuildFollowsTheTracksOfTheTimelineAsTheyGoAndCome) {
  builder.SetTrackData("Gold", 0, 3, K::STEPPED);
  builder.BuildTimeline();
  // The cache refers to the track by name and keeps its keys, although the track itself is gone.
  // The next build must look the track up again and not use the old one.
  ASSERT_TRUE(tl.RemoveTrack("Gold"));
  builder.BuildTimeline();  // the entry's track is gone: nothing is written to it
  tl.AddTrack("Gold", TrackKind::Float);
  builder.SetTrackData("Gold", 1, 4, K::STEPPED);
  builder.BuildTimeline();
  // This key was written before the track was removed, so its value shows that a build writes the
  // whole entry and not just new keys.
  EXPECT_EQ(Played("Gold", 0, 0), 3) << "a track of the same name, added later, receives the keys";
  EXPECT_EQ(Played("Gold", 0, 1), 4);
}

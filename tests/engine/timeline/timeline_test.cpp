/*
 * Checks the timeline on its own: when markers fire, how speed and seeking move time, and how each
 * kind of track writes to what it is bound to. Tests build tracks in code, bind them to a
 * recorder, a variable or a scene object, then move time with SetTime or Advance and look at the
 * target. SetTime writes values even on a timeline that was never played, whereas markers need it
 * to be playing or paused.
 */
#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/canvas.h"
#include "engine/world/transform_math.h"

using namespace tolva;

namespace {

/// Records every marker it receives as "track:name", and may act on the timeline when one arrives.
struct Recorder : Entity, TimelineReceiver {
  std::vector<std::string> got;
  // Runs inside the timeline's own delivery, after the marker is recorded, so whatever it changes
  // happens in the middle of a SetTime or Advance.
  std::function<void(const TimelineMarker&)> onMarker;
  void OnTimelineMarker(const std::string& track, const TimelineMarker& m) override {
    got.push_back(track + ":" + m.name);
    if (onMarker) onMarker(m);
  }
};

// Keeps the last value written for each type. The fields start at values the test doesn't expect,
// so a track that writes nothing is noticed.
struct Variable : Entity, TimelineVariable {
  float f = -1;
  int i = -1;
  bool b = false;
  Color c{};
  Vec3 v{};
  void SetTimelineFloat(float x) override { f = x; }
  void SetTimelineInt(int x) override { i = x; }
  void SetTimelineBool(bool x) override { b = x; }
  void SetTimelineColor(Color x) override { c = x; }
  void SetTimelineVector(Vec3 x) override { v = x; }
};

// The name must be free: AddTrack returns null for one already in use, and the result is
// dereferenced here. The recorder has to outlive its use by the timeline.
TimelineTrack& Signals(Timeline& tl, const char* name, Recorder& r, std::vector<TimelineMarker> markers) {
  TimelineTrack& t = *tl.AddTrack(name, TrackKind::Signal);
  for (auto& m : markers) t.AddMarker(m);
  t.Bind(Handle<TimelineReceiver>(&r, &r));
  return t;
}

// Gives both keys the slope of the line between them, so the curve is straight: Line(0, 0, 2, 90)
// has slope 45 and reads 45 at time 1. The two times must differ, or the slope divides by zero.
Curve Line(float t0, float v0, float t1, float v1) {
  float slope = (v1 - v0) / (t1 - t0);
  return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

class TimelineTest : public ::testing::Test {
 protected:
  // Must stay the first member, since scene is initialised from it. Members are destroyed in
  // reverse, so the recorder and the timeline go before the runtime.
  Runtime rt{std::make_unique<ManualClock>()};
  void SetUp() override { scene.Activate(); }
  Scene& scene = rt.AddScene("Test");
  Timeline tl;
  Recorder rec;
};

}  // namespace

TEST_F(TimelineTest, ForwardSeekFiresSkippedMarkersInTimeOrderAndBackwardSeekDoesNotRearm) {
  // Track A gets its markers out of order, and B's lies between them in time. One seek to 4 must
  // merge the tracks into 1, 2, 3.
  Signals(tl, "A", rec, {{3, "a3"}, {1, "a1"}});
  Signals(tl, "B", rec, {{2, "b2"}, {5, "b5"}});
  tl.Play();
  tl.SetTime(4);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"A:a1", "B:b2", "A:a3"}));
  tl.SetTime(0.5);
  tl.SetTime(4);
  EXPECT_EQ(rec.got.size(), 3u) << "markers passed once stay spent";
  tl.Advance(2);
  EXPECT_EQ(rec.got.back(), "B:b5");

  rec.got.clear();
  // Stopping also returns to time 0, so the next seek to 10 passes all four markers again.
  tl.Stop();
  EXPECT_EQ(tl.Time(), 0);
  tl.Play();
  tl.SetTime(10);
  EXPECT_EQ(rec.got.size(), 4u) << "stopping re-arms every marker";
}

TEST_F(TimelineTest, StartingLateFiresOnlyRetroactiveMarkersBehindTheStart) {
  // The third value marks a marker as retroactive. Playing from 3 skips "tutorial" at 1, fires
  // "refresh" at 2 because of that mark, and counts "atStart" at 3 as reached. The advance to 5.5
  // then fires the nameless one and "ahead".
  Signals(tl, "S", rec, {{1, "tutorial"}, {2, "refresh", true}, {3, "atStart"}, {4, ""}, {5, "ahead"}});
  tl.AddTrack("Empty", TrackKind::Signal);
  tl.SetTime(3);
  EXPECT_TRUE(rec.got.empty()) << "a stopped timeline fires nothing";
  tl.Play();
  EXPECT_EQ(rec.got, (std::vector<std::string>{"S:refresh", "S:atStart"}));
  tl.Advance(2.5);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"S:refresh", "S:atStart", "S:", "S:ahead"}));
}

TEST_F(TimelineTest, PausedTimelineStillFiresOnSeekAndMarkersAddedBehindDoNotFire) {
  TimelineTrack& s = Signals(tl, "S", rec, {{2, "two"}});
  tl.Play();
  tl.Pause();
  tl.Advance(5);
  EXPECT_EQ(tl.Time(), 0) << "a paused timeline does not advance";
  tl.SetTime(3);
  // Time is already 3, so this marker at 1 is added as passed, while the one at 4 fires when the
  // advance reaches 5.
  s.AddMarker({1, "behind"});
  s.AddMarker({4, "ahead"});
  tl.Resume();
  tl.Advance(2);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"S:two", "S:ahead"}));
}

TEST_F(TimelineTest, ReceiverMayCutCurvesDeleteMarkersAndStopThePlayer) {
  TimelineTrack& value = *tl.AddTrack("Value", TrackKind::Float);
  value.SetCurve(0, Line(0, 0, 10, 10));
  TimelineTrack& s = Signals(tl, "S", rec, {{1, "halt"}, {2, "later"}});
  // Called while SetTime(3) is still delivering markers. It empties another track's curve, deletes
  // the marker being delivered and stops the timeline; the name is compared first, as m refers to
  // the marker that is about to go.
  rec.onMarker = [&](const TimelineMarker& m) {
    if (m.name != "halt") return;
    value.ClearCurves();
    s.RemoveMarkers("halt");
    tl.Stop();
  };
  tl.Play();
  tl.SetTime(3);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"S:halt"})) << "stopping ends the batch";
  EXPECT_EQ(tl.State(), PlayState::Stopped);
  EXPECT_TRUE(value.Clip().curves[0].Empty());
  // The stop re-armed the markers, but "halt" is deleted, so the second run adds only "later".
  tl.Play();
  tl.SetTime(3);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"S:halt", "S:later"}));
}

TEST_F(TimelineTest, SpeedScalesAdvanceIncludingZeroAndNegative) {
  Signals(tl, "S", rec, {{1, "one"}});
  tl.SetTime(2);
  tl.Play();
  struct Step {
    float speed;
    double dt, expect;
  };
  // Each step continues from the time the last one left: 2 + 1 = 3, no movement at speed 0, 3 - 2
  // = 1, then 1 - 20 is held at 0, and 0 + 1.5 = 1.5. Reordering them changes every expected time.
  for (Step s : {Step{1, 1, 3}, Step{0, 5, 3}, Step{-2, 1, 1}, Step{-2, 10, 0}, Step{2, 0.75, 1.5}}) {
    tl.SetSpeed(s.speed);
    tl.Advance(s.dt);
    EXPECT_DOUBLE_EQ(tl.Time(), s.expect) << "speed " << s.speed;
  }
  EXPECT_TRUE(rec.got.empty()) << "a marker skipped at the start does not fire when play moves back over it";
}

TEST_F(TimelineTest, ControlTrackMakesASubTimelineFollowPlayPauseSeekAndStop) {
  Timeline sub;
  Recorder subRec;
  Signals(sub, "SubCues", subRec, {{1, "one"}, {3, "three"}});
  // The clip starts at 10 and lasts 4, and the sub-timeline shows the time since its start: 11.5
  // gives 1.5, 13.5 gives 3.5 and so passes the marker at 3. Outside the clip the time is held at
  // 0 or 4.
  tl.Control().AddControl({10, 4, Handle<Timeline>(&sub)});

  tl.Play();
  EXPECT_EQ(sub.State(), PlayState::Playing);
  tl.SetTime(11.5);
  EXPECT_DOUBLE_EQ(sub.Time(), 1.5);
  EXPECT_EQ(subRec.got, (std::vector<std::string>{"SubCues:one"}));
  tl.Pause();
  EXPECT_EQ(sub.State(), PlayState::Paused);
  tl.SetTime(13.5);
  EXPECT_EQ(subRec.got.back(), "SubCues:three") << "a seek while paused reaches the sub-timeline";
  tl.Resume();
  tl.Advance(100);
  EXPECT_EQ(sub.State(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(sub.Time(), 4) << "held at the end of its clip";
  tl.SetTime(5);
  EXPECT_DOUBLE_EQ(sub.Time(), 0) << "held at its start before the clip";
  tl.Stop();
  EXPECT_EQ(sub.State(), PlayState::Stopped);
}

TEST_F(TimelineTest, ValueTracksWriteVariablesWithTemplatesForChannelsWithoutCurves) {
  Variable var;
  Handle<TimelineVariable> bound(&var, &var);
  struct Case {
    TrackKind kind;
    float value;
  };
  // Each curve reaches ten times its value at 10, so at time 1 it reads the value itself. 2.6
  // becoming 3 shows that integers are rounded, not cut, and 0.5 already counts as true.
  for (Case c : {Case{TrackKind::Float, 2.5f}, Case{TrackKind::Int, 2.6f}, Case{TrackKind::Bool, 0.5f},
                 Case{TrackKind::Color, 0.25f}, Case{TrackKind::Vector, 7}}) {
    // The kind's number makes the name, so V3 is the colour track and V4 the vector track looked
    // up below. Reordering TrackKind would break those lookups.
    TimelineTrack& t = *tl.AddTrack("V" + std::to_string(int(c.kind)), c.kind);
    t.SetCurve(0, Line(0, 0, 10, c.value * 10));
    t.Bind(bound);
  }
  tl.Find("V4")->SetDefault(2, -3);
  // Channel 3 of a colour is alpha: falling from 1 to 0 over 10 seconds, it reads 0.9 at time 1.
  tl.Find("V3")->SetCurve(3, Line(0, 1, 10, 0));
  // With no target its value of 9.9 has nowhere to go; the track must be passed over without
  // disturbing the others.
  tl.AddTrack("Unbound", TrackKind::Float)->SetCurve(0, Line(0, 0, 10, 99));
  tl.SetTime(1);
  EXPECT_FLOAT_EQ(var.f, 2.5f);
  EXPECT_EQ(var.i, 3);
  EXPECT_TRUE(var.b);
  EXPECT_EQ(var.c.r, 0.25f);
  EXPECT_EQ(var.c.g, 1) << "template value";
  EXPECT_FLOAT_EQ(var.c.a, 0.9f);
  EXPECT_EQ(var.v.x, 7);
  EXPECT_EQ(var.v.z, -3) << "template value";
}

TEST_F(TimelineTest, ObjectTracksWriteAlphaWorldPositionAndRectangle) {
  Object& parent = scene.Create("Parent");
  // The offset separates world from local coordinates: to stand at world x 10 under a parent at
  // 100, the child needs a local x of -90.
  parent.EditTransform().position = {100, 0, 50};
  Object& mover = parent.AddChild("Mover");
  Object& panel = scene.Create("Panel");
  auto& group = panel.Add<CanvasGroup>();
  // A scale other than the template's, so the test can see the rectangle track overwrite it with 1
  // although no scale curve is set.
  panel.EditTransform().scale = {5, 5, 5};

  TimelineTrack& alpha = *tl.AddTrack("Alpha", TrackKind::Alpha);
  alpha.SetCurve(0, Line(0, 0, 2, 1));
  alpha.Bind(Handle<Object>(&panel));
  TimelineTrack& pos = *tl.AddTrack("Pos", TrackKind::WorldPosition);
  pos.SetCurve(0, Line(0, 0, 2, 20));
  pos.SetDefault(2, 8);
  pos.Bind(Handle<Object>(&mover));
  TimelineTrack& rect = *tl.AddTrack("Rect", TrackKind::Rect);
  rect.SetCurve(ChannelIndex(TrackKind::Rect, "posY"), Line(0, 0, 2, -40));
  rect.SetCurve(ChannelIndex(TrackKind::Rect, "rotZ"), Line(0, 0, 2, 90));
  rect.Bind(Handle<Object>(&panel));

  tl.SetTime(1);
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  Vec3 w = WorldPosition(mover);
  EXPECT_FLOAT_EQ(w.x, 10);
  EXPECT_FLOAT_EQ(w.z, 8);
  EXPECT_FLOAT_EQ(mover.transform().position.x, -90) << "local to the parent";
  EXPECT_FLOAT_EQ(panel.transform().position.y, -20);
  EXPECT_FLOAT_EQ(panel.transform().rotation.z, 45);
  EXPECT_EQ(panel.transform().scale, (Vec3{1, 1, 1})) << "rectangle tracks write their template scale";
}

TEST_F(TimelineTest, ABehaviourTakesTheChannelValuesInPlaceOfTheTracksOwnWrite) {
  struct Taker : TimelineBehaviour {
    std::vector<float> got;
    // Copies the values because the span only refers to them, and the test looks at them after the
    // call.
    void ProcessFrame(std::span<const float> v) override { got.assign(v.begin(), v.end()); }
  };
  Object& panel = scene.Create("Panel");
  TimelineTrack& rect = *tl.AddTrack("Rect", TrackKind::Rect);
  rect.SetCurve(ChannelIndex(TrackKind::Rect, "posZ"), Line(0, 0, 2, 8));
  rect.Bind(Handle<Object>(&panel));
  auto taker = std::make_shared<Taker>();
  rect.Bind(taker);
  tl.SetTime(1);
  // One value for each channel in channel order, with posZ last: its curve rises to 8 over 2
  // seconds and so gives 4 at time 1. The ones are the template scale.
  EXPECT_EQ(taker->got, (std::vector<float>{0, 0, 1, 1, 1, 0, 0, 0, 4})) << "templates, then the keyed depth";
  EXPECT_EQ(panel.transform().position.x, 0) << "the bound object is left to the behaviour";

  // A null behaviour unbinds the old one. The object bound earlier is still bound, so posX is
  // written to it: 3, halfway to 6.
  rect.Bind(std::shared_ptr<TimelineBehaviour>());
  rect.SetCurve(ChannelIndex(TrackKind::Rect, "posX"), Line(0, 0, 2, 6));
  tl.SetTime(1);
  EXPECT_FLOAT_EQ(panel.transform().position.x, 3) << "unbinding gives the write back";
}

namespace {
/// Edits the timeline from its activation hooks, as a listener registering itself might.
struct Meddler : Component {
  Timeline* tl = nullptr;
  // Runs while the timeline is applying the section track that switched the object on, so the list
  // of tracks changes during that pass.
  void OnEnable() override { tl->AddTrack("Added", TrackKind::Float); }
  void OnDisable() override { tl->RemoveTrack("Added"); }
};
}  // namespace

TEST_F(TimelineTest, SectionTracksToggleObjectsWhoseHooksEditTheTimeline) {
  Object& banner = scene.Create("Banner");
  // Switched off before the component is added, so that OnEnable can't run while its timeline
  // pointer is still null.
  banner.SetActive(false);
  banner.Add<Meddler>().tl = &tl;
  TimelineTrack& s = *tl.AddTrack("Show", TrackKind::Section);
  s.AddSection({2, 4});
  s.AddSection({6, 7});
  s.Bind(Handle<Object>(&banner));
  struct Case {
    double time;
    bool active;
  };
  // A section includes its start but not its end: active at 2 and 3.9, inactive at 4. The jump
  // from 4 to 6.5 lands inside the second section without passing its start on its own.
  for (Case c : {Case{0, false}, Case{2, true}, Case{3.9, true}, Case{4, false}, Case{6.5, true}, Case{9, false}}) {
    tl.SetTime(c.time);
    EXPECT_EQ(banner.ActiveSelf(), c.active) << c.time;
    EXPECT_EQ(tl.Find("Added") != nullptr, c.active) << c.time;
  }
}

TEST_F(TimelineTest, CollidingKeysMoveOnceThenDropWithoutShiftingOthers) {
  TimelineTrack& t = *tl.AddTrack("Pos", TrackKind::Vector);
  // Keys collide only within one channel, so channel 1 may hold a key at 1 as well. In channel 0
  // the second key at 1 moves to 1.05; the third finds both places taken and is dropped, then
  // listed in DroppedKeys. The key asked for at 1.05 moves on to 1.10.
  EXPECT_EQ(t.AddKey(0, {2, 20}), KeyPlacement::Placed);
  EXPECT_EQ(t.AddKey(1, {1, 100}), KeyPlacement::Placed);
  EXPECT_EQ(t.AddKey(0, {1, 10}), KeyPlacement::Placed);
  EXPECT_EQ(t.AddKey(0, {1, 11}), KeyPlacement::Moved);
  EXPECT_EQ(t.AddKey(0, {1, 12}), KeyPlacement::Dropped);
  EXPECT_EQ(t.AddKey(0, {1.05f, 13}), KeyPlacement::Moved) << "collides with the moved key";
  auto& keys = t.Clip().curves[0].Keys();
  std::vector<std::pair<float, float>> got;
  for (auto& k : keys) got.emplace_back(k.time, k.value);
  // The times are compared exactly, so the last moved one is written as the same float sum, which
  // a literal 1.1f need not equal.
  EXPECT_EQ(got, (std::vector<std::pair<float, float>>{{1, 10}, {1.05f, 11}, {1.05f + 0.05f, 13}, {2, 20}}));
  ASSERT_EQ(t.Clip().curves[1].Keys().size(), 1u);
  EXPECT_EQ(t.Clip().curves[1].Keys()[0].value, 100);
  ASSERT_EQ(tl.DroppedKeys().size(), 1u);
  EXPECT_EQ(tl.DroppedKeys()[0].track, "Pos");
  EXPECT_EQ(tl.DroppedKeys()[0].time, 1);
  EXPECT_EQ(tl.DroppedKeys()[0].value, 12);
}

TEST_F(TimelineTest, TrackNamesAreUniquePatternsGenerateAndClearingKeepsControl) {
  EXPECT_EQ(tl.AddTracks("Hero{}/Pos", 10, TrackKind::WorldPosition), 10);
  // Names 0 to 9 exist from the call before, so only Hero10/Pos and Hero11/Pos are new, and the
  // result counts just those.
  EXPECT_EQ(tl.AddTracks("Hero{}/Pos", 12, TrackKind::WorldPosition), 2);
  EXPECT_NE(tl.Find("Hero11/Pos"), nullptr);
  // The control track is there from the start: its name can't be taken, it can't be removed, and
  // clearing leaves it as the only track.
  EXPECT_EQ(tl.AddTrack("Control", TrackKind::Signal), nullptr);
  EXPECT_FALSE(tl.RemoveTrack("Control"));
  tl.ClearTracks();
  ASSERT_EQ(tl.Tracks().size(), 1u);
  EXPECT_EQ(&tl.Control(), tl.Find("Control"));
  EXPECT_EQ(tl.Find("Hero11/Pos"), nullptr) << "a cleared track is not found by its name";

  // The lookup by name must give the new track, not a stale entry for the cleared one of the same
  // name.
  TimelineTrack* again = tl.AddTrack("Hero11/Pos", TrackKind::Float);
  EXPECT_EQ(tl.Find("Hero11/Pos"), again) << "a name frees with its track";
  EXPECT_TRUE(tl.RemoveTrack("Hero11/Pos"));
  EXPECT_EQ(tl.Find("Hero11/Pos"), nullptr);
  EXPECT_FALSE(tl.RemoveTrack("Hero11/Pos"));
}

// The tutorial in the match scene: the triggers that listen for the match view's moments while their step shows,
// the relay from the replay's tutorial signals to those moments, and the pause of the replay.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "features/tutorial/tutorial_match.h"
#include "features/tutorial/tutorial_notifications.h"
#include "shell/facade/facade.h"

using namespace tolva;

namespace {

using T = TutorialMatchvisTrigger;

// The callback holds `count` by reference, so the counter must still exist whenever the moment is
// raised. The tests keep theirs as locals and raise nothing after them.
Callbacks::Call Counting(Entity& target, int& count) {
  Callbacks::Call call;
  call.target = Handle<Entity>(&target);
  call.op.call = [&count](Entity*, const Arg&) { ++count; };
  return call;
}

// Each test gets its own runtime and scene, and `nextSteps` counts the requests to advance the
// tutorial. The facade is reached through a global instance, so what SetUp registers there must be
// taken back in TearDown.
class TutorialMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    scene = &rt->AddScene("Tutorial_MatchV3");
    scene->Activate();
    AppFacade::Instance().AddObserver(TutorialNotification::kName,
                                      {this, life, [this](AppNotification& n) {
                                         // The cast relies on everything sent under this name
                                         // being a TutorialNotification. Other actions under the
                                         // same name are not counted.
                                         if (static_cast<TutorialNotification&>(n).action == "ShowNextStep")
                                           ++nextSteps;
                                       }});
  }
  // The observer's lambda captures the fixture, so it has to leave the facade before the fixture
  // goes. It goes before the runtime too, so nothing sent while the scene is torn down reaches it.
  void TearDown() override {
    AppFacade::Instance().RemoveObserver(TutorialNotification::kName, this);
    life->alive = false;
    rt.reset();
  }
  T& Trigger(const std::string& name) { return scene->Create(name).Add<T>(); }

  std::unique_ptr<Runtime> rt;
  // Owned by `rt`, so it dangles once TearDown resets the runtime.
  Scene* scene = nullptr;
  std::shared_ptr<LifeToken> life = std::make_shared<LifeToken>();
  int nextSteps = 0;
};

// Both triggers ask for the next step at the same moment, yet one request goes out. One per
// trigger would carry the tutorial two steps on.
TEST_F(TutorialMatchTest, TwoTriggersOfOneMomentBothRunAndTheTutorialAdvancesOnce) {
  int first = 0, second = 0, other = 0;
  T& a = Trigger("A");
  a.OnBansStart.Add(Counting(a, first));
  a.OnBansStartNextStepWhenDone = true;
  T& b = Trigger("B");
  b.OnBansStart.Add(Counting(b, second));
  b.OnBansStartNextStepWhenDone = true;
  // Registered without its next-step flag: it must stay silent at the start of the bans, then run
  // at their end without advancing.
  b.OnBansEnd.Add(Counting(b, other));
  T::OnBansStarted();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(nextSteps, 1);
  // Without a flag the callbacks run and the tutorial stays where it is.
  T::OnBansEnded();
  EXPECT_EQ(other, 1);
  EXPECT_EQ(nextSteps, 1);
}

// Phase and heartbeat numbers are authored from one but raised from zero: heartbeat 3 of phase 2
// answers to OnHeartbeatVis(1, 2). A ban's index is compared as it is, so 2 answers to 2.
TEST_F(TutorialMatchTest, PhasesHeartbeatsAndHighlightsAreAuthoredFromOneAndIndicesAsTheyCome) {
  int phase2 = 0, phase1 = 0, beat = 0, light = 0, ban = 0;
  T& t = Trigger("T");
  t.matchPhase = 2;
  t.OnPhaseStart.Add(Counting(t, phase2));
  T& u = Trigger("U");
  u.matchPhase = 1;
  u.OnPhaseStart.Add(Counting(u, phase1));
  t.heartbeatPhase = 2;
  t.heartbeatIndex = 3;
  t.OnHeartbeatStart.Add(Counting(t, beat));
  t.highlightPhase = 1;
  t.highlightHeartbeatIndex = 1;
  t.OnHighligthStart.Add(Counting(t, light));
  t.OnBanVisIndex = 2;
  t.OnBanVis.Add(Counting(t, ban));
  struct Case {
    void (*raise)();
    int* count;
    int expected;
  } cases[] = {
      {[] { T::OnPhaseVis(1); }, &phase2, 1},  // EARLY2, order index 1
      {[] { T::OnPhaseVis(1); }, &phase1, 0},       {[] { T::OnPhaseVis(0); }, &phase1, 1},
      {[] { T::OnHeartbeatVis(1, 2); }, &beat, 1},  {[] { T::OnHeartbeatVis(1, 3); }, &beat, 0},
      {[] { T::OnHeartbeatVis(2, 2); }, &beat, 0},  {[] { T::OnHighlightVis(0, 0); }, &light, 1},
      {[] { T::OnHighlightVis(0, 1); }, &light, 0}, {[] { T::OnBanVisSpecific(2); }, &ban, 1},
      {[] { T::OnBanVisSpecific(1); }, &ban, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // One raise can run several counters, so all start from zero and each case sees its own raise
    // alone.
    phase2 = phase1 = beat = light = ban = 0;
    cases[i].raise();
    EXPECT_EQ(*cases[i].count, cases[i].expected) << "case " << i;
  }
  EXPECT_EQ(nextSteps, 0);
}

TEST_F(TutorialMatchTest, OnlyTriggersOfShownStepsListenAndNoneSendsNothing) {
  T::OnFinishedMatchVis();
  EXPECT_EQ(nextSteps, 0);
  int ran = 0;
  Object& step = scene->Create("Step");
  // The trigger sits on a child, so hiding the step must silence it through its parent, not
  // through its own active flag.
  T& t = step.AddChild("Trigger").Add<T>();
  t.OnVictory.Add(Counting(t, ran));
  t.OnVictoryNextStepWhenDone = true;
  step.SetActive(false);
  T::OnFinishedMatchVis();
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(T::ActiveTriggers().empty());
  step.SetActive(true);
  T::OnFinishedMatchVis();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(nextSteps, 1);
}

TEST_F(TutorialMatchTest, ACallbackThatHidesOrDestroysTriggersLeavesTheWalkWhole) {
  int a = 0, b = 0, c = 0;
  T& first = Trigger("First");
  T& second = Trigger("Second");
  T& third = Trigger("Third");
  // The first trigger's step ends: it destroys itself and hides the second; the third still runs, once.
  Callbacks::Call end;
  end.target = Handle<Entity>(&first);
  end.op.call = [&](Entity*, const Arg&) {
    ++a;
    // Hidden before its turn in the same walk, so `b` stays 0.
    second.object().SetActive(false);
    first.object().Destroy();
    // Counts into `c` as the third trigger does, so a run in this same walk would show as 2.
    scene->Create("Late").Add<T>().OnResultsVis.Add(Counting(third, c));
  };
  first.OnResultsVis.Add(end);
  first.OnResultsNextStepWhenDone = true;
  second.OnResultsVis.Add(Counting(second, b));
  third.OnResultsVis.Add(Counting(third, c));
  T::OnMatchResultsVis();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);  // the trigger enabled during the walk waits for the next moment
  // The trigger that asked for the next step destroyed itself in its callback, and the request is
  // still sent.
  EXPECT_EQ(nextSteps, 1);
  rt->Frame(0.1f);
  T::OnMatchResultsVis();
  EXPECT_EQ(a, 1);
  // The third trigger and the late one each add one to the 1 from before.
  EXPECT_EQ(c, 3);
}

TEST_F(TutorialMatchTest, TheRelayCountsTheReplaysSignalsIntoMomentsAndThePauseHoldsTheReplay) {
  Scene& match = rt->AddScene("MatchvisV3");
  match.Activate();
  Object& root = match.Create("Match");
  auto& player = root.AddChild("MatchDirector").Add<TimelinePlayer>();
  TimelineTrack* track = player.timeline().AddTrack("TutorialSignals", TrackKind::Signal);
  ASSERT_NE(track, nullptr);
  // The conditions show once the intro summary has drawn them, after the picks.
  const char* signals[] = {"BANS_STARTING",  "CHAMPION_BANNED",    "PICKS_ENDING",       "AFTER_MATCH_INTRO",
                           "PHASE_STARTING", "HEARTBEAT_STARTING", "HEARTBEAT_STARTING", "HIGHLIGHT_STARTING",
                           "PHASE_STARTING", "HEARTBEAT_STARTING", "VICTORY_SCREEN"};
  float at = 1;
  // The markers stand one second apart from 1 s: the phases start at 5 and 9, the heartbeats at 6,
  // 7 and 10, the highlight comes at 8 and the victory at 11.
  for (const char* s : signals) track->AddMarker({at++, std::string("TutorialSignal_") + s});
  auto& relay = scene->Create("Relay").Add<TutorialMatchSignals>();
  relay.director.id = "Match/MatchDirector";
  int ban = 0, conditions = 0, light = 0, beat = 0, won = 0;
  T& t = Trigger("T");
  t.OnBanVis.Add(Counting(t, ban));
  t.OnConditionsStart.Add(Counting(t, conditions));
  int picksEnded = 0;
  t.OnPicksEnd.Add(Counting(t, picksEnded));
  t.highlightPhase = 1;
  // The highlight at 8 s follows the second heartbeat of the first phase, hence phase 1 and
  // heartbeat 2.
  t.highlightHeartbeatIndex = 2;
  t.OnHighligthStart.Add(Counting(t, light));
  t.heartbeatPhase = 2;
  // The heartbeat count starts again with each phase: the one at 10 s is the third signal of its
  // kind but the first of phase 2.
  t.heartbeatIndex = 1;
  t.OnHeartbeatStart.Add(Counting(t, beat));
  t.OnHeartbeatNextStepWhenDone = true;
  t.OnVictory.Add(Counting(t, won));
  rt->Frame(0.1f);
  // The relay knows its director by id only, so the test makes sure it was found before the replay
  // plays past any marker.
  ASSERT_EQ(TutorialMatchDirector().get(), &player);
  player.Play();
  // The 105 frames play about 10.5 s, past the heartbeat at 10 and short of the victory at 11.
  for (int i = 0; i < 105; ++i) rt->Frame(0.1f);  // up to 10.6 s: the second phase's first heartbeat
  EXPECT_EQ(ban, 1);
  EXPECT_EQ(conditions, 1);
  EXPECT_EQ(picksEnded, 1);
  EXPECT_EQ(light, 1);
  EXPECT_EQ(beat, 1);
  EXPECT_EQ(nextSteps, 1);
  // A step that pauses holds the replay before the victory; one that resumes lets it go on.
  Object& pause = scene->Create("Pause");
  // Hidden while the component is added, so that showing the object is what pauses, as when a step
  // comes on.
  pause.SetActive(false);
  pause.Add<PauseMatchVis>();
  pause.SetActive(true);
  // Two more seconds would carry a running replay to about 12.5 s, past the victory, so a count of
  // 0 shows that it is held.
  for (int i = 0; i < 20; ++i) rt->Frame(0.1f);
  EXPECT_EQ(won, 0);
  Object& resume = scene->Create("Resume");
  resume.SetActive(false);
  resume.Add<UnpauseMatchVis>();
  resume.SetActive(true);
  // One second is enough only if the replay goes on from where it was held: from about 10.5 s it
  // passes the marker at 11.
  for (int i = 0; i < 10; ++i) rt->Frame(0.1f);
  EXPECT_EQ(won, 1);
}

}  // namespace

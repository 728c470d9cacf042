/*
 * Drives the tween system with frames of fixed length and checks the values it writes, the
 * callbacks it runs and when it lets the loop rest. The system steps tweens that write to floats
 * the test holds, so an expected value follows from the sum of the frames. The returned handles
 * kill, complete, restart or await a tween, and may be used after it has ended. An owner, where
 * one is given, takes its tweens with it when it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"

using namespace tolva;

namespace {

struct TweenTest : ::testing::Test {
  // Declared first, so the runtime stands before the next member asks for the tween system.
  Runtime rt{std::make_unique<ManualClock>()};
  TweenSystem& tweens = TweenSystem::Get();
  float x = 0;

  // Without an owner, and linear, so that the value at a time can be worked out in the head.
  Tween Move(float to, float duration) { return tweens.To(nullptr, &x, to, duration).Ease(Ease::Linear); }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) rt.Frame(dt);
  }
};

}  // namespace

TEST_F(TweenTest, StartsFromTheCurrentValueAfterItsDelayAndEndsOnTheTarget) {
  Tween t = Move(1, 1).Delay(0.5f);
  x = 0.5f;  // changed before the tween starts: the start is read when the delay is over
  Frames(4);
  EXPECT_EQ(x, 0.5f) << "still waiting";
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_TRUE(rt.Busy());
  // 0.7 s have passed, 0.2 s of them after the delay: a fifth of the way from 0.5 to 1 is 0.6.
  Frames(3);
  EXPECT_NEAR(x, 0.5f + 0.5f * 0.2f, 1e-5);
  float y = 0.1f;
  tweens.To(nullptr, &y, 0.3f, 0.7f).Ease(Ease::OutBack);
  Frames(20, 0.07f);
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(y, 0.3f) << "lands exactly, not on a rounded mix";
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(rt.Busy());
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, ZeroOrNegativeDurationWritesTheEndOnItsFirstStep) {
  // With no positive duration there is no ratio of time to duration to ease by, so the first step
  // has to write the end and complete, for floats and for getter and setter pairs alike.
  for (float duration : {0.f, -1.f}) {
    x = 0;
    bool done = false;
    int ticks = 0;
    tweens.To<int>(nullptr, [&] { return ticks; }, [&](int v) { ticks = v; }, 7, duration);
    Move(2, duration).OnComplete([&] { done = true; });
    rt.Frame(0.001f);
    EXPECT_EQ(x, 2.f) << duration;
    EXPECT_EQ(ticks, 7) << duration;
    EXPECT_TRUE(done) << duration;
  }
}

TEST_F(TweenTest, LoopModes) {
  struct Case {
    LoopMode mode;
    int loops;
    float at15, end;  // after 1.5 s and after the last cycle, tweening 0 -> 1 over 1 s
  };
  const Case cases[] = {
      {LoopMode::Restart, 3, 0.5f, 1},
      {LoopMode::Yoyo, 3, 0.5f, 1},
      {LoopMode::Yoyo, 2, 0.5f, 0},
      {LoopMode::Incremental, 3, 1.5f, 3},
  };
  for (auto& c : cases) {
    x = 0;
    int loops = 0;
    Move(1, 1).Loops(c.loops, c.mode).OnLoop([&] { ++loops; });
    Frames(6, 0.25f);
    EXPECT_NEAR(x, c.at15, 1e-5) << int(c.mode) << " x" << c.loops;
    // At 1.75 s Restart stands at 0.75 and Incremental at 1.75, while Yoyo has come back to 0.25.
    Frames(1, 0.25f);
    if (c.mode == LoopMode::Yoyo)
      EXPECT_LT(x, c.at15) << "going back";
    else
      EXPECT_GT(x, c.at15);
    Frames(20, 0.25f);
    // An even number of Yoyo cycles ends where it began, and Incremental adds the whole distance
    // in each cycle: 3 cycles of 1 end at 3.
    EXPECT_EQ(x, c.end) << int(c.mode) << " x" << c.loops;
    // OnLoop runs between cycles; the end of the last one belongs to OnComplete.
    EXPECT_EQ(loops, c.loops - 1);
  }
  x = 0;
  Tween endless = Move(1, 1).Loops(kEndless);
  Frames(100, 0.25f);
  EXPECT_TRUE(endless.IsPlaying());
  endless.Kill();
  EXPECT_FALSE(endless.IsPlaying());
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  int completions = 0;
  auto count = [&] { ++completions; };
  float y = 0, z = 0;
  Tween a = Move(1, 1).OnComplete(count);
  tweens.To(nullptr, &y, 5.f, 1).Tag("fade").OnComplete(count);
  tweens.To(nullptr, &z, 9.f, 1).OnComplete(count);
  Frames(5);
  float xNow = x;
  a.Kill();
  // The flag chooses the way to stop: true jumps to the end and reports, false leaves the value
  // where it is. Both calls return how many tweens they stopped.
  EXPECT_EQ(tweens.StopTag("fade", true), 1);
  EXPECT_EQ(tweens.StopTarget(&z, false), 1);
  EXPECT_EQ(y, 5.f);
  EXPECT_EQ(completions, 1) << "only the completed one reports";
  Frames(10);
  EXPECT_EQ(x, xNow);
  EXPECT_LT(z, 9.f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(a.Await().IsDone()) << "a killed tween's await finishes";
  a.Complete();  // a stale handle does nothing
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DiesSilentlyWithItsOwner) {
  Scene& s = rt.AddScene("Test");
  s.Activate();
  Object& o = s.Create("Owner");
  auto* value = new float(0);  // freed before the frame that would touch it
  bool completed = false;
  Tween t = tweens.To<float>(
                      &o, [value] { return *value; }, [value](float v) { *value = v; }, 1.f, 1)
                .OnComplete([&] { completed = true; });
  // Taken while the tween runs, to show that a coroutine waiting on it is released even though
  // OnComplete stays silent.
  Task<void> awaited = t.Await();
  Frames(3);
  // The owner lasts until the end of the next frame, and its tween may still write during it. The
  // value may be freed only after that frame.
  o.Destroy();
  rt.Frame(0.1f);  // the owner goes at the end of this frame
  delete value;
  Frames(20);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(awaited.IsDone());
}

TEST_F(TweenTest, CompletionMayStartAndKillTweensDuringTheWalk) {
  float y = 0;
  Tween victim = tweens.To(nullptr, &y, 1.f, 5);
  Tween chained;
  // Enough tweens that starting more in the walk reallocates the list the walk reads.
  std::vector<float> crowd(50);
  for (float& f : crowd) tweens.To(nullptr, &f, 1.f, 0.2f);
  // This runs while the system walks its list: it kills a tween the walk may have passed already
  // and adds 101 more, so the walk must not hold references into the list across a callback.
  Move(1, 0.2f).OnComplete([&] {
    victim.Kill();
    for (int i = 0; i < 100; ++i) tweens.DelayedCall(nullptr, 10, [] {});
    chained = Move(3, 0.5f);
  });
  Frames(2);
  EXPECT_FALSE(victim.IsPlaying());
  EXPECT_TRUE(chained.IsPlaying());
  EXPECT_EQ(x, 1.f) << "a tween started in the walk waits for the next step";
  Frames(5);
  EXPECT_EQ(x, 3.f);
  // The hundred delayed calls still have most of their ten seconds to wait; this drops them.
  tweens.StopAll();
}

TEST_F(TweenTest, RealTimeIgnoresTheTimeScale) {
  float y = 0;
  tweens.timeScale = 0.5f;
  Move(1, 1);
  tweens.To(nullptr, &y, 1.f, 1).Ease(Ease::Linear).RealTime();
  // Five frames are 0.5 s of real time and, at half scale, 0.25 s of game time.
  Frames(5);
  EXPECT_NEAR(x, 0.25f, 1e-5);
  EXPECT_NEAR(y, 0.5f, 1e-5);
}

TEST_F(TweenTest, SequenceAppendsJoinsInsertsAndCalls) {
  float y = 0;
  std::vector<std::string> log;
  Tween seq = tweens.Sequence();
  // The timeline: x rises over 0 to 1 with y joined over 0 to 0.5, the interval lasts to 1.5,
  // where the callback stands, and x falls until 2.5. The insert lies at 0.25 to 0.75 and moves
  // nothing else, so the duration stays 2.5.
  seq.Append(Move(1, 1).OnStart([&] { log.push_back("x starts"); }))
      .Join(tweens.To(nullptr, &y, 2.f, 0.5f).Ease(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("call"); })
      .Append(Move(0, 1))
      .Insert(0.25f, tweens.To(nullptr, &y, 4.f, 0.5f).Ease(Ease::Linear).OnStart([&] { log.push_back("y2"); }))
      .OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  // Steps of 0.125 have exact float sums, so marks such as 0.25 and 1.5 are met on the frame and
  // not one later.
  Frames(2, 0.125f);  // 0.25: x and the joined y run together, the inserted y starts
  EXPECT_NEAR(x, 0.25f, 1e-5);
  Frames(4, 0.125f);  // 0.75
  EXPECT_NEAR(x, 0.75f, 1e-5);
  EXPECT_EQ(y, 4.f) << "the inserted tween wrote last";
  Frames(6, 0.125f);  // 1.5: the interval is over, the callback ran
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(log, (std::vector<std::string>{"x starts", "y2", "call"}));
  Frames(2, 0.125f);  // 1.75
  EXPECT_NEAR(x, 0.75f, 1e-5);
  Frames(10, 0.125f);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FALSE(seq.IsPlaying());

  bool emptyDone = false;
  // With nothing to play, an empty sequence must still end and report, or whoever waits on it
  // would wait forever.
  tweens.Sequence().OnComplete([&] { emptyDone = true; });
  rt.Frame(0.1f);
  EXPECT_TRUE(emptyDone);
}

TEST_F(TweenTest, SequencesLoop) {
  int calls = 0;
  Tween seq = tweens.Sequence();
  seq.Append(Move(1, 0.5f)).AppendCallback([&] { ++calls; }).Loops(3, LoopMode::Restart);
  // A cycle lasts 0.5 s, so 0.2 s into the third x is 0.2 / 0.5 = 0.4. Had the start been read
  // again for each cycle, x would stay at 1.
  Frames(6, 0.2f);  // 1.2 s: two cycles and 0.2 s into the third
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(x, 0.4f, 1e-5) << "restarted from its first start";
  Frames(5, 0.2f);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(x, 1.f);
  EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(TweenTest, AwaitResumesACoroutineWhenTheTweenEnds) {
  std::vector<float> seen;
  // The captures live in the lambda object and not in the coroutine's frame, so script has to
  // outlive the task it returns.
  auto script = [&]() -> Task<void> {
    co_await Move(1, 0.3f).Await();
    seen.push_back(x);
    co_await Move(2, 0.3f).Await();
    seen.push_back(x);
  };
  Task<void> run = script();
  Frames(3);
  EXPECT_EQ(seen, std::vector<float>{1.f});
  Frames(4);
  EXPECT_EQ(seen, (std::vector<float>{1.f, 2.f}));
  EXPECT_TRUE(run.IsDone());
}

TEST_F(TweenTest, DelayedCallsAndTimersWakeTheLoopWithoutKeepingItBusy) {
  int called = 0, ticks = 0;
  tweens.DelayedCall(nullptr, 1, [&] { ++called; });
  Tween timer = tweens.Every(nullptr, 0.3f, [&] { ++ticks; }, 3);
  // Tweens that merely wait do not count as busy; the loop can sleep until the nearest due time,
  // here the timer's 0.3 s.
  EXPECT_FALSE(rt.Busy());
  EXPECT_NEAR(rt.tasks().NextDue(), 0.3, 1e-6);
  Frames(9);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.IsPlaying());
  Frames(2);
  EXPECT_EQ(called, 1);

  auto* clock = static_cast<ManualClock*>(&rt.clock());
  // Game time now stands still, so just a call made with the last argument true can come due.
  tweens.timeScale = 0;
  tweens.DelayedCall(nullptr, 0.5f, [&] { ++called; }, true);
  clock->Advance(0.3f);
  Frames(3);
  EXPECT_EQ(called, 2) << "real time moves while game time is stopped";
}

TEST_F(TweenTest, AKeptSequencePlaysAgainAsBuiltFromTheValuesItStartsFrom) {
  std::vector<std::string> log;
  Tween seq = tweens.Sequence().Keep();
  seq.Append(Move(1, 0.5f).OnStart([&] { log.push_back("start"); }))
      .AppendCallback([&] { log.push_back("call"); })
      .OnComplete([&] { log.push_back("done"); });
  Frames(6);
  EXPECT_EQ(x, 1.f);
  EXPECT_FALSE(seq.IsPlaying());
  EXPECT_EQ(tweens.Count(), 0u) << "an ended kept tween is no running one";
  EXPECT_FALSE(rt.Busy());

  x = 0.5f;  // the start is read anew
  EXPECT_TRUE(seq.Restart());
  EXPECT_TRUE(seq.IsPlaying());
  Frames(3);
  // 0.3 s of 0.5 is 0.6 of the way from 0.5 to 1, which gives 0.8. The next restart begins there.
  EXPECT_NEAR(x, 0.5f + 0.5f * 0.6f, 1e-5);
  // Restarted while it runs, it starts over from where the value stands; a kill keeps it for the next play.
  EXPECT_TRUE(seq.Restart());
  Frames(1);
  EXPECT_NEAR(x, 0.8f + 0.2f * 0.2f, 1e-5);
  seq.Kill();
  Frames(10);
  EXPECT_NEAR(x, 0.84f, 1e-5);
  EXPECT_TRUE(seq.Restart());
  seq.Complete();
  EXPECT_EQ(x, 1.f);
  // The first run logs all three entries, the two runs that were cut short log their start alone,
  // and the completed one passes through start, call and done at once.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "call", "done", "start", "start", "start", "call", "done"}));

  // An awaiter of a run ends with it; one of the next run waits for the next end.
  EXPECT_TRUE(seq.Restart());
  Task<void> first = seq.Await();
  // Restarting ends the current run, so its awaiter is released, although the sequence plays on.
  EXPECT_TRUE(seq.Restart());
  EXPECT_TRUE(first.IsDone());
  Task<void> second = seq.Await();
  EXPECT_FALSE(second.IsDone());
  Frames(6);
  EXPECT_TRUE(second.IsDone());

  EXPECT_FALSE(Move(2, 1).Restart()) << "a tween not kept is not played again";
}

TEST_F(TweenTest, FramesPassTheSystemByWhileNoTweenRunsUntilOneIsMadeOrRestarted) {
  Tween t = Move(1, 0.2f).Keep();
  Frames(3);
  EXPECT_EQ(x, 1.f);
  // The counter of stage runs shows whether a frame did any stepping; values alone could not tell
  // an idle step from none.
  uint64_t runs = rt.StageRuns();
  Frames(5);
  EXPECT_EQ(rt.StageRuns(), runs) << "nothing to step: no frame runs the tween stage";
  x = 0;
  EXPECT_TRUE(t.Restart());
  Frames(1);
  EXPECT_NEAR(x, 0.5f, 1e-5) << "the restart woke it";
  Frames(2);
  runs = rt.StageRuns();
  Frames(2);
  EXPECT_EQ(rt.StageRuns(), runs);
  float y = 0;
  tweens.To(nullptr, &y, 1.f, 0.4f).Ease(Ease::Linear);
  Frames(1);
  EXPECT_NEAR(y, 0.25f, 1e-5) << "a tween made wakes it, from the frame it is made in";
  EXPECT_EQ(rt.StageRuns(), runs + 1);
}

TEST_F(TweenTest, AKeptTweenGoesWithItsOwner) {
  Scene& s = rt.AddScene("Test");
  s.Activate();
  Object& o = s.Create("Owner");
  Tween t = tweens.To(&o, &x, 1.f, 0.2f).Keep();
  Frames(3);
  // Keep holds the record past the end so that Restart can find it; the owner's end is what
  // releases it.
  EXPECT_TRUE(t.Valid()) << "ended, and kept";
  o.Destroy();
  rt.Frame(0.1f);  // the owner goes at the end of this frame
  EXPECT_FALSE(t.Restart());
  Frames(1);
  EXPECT_FALSE(t.Valid()) << "its record is dropped";
}

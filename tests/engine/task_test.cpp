#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

using namespace tolva;

namespace {

struct Worker : Component {
  std::vector<std::string>* trace = nullptr;
  Task<int> Count(int frames) {
    for (int i = 0; i < frames; ++i) {
      co_await wait::NextFrame{};
      trace->push_back("frame");
    }
    co_return frames;
  }
  Task<void> DestroySelfThenWait() {
    object().DestroyImmediate();
    co_await wait::NextFrame{};
    trace->push_back("resumed in a dead object");
  }
  Task<void> Fail() {
    co_await wait::NextFrame{};
    throw std::runtime_error("boom");
  }
};

struct Fixture {
  Runtime rt{std::make_unique<ManualClock>()};
  Scene& scene = [&]() -> Scene& {
    Scene& s = rt.AddScene("T");
    s.Activate();
    return s;
  }();
  std::vector<std::string> trace;
  Worker& Make() {
    auto& w = scene.Create("W").Add<Worker>();
    w.trace = &trace;
    return w;
  }
};

}  // namespace

TEST(Task, ResumesOnFramesAndDeliversItsValueToSeveralAwaiters) {
  Fixture f;
  Task<int> t = f.Make().Count(2);
  int seen = 0;
  auto awaitIt = [&](Task<int> task) -> Task<void> { seen += co_await task; };
  Task<void> a = awaitIt(t), b = awaitIt(t);
  EXPECT_FALSE(t.IsDone()) << "eager, but the first wait suspends";
  f.rt.Frame(0.016f);
  f.rt.Frame(0.016f);
  EXPECT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 2);
  EXPECT_EQ(seen, 4);
  EXPECT_TRUE(a.IsDone() && b.IsDone());
}

TEST(Task, NeverResumesInADestroyedOwner) {
  Fixture f;
  Task<void> t = f.Make().DestroySelfThenWait();
  f.rt.Frame(0.016f);
  f.rt.Frame(0.016f);
  EXPECT_TRUE(f.trace.empty());
  ASSERT_TRUE(t.IsDone());
  EXPECT_THROW(t.Result(), TaskCancelled);
}

TEST(Task, OwnerDestroyedWhileWaitingCancelsAwaiters) {
  Fixture f;
  Worker& w = f.Make();
  Task<int> t = w.Count(5);
  bool cancelled = false;
  // Coroutine lambdas are named so their captures outlive the coroutine.
  auto body = [&]() -> Task<void> {
    try {
      co_await t;
    } catch (const TaskCancelled&) {
      cancelled = true;
    }
  };
  Task<void> outer = body();
  f.rt.Frame(0.016f);
  w.object().Destroy();
  f.rt.Frame(0.016f);
  f.rt.Frame(0.016f);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(f.trace.size(), 2u) << "it runs until the end of the frame that destroys its owner";
}

TEST(Task, UnobservedFailureIsLoggedOnce) {
  Fixture f;
  int before = log::ErrorCount();
  f.Make().Fail();  // fire and forget
  f.rt.Frame(0.016f);
  EXPECT_EQ(log::ErrorCount(), before + 1);
}

TEST(Task, CompletionIgnoresASecondResult) {
  Fixture f;
  Completion<int> c;
  EXPECT_TRUE(c.SetResult(1));
  EXPECT_FALSE(c.SetResult(2));
  EXPECT_EQ(c.task().Result(), 1);
}

TEST(Task, WaitsForGameSecondsAndConditions) {
  Fixture f;
  bool flag = false;
  std::vector<std::string> order;
  auto timed = [&]() -> Task<void> {
    co_await wait::Seconds{0.05};
    order.push_back("seconds");
  };
  auto conditional = [&]() -> Task<void> {
    co_await wait::Until{[&] { return flag; }};
    order.push_back("until");
  };
  Task<void> a = timed(), b = conditional();
  for (int i = 0; i < 2; ++i) f.rt.Frame(0.016f);
  EXPECT_TRUE(order.empty());
  flag = true;
  for (int i = 0; i < 3; ++i) f.rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"until", "seconds"}));
}

// A wait for a moment of the game clock ends at the first frame that reaches it, one of the real clock at the first
// frame after the real time has (here moved on its own, as a request in flight moves it).
TEST(Task, WaitsForAMomentOfEitherClock) {
  Fixture f;
  std::vector<std::string> order;
  const double game = CurrentGameTime() + 0.04, real = CurrentRealTime() + 0.1;
  auto onGame = [&]() -> Task<void> {
    co_await wait::At{game};
    order.push_back("game");
  };
  auto onReal = [&]() -> Task<void> {
    co_await wait::At{real, true};
    order.push_back("real");
  };
  Task<void> a = onGame(), b = onReal();
  f.rt.Frame(0.016f);
  EXPECT_TRUE(order.empty());
  static_cast<ManualClock&>(f.rt.clock()).Advance(0.2);
  f.rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"real"}));
  f.rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"real", "game"}));
}

// The waiters a frame resumes are taken out into a batch that frames share; a frame run by one of them (a script
// stepping the game from a waiter) resumes its own and leaves the batch it was run from whole.
TEST(Task, AFrameRunByAResumedWaiterResumesItsOwnAndLeavesTheOuterOnesWhole) {
  Fixture f;
  bool go = false;
  std::vector<std::string> order;
  auto waiter = [&](std::string name, bool nested) -> Task<void> {
    co_await wait::Until{[&] { return go; }};
    order.push_back(name);
    if (nested) f.rt.Frame(0.016f);
  };
  auto timed = [&]() -> Task<void> {
    co_await wait::Seconds{0.02};
    order.push_back("seconds");
  };
  Task<void> t = timed();
  f.rt.Frame(0.016f);
  auto a = waiter("first", true), b = waiter("second", false);
  go = true;
  f.rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"seconds", "first", "second"}));
  auto later = waiter("later", false);  // ready at once
  auto nested = [&]() -> Task<void> {
    co_await wait::Seconds{0.01};
    order.push_back("outer timer");
    co_await wait::Seconds{0.01};
    order.push_back("outer timer again");
  };
  auto n = nested();
  auto inner = [&]() -> Task<void> {
    co_await wait::Seconds{0.01};
    order.push_back("inner timer");
    f.rt.Frame(0.016f);  // resumes "outer timer again" within this one's resumption
    order.push_back("inner timer back");
  };
  auto i = inner();
  f.rt.Frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"seconds", "first", "second", "later", "outer timer", "inner timer",
                                             "outer timer again", "inner timer back"}));
  EXPECT_TRUE(a.IsDone() && b.IsDone() && n.IsDone() && i.IsDone());
}

TEST(Task, ARuntimeEndingFreesWaitingCoroutinesWithoutResumingThem) {
  bool resumed = false;
  Task<void> waiting;
  {
    Runtime rt(std::make_unique<ManualClock>());
    auto body = [&]() -> Task<void> {
      co_await wait::Seconds{100};
      resumed = true;
    };
    waiting = body();
  }  // the leak check of the sanitizer build sees the frame freed
  EXPECT_FALSE(resumed);
  ASSERT_TRUE(waiting.IsDone());
  EXPECT_THROW(waiting.Result(), TaskCancelled);
}

// A request queue in miniature: the second waits on the first's completion, which lives in the first's frame.
// When the runtime ends while the first waits, nobody can finish the completion any more.
TEST(Task, AnAbandonedCompletionCancelsItsWaiters) {
  Task<void> second;
  bool ran = false;
  {
    Runtime rt(std::make_unique<ManualClock>());
    auto first = [](Completion<int> done) -> Task<void> {
      co_await wait::Seconds{100};
      done.SetResult(1);
    };
    auto after = [&](Task<int> previous) -> Task<void> {
      co_await previous;
      ran = true;
    };
    Completion<int> done;
    second = after(done.task());
    first(std::move(done));
  }  // the leak check of the sanitizer build sees both frames freed
  EXPECT_FALSE(ran);
  ASSERT_TRUE(second.IsDone());
  EXPECT_THROW(second.Result(), TaskCancelled);
}

TEST(Task, ACompletionDroppedWhileRunningResumesItsWaiterWithACancellation) {
  Fixture f;
  int before = log::ErrorCount();
  std::string seen;
  auto waiter = [&](Task<void> t) -> Task<void> {
    try {
      co_await t;
      seen = "finished";
    } catch (const TaskCancelled&) {
      seen = "cancelled";
    }
  };
  auto passOn = [](Task<void> t) -> Task<void> { co_await t; };  // lets the cancellation through
  Task<void> quiet;
  {
    Completion<void> c;
    waiter(c.task());
    quiet = passOn(c.task());
  }
  EXPECT_EQ(seen, "cancelled");
  EXPECT_THROW(quiet.Result(), TaskCancelled);
  quiet = {};
  EXPECT_EQ(log::ErrorCount(), before);  // a cancellation passing through is no failure to report
}

TEST(ManualClockTest, ManySmallStepsAddUpExactlyInRealTimeAndUtc) {
  ManualClock clock;
  const Ticks start = clock.UtcNow();
  // An hour of frames of 1/60 s: a frame is 166,666.67 ticks, so cutting each to whole ticks loses 14 ms an hour.
  for (int i = 0; i < 60 * 3600; ++i) clock.Step(1.0 / 60);
  EXPECT_NEAR(clock.RealTime(), 3600, 1e-6);
  EXPECT_EQ(clock.UtcNow() - start, 3600 * kTicksPerSecond);
  // Advances of a quarter of a tick count too.
  for (int i = 0; i < 1000; ++i) clock.Advance(0.25e-7);
  EXPECT_EQ(clock.UtcNow() - start, 3600 * kTicksPerSecond + 250);
}

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"

using namespace tolva;

namespace {

/// A frame stage that writes its name into a shared log when it runs, then does what the test asks of it.
struct Named : FrameStage {
  Named(std::string n, int o, std::string* log) : name(std::move(n)), order(o), log(log) {}
  int Order() const override { return order; }
  void Run(float) override {
    *log += name;
    if (then) then();
  }
  std::string name;
  int order;
  std::string* log;
  std::function<void()> then;
};

struct RuntimeStages : ::testing::Test {
  Runtime rt{std::make_unique<ManualClock>()};
  std::string log;
  /// Runs one frame and gives what ran in it, in order.
  std::string Frame() {
    log.clear();
    rt.Frame(1 / 60.f);
    return log;
  }
};

TEST_F(RuntimeStages, SleepingStagesAreLeftOutAndWakeInTheirPlace) {
  Named a("a", 100, &log), b("b", 100, &log), c("c", 500, &log), d("d", 900, &log);
  for (Named* s : {&c, &a, &d, &b}) rt.AddStage(s);
  EXPECT_EQ(Frame(), "abcd") << "by order, and among one order as added";
  rt.SleepStage(&a);
  rt.SleepStage(&c);
  uint64_t runs = rt.StageRuns();
  EXPECT_EQ(Frame(), "bd");
  EXPECT_EQ(rt.StageRuns(), runs + 2);
  rt.WakeStage(&c);
  rt.WakeStage(&a);
  EXPECT_EQ(Frame(), "abcd") << "woken, each runs in its own place again";

  // Woken by a stage that runs: one the walk has not reached yet runs in this frame, one it has passed in the next.
  rt.SleepStage(&a);
  rt.SleepStage(&d);
  b.then = [&] {
    rt.WakeStage(&d);
    rt.WakeStage(&a);
  };
  EXPECT_EQ(Frame(), "bcd");
  b.then = nullptr;
  EXPECT_EQ(Frame(), "abcd");

  // A stage that puts itself to sleep is not looked at again, and the walk goes on to the next.
  c.then = [&] { rt.SleepStage(&c); };
  EXPECT_EQ(Frame(), "abcd");
  EXPECT_EQ(Frame(), "abd");
  // One that sleeps as it runs and is woken again in the frame (its last transfer done, the answer sends anew) has
  // been passed: it runs once a frame all the same.
  rt.WakeStage(&c);
  c.then = [&] {
    rt.SleepStage(&c);
    rt.WakeStage(&c);
  };
  EXPECT_EQ(Frame(), "abcd");
  c.then = [&] { rt.SleepStage(&c); };
  d.then = [&] { rt.WakeStage(&c); };
  EXPECT_EQ(Frame(), "abcd");
  c.then = d.then = nullptr;
  EXPECT_EQ(Frame(), "abcd");
}

TEST_F(RuntimeStages, StagesAddedOrRemovedWhileTheWalkRunsMoveItsPlaceWithThem) {
  Named a("a", 100, &log), b("b", 500, &log), c("c", 500, &log), early("e", 50, &log), late("l", 700, &log);
  rt.AddStage(&a);
  rt.AddStage(&b);
  rt.AddStage(&c);
  // A stage added before the one that runs neither makes that one run twice nor runs in this frame.
  b.then = [&] { rt.AddStage(&early); };
  EXPECT_EQ(Frame(), "abc");
  b.then = nullptr;
  EXPECT_EQ(Frame(), "eabc");
  // One removed before it leaves the walk on the next stage; one added after it runs in this frame.
  b.then = [&] {
    rt.RemoveStage(&early);
    rt.RemoveStage(&a);
    rt.AddStage(&late);
  };
  EXPECT_EQ(Frame(), "eabcl");
  b.then = nullptr;
  EXPECT_EQ(Frame(), "bcl");
  // A stage removed while asleep comes back asleep, as it went.
  rt.SleepStage(&c);
  rt.RemoveStage(&c);
  rt.AddStage(&c);
  EXPECT_EQ(Frame(), "bl");
  rt.WakeStage(&c);
  EXPECT_EQ(Frame(), "bcl");
}

}  // namespace

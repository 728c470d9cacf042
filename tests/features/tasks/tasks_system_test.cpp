// Daily and weekly tasks as content wires them: the lists without their completion tasks, the badges by position,
// the collection that a failure gives back, the values of a task, and the flip of a row whose task is replaced.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "features/daily/daily_requests.h"
#include "features/tasks/tasks_system.h"
#include "shell/cta/cta.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::DailyTask;
using model::Ptr;

namespace {

// Only the fields given here are set. The slot decides how a task is sorted: in the lists test the
// tasks in DAILY_M and WEEKLY_M become the completion tasks, whatever their type.
Ptr<DailyTask> MakeTask(const char* type, const char* slot, int current, int target, bool collected = false) {
  auto t = std::make_shared<DailyTask>();
  t->taskType = std::string(type);
  t->slot = std::string(slot);
  t->currentValue = current;
  t->targetValue = target;
  t->collected = collected;
  return t;
}

model::RefArray<DailyTask> ListOf(std::vector<Ptr<DailyTask>> tasks) {
  return std::make_shared<std::vector<Ptr<DailyTask>>>(std::move(tasks));
}

// Counts callbacks only. The test keeps it on the stack, so it has to be unsubscribed before it
// goes out of scope.
struct Notified : IValueChangedListener {
  int count = 0;
  void OnValueChanged() override { ++count; }
};

// Runs the system from the real game assets with only its sending replaced. The tests check
// results straight after a call, without running a frame, so they also require the system to react
// within that call.
class TasksSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<DailyTaskSystem>("DailyTaskSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      // Recorded before the refusal is thrown, so a refused request appears in sentTypes as well.
      if (auto* c = dynamic_cast<backend::TaskCollectRequest*>(r.get())) sentTypes.push_back(*c->body.value);
      if (fail) throw std::runtime_error("refused");
      co_return;
    };
  }
  // The reverse of SetUp: the assets are released while the runtime still exists.
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  // Builds a new config on each call, so nothing carries over from the last one. Leaving out the
  // weekly list means a null list, not an empty one.
  void Apply(model::RefArray<DailyTask> daily, model::RefArray<DailyTask> weekly = nullptr) {
    auto config = std::make_shared<model::DailyTasksConfig>();
    config->dailyTasks = std::move(daily);
    config->weeklyTasks = std::move(weekly);
    game->Get<DailyTasksConfigGlobalVariable>("DailyTasks").Set(config);
  }
  model::RefArray<DailyTask> DailyList() { return game->Get<DailyTaskListGlobalVariable>("DailyTaskList").Value(); }
  RuntimeCTA& DailyBadge() { return game->Get<RuntimeCTA>("DailyTasksCTA"); }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  DailyTaskSystem* sys = nullptr;
  std::vector<std::string> sentTypes;
  bool fail = false;
};

TEST_F(TasksSystemTest, TheListsLeaveOutTheCompletionTaskAndTheBadgesHoldTheCollectablePositions) {
  // Of the daily tasks only b (2 of 2) and c (5 of 3) can be collected; a is at 0 of 1 and the
  // completion task m at 2 of 3.
  auto a = MakeTask("PLAY", "DAILY_A", 0, 1), m = MakeTask("DAILY_DONE", "DAILY_M", 2, 3);
  auto b = MakeTask("WIN", "DAILY_B", 2, 2), c = MakeTask("TRAIN", "DAILY_C", 5, 3);
  Notified heard;
  DailyBadge().Subscribe(&heard);
  Apply(ListOf({a, m, b, c}), ListOf({MakeTask("W_DONE", "WEEKLY_M", 3, 3)}));
  DailyBadge().Unsubscribe(&heard);

  ASSERT_TRUE(DailyList());
  EXPECT_EQ(*DailyList(), (std::vector<Ptr<DailyTask>>{a, b, c}));
  EXPECT_EQ(game->Get<DailyTaskGlobalVariable>("DailyCompletionTask").Value(), m);
  EXPECT_EQ(DailyBadge().activeItems, (std::set<std::string>{"2", "3"}));
  EXPECT_EQ(heard.count, 1) << "one notification for the whole refill";
  EXPECT_FALSE(game->Get<CTAItem>("DailyCompletionCTA").isActive);
  EXPECT_TRUE(game->Get<CTAItem>("WeeklyCompletionCTA").isActive);
  // Two daily tasks and the weekly completion task make 3; the unfinished daily completion task
  // adds nothing.
  EXPECT_EQ(game->Get<CTAGroup>("TasksCTA").Count(), 3);

  // The weekly completion task collected: its badge goes at the next state; no tasks at all clear the lists.
  Apply(ListOf({a}), ListOf({MakeTask("W_DONE", "WEEKLY_M", 3, 3, true)}));
  EXPECT_FALSE(game->Get<CTAItem>("WeeklyCompletionCTA").isActive);
  game->Get<DailyTasksConfigGlobalVariable>("DailyTasks").Set(nullptr);
  EXPECT_FALSE(DailyList());
  EXPECT_EQ(game->Get<CTAGroup>("TasksCTA").Count(), 0);
}

TEST_F(TasksSystemTest, ACollectionIsSentOnceAndAFailedOneCanBeCollectedAgain) {
  auto done = MakeTask("PLAY", "DAILY_A", 1, 1);
  Apply(ListOf({done, MakeTask("WIN", "DAILY_B", 0, 2)}));
  sys->CollectDailyTask((*DailyList())[1]);  // not finished: nothing sent
  EXPECT_TRUE(sentTypes.empty());

  fail = true;
  // The same record stays in use throughout, so its collected flag shows what each attempt left
  // behind.
  sys->CollectDailyTask(done);
  EXPECT_EQ(sentTypes, std::vector<std::string>{"PLAY"});
  EXPECT_FALSE(done->collected) << "a refused collection leaves the reward to be claimed";
  fail = false;
  sys->CollectDailyTask(done);
  EXPECT_TRUE(done->collected);
  sys->CollectDailyTask(done);  // a second tap
  // One entry for the refused attempt and one for the accepted; the tap on the collected task adds
  // no third.
  EXPECT_EQ(sentTypes, (std::vector<std::string>{"PLAY", "PLAY"}));
}

class TaskValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    root = &rt->AddScene("S").Root();
    task = &root->Add<DailyTaskSceneVariable>();
  }
  // Each call adds a new child with its own V reading the shared task variable, so no result is
  // left over from an earlier case. The reference stays valid as long as the scene keeps that
  // child.
  template <class V>
  V& Value() {
    auto& v = root->AddChild("V").Add<V>();
    v.source.UseScene(task);
    return v;
  }
  std::unique_ptr<Runtime> rt;
  Object* root = nullptr;
  DailyTaskSceneVariable* task = nullptr;
};

TEST_F(TaskValuesTest, ATaskPastItsTargetIsCompleteAndCollectable) {
  struct Case {
    int current, target;
    bool collected, complete, collectable;
  };
  // 5 of 3 shows that reaching the target is tested as "at least", not "equal". Once collected,
  // the task still counts as complete but can no longer be collected.
  for (auto c : {Case{2, 3, false, false, false}, Case{3, 3, false, true, true}, Case{5, 3, false, true, true},
                 Case{5, 3, true, true, false}}) {
    task->Set(MakeTask("PLAY", "DAILY_A", c.current, c.target, c.collected));
    EXPECT_EQ(Value<IsCompleteFromDailyTask>().Value(), c.complete) << c.current << " of " << c.target;
    EXPECT_EQ(Value<IsCollectableFromDailyTask>().Value(), c.collectable) << c.current << " of " << c.target;
  }
}

TEST_F(TaskValuesTest, AnUnknownSlotOrRedirectGivesNoValueAndThrowsNothing) {
  struct Case {
    const char* slot;
    const char* redirect;
    std::optional<std::string> section, place;
  };
  // DAILY_X begins like a daily slot and still gives no section, so the prefix alone is not
  // enough.
  for (auto c : {Case{"WEEKLY_B", "TRAINING", "WEEKLY", "TRAINING"}, Case{"DAILY_X", "NOWHERE", {}, {}}}) {
    auto t = MakeTask("PLAY", c.slot, 0, 1);
    t->redirectionPlace = std::string(c.redirect);
    task->Set(t);
    EXPECT_EQ(Value<TaskSectionFromDailyTask>().Value(), c.section) << c.slot;
    EXPECT_EQ(Value<RedirectionPlaceFromDailyTask>().Value(), c.place) << c.redirect;
  }
}

TEST_F(TaskValuesTest, ARedirectWithoutAnEntryLeadsNowhere) {
  auto config = std::make_unique<TaskRedirectionConfig>();
  NavigationScreen scrims;
  // SCRIM is the only entry, so TRAINING, a known place in the test above, finds no screen here.
  config->entries.push_back({.redirectionType = "SCRIM", .screen = &scrims});
  auto& place = root->Add<StringSceneVariable>();
  auto& screen = root->AddChild("Screen").Add<NavigationScreenFromRedirectionPlace>();
  screen.redirectionPlace.UseScene(&place);
  screen.config = config.get();
  place.Set(std::string("SCRIM"));
  EXPECT_EQ(screen.Value().get(), &scrims);
  place.Set(std::string("TRAINING"));
  EXPECT_FALSE(screen.Value());
}

class TaskFlipTest : public TaskValuesTest {
 protected:
  void SetUp() override {
    TaskValuesTest::SetUp();
    rt->FindScene("S")->Activate();
    row = &root->AddChild("Row");
    rowTask = &row->Add<DailyTaskSceneVariable>();
    // Set before the flip is added, so the flip starts out with this task and does not take it for
    // a replacement.
    rowTask->Set(first);
    flip = &row->Add<DailyTaskFlip>();
    // At 1/60 s a frame, 0.1 s is six frames: 3 frames land inside the turn, and 30 (0.5 s) are
    // well past it.
    flip->flipTimeInSeconds = 0.1f;
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  // Initialised with the fixture, so it is ready when SetUp puts it in the row.
  Ptr<DailyTask> first = MakeTask("PLAY", "DAILY_A", 0, 1);
  Object* row = nullptr;
  DailyTaskSceneVariable* rowTask = nullptr;
  DailyTaskFlip* flip = nullptr;
};

TEST_F(TaskFlipTest, ATaskOfAnotherTypeTurnsTheRowOverAndProgressShowsAtOnce) {
  // A different record of the same type: the flip goes by the task type, not by the pointer.
  auto progressed = MakeTask("PLAY", "DAILY_A", 1, 1, true);
  rowTask->Set(progressed);
  EXPECT_FALSE(flip->Flipping());
  EXPECT_EQ(rowTask->Value(), progressed);

  auto next = MakeTask("WIN", "DAILY_A", 0, 2);
  // Setting the variable does not make it read back as next: while the row turns, the variable
  // holds the old task again.
  rowTask->Set(next);
  EXPECT_TRUE(flip->Flipping());
  EXPECT_EQ(rowTask->Value(), progressed) << "until it turns, the row shows the newest record of its old task";
  Frames(3);
  EXPECT_LT(row->transform().scale.x, 1.f);
  Frames(30);
  EXPECT_FALSE(flip->Flipping());
  EXPECT_EQ(rowTask->Value(), next);
  EXPECT_FLOAT_EQ(row->transform().scale.x, 1.f);
}

TEST_F(TaskFlipTest, AFlipDestroyedWhileTurningLeavesTheNewestTaskAndWritesNothingMore) {
  // A flip that turns a task shown elsewhere, on a row that goes away halfway.
  auto& other = root->AddChild("Other");
  // It sits on an object that outlives the row, so it can still be read once the flip is gone.
  auto* shown = &other.Add<DailyTaskSceneVariable>();
  shown->Set(first);
  Object& awayRow = other.AddChild("Away");
  awayRow.SetActive(false);  // linked as content links it, before it starts
  auto* away = &awayRow.Add<DailyTaskFlip>();
  away->taskVariable = shown;
  away->flipTimeInSeconds = 0.1f;
  awayRow.SetActive(true);
  Frames(1);
  auto next = MakeTask("WIN", "DAILY_A", 0, 2);
  shown->Set(next);
  ASSERT_TRUE(away->Flipping());
  // Two of the six frames, so the row goes away before the turn is over and the new task has to be
  // put in place by the teardown.
  Frames(2);
  awayRow.Destroy();
  Frames(1);
  EXPECT_EQ(shown->Value(), next) << "the task it turned away from must not stay behind";
  // Another type again: a flip still listening would hold this task back, and one still turning
  // would overwrite it with next within the 30 frames.
  auto third = MakeTask("TRAIN", "DAILY_A", 0, 1);
  shown->Set(third);
  Frames(30);
  EXPECT_EQ(shown->Value(), third) << "a destroyed flip writes nothing more";
}

}  // namespace

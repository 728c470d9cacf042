// The bundled server's tasks and rating prompt: tasks count what the team does, pay once from the server's own
// numbers when finished, start over at the day's and the week's end, and neither another team's session nor a
// hostile body changes them; the review dialog's and the opt-out's marks.
#include <gtest/gtest.h>

#include <set>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

// Times in this file are milliseconds, the unit the test clock is set in.
constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kDayMs = 24 * kHourMs;
// Noon leaves twelve hours before the day ends, so the 20 minutes PlayScrim waits stay within
// Monday, and Monday leaves six more days in the same week for the rollover tests.
constexpr int64_t kMondayNoonMs = 1'799'064'000'000;  // Monday 4 January 2027, 12:00 UTC

class TasksTest : public ServerTest {
 protected:
  // The clock is set before the base setup runs, so whatever that setup does by the clock already
  // sees Monday noon.
  void SetUp() override {
    clock->Set(kMondayNoonMs);
    ServerTest::SetUp();
  }
  // Builds a body such as {"taskType":"PLAY_SCRIMS"}. The type is pasted in unescaped, so it must
  // hold no quotes or backslashes.
  static std::string Named(std::string_view type) { return R"({"taskType":")" + std::string(type) + "\"}"; }
  static int64_t Vc(const bj::object& s) { return IntOf(s.at("team").as_object(), "vc"); }
  static int64_t Hc(const bj::object& s) { return IntOf(s.at("team").as_object(), "hc"); }
  // The reference points into s, so s must outlive its use. InSlot and OfType return copies
  // instead and may be given a temporary state.
  static const bj::array& List(const bj::object& s, std::string_view period) {
    return s.at("tasks").at(period).as_array();
  }
  /// The task of a slot; fails the test without one.
  static bj::object InSlot(const bj::object& s, std::string_view slot) {
    for (auto period : {"dailyTasks", "weeklyTasks"})
      for (auto& t : List(s, period))
        if (t.at("slot").as_string() == slot) return t.as_object();
    // This failure does not stop the test: the caller gets an empty object, and an at() on it then
    // throws.
    ADD_FAILURE() << "no task in " << slot;
    return {};
  }
  // Unlike InSlot, a missing type is no failure here: an empty object means that neither period
  // offers it now, which callers test with empty().
  static bj::object OfType(const bj::object& s, std::string_view type) {
    for (auto period : {"dailyTasks", "weeklyTasks"})
      for (auto& t : List(s, period))
        if (t.at("taskType").as_string() == type) return t.as_object();
    return {};
  }
  // Counts the task payments booked for the account by reading the server's database file
  // directly, so a double payment shows even where an answer hides it.
  int64_t Granted(const Signed& who) {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT count(*) FROM currency_ledger WHERE account_id = ?1 AND what = 'task'");
    q.Bind(who.userId).Step();
    return q.Int(0);
  }
  /// Challenges the first scrim opponent and lets the scrim be decided.
  void PlayScrim(Signed& me) {
    auto s = Full(me);
    auto id = s["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
    Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(id) + "}", me);
    // Moving the clock sends nothing; the caller sees the result in the next state it asks for.
    clock->Advance(20 * 60'000);
  }
};

TEST_F(TasksTest, EachPeriodHasThreeTasksAndACompletionTaskOfTypesFoundOnce) {
  Signed me = Login("tasks-shape");
  auto s = Full(me);
  // Filled across both periods, so a type that appears in the daily and the weekly list is counted
  // once and the size below falls short.
  std::set<std::string> types;
  for (auto [period, section] : {std::pair{"dailyTasks", "DAILY"}, {"weeklyTasks", "WEEKLY"}}) {
    std::vector<std::string> slots;
    for (auto& t : List(s, period)) {
      types.insert(std::string(t.at("taskType").as_string()));
      slots.emplace_back(t.at("slot").as_string());
      EXPECT_GT(IntOf(t.as_object(), "targetValue"), 0);
      EXPECT_EQ(IntOf(t.as_object(), "currentValue"), 0);
      EXPECT_GT(t.at("rewards").at(0).at("value").as_int64(), 0);
    }
    // Comparing the whole vector checks the number of slots and their order too: DAILY_A, DAILY_B,
    // DAILY_C, DAILY_M.
    EXPECT_EQ(slots, (std::vector<std::string>{std::string(section) + "_A", std::string(section) + "_B",
                                               std::string(section) + "_C", std::string(section) + "_M"}));
    // The target is the three tasks beside it; the completion task does not count itself.
    EXPECT_EQ(IntOf(InSlot(s, std::string(section) + "_M"), "targetValue"), 3);
  }
  // Two periods of four slots give 8. Collecting names a task by its type alone, so a type shared
  // by two tasks would be ambiguous.
  EXPECT_EQ(types.size(), 8u) << "a task type stands for one task across both periods";
  EXPECT_EQ(InSlot(s, "DAILY_A").at("taskType"), "PLAY_SCRIMS");
  EXPECT_EQ(InSlot(s, "DAILY_A").at("redirectionPlace"), "SCRIM");
}

TEST_F(TasksTest, AScrimPlayedFinishesTheDailyTaskWhichPaysOnceWhenCollected) {
  Signed me = Login("tasks-scrim");
  auto s = Full(me);
  const auto task = InSlot(s, "DAILY_A");
  // The rest of the test plays a single scrim, which finishes the task only if its target is 1.
  ASSERT_EQ(IntOf(task, "targetValue"), 1);
  const int64_t reward = task.at("rewards").at(0).at("value").as_int64();

  // Before it is finished: refused, nothing paid.
  EXPECT_EQ(Post("/dailyTask/collect", Named("PLAY_SCRIMS"), me).status, 409);
  EXPECT_EQ(Vc(Full(me)), Vc(s));

  PlayScrim(me);
  s = Full(me);
  EXPECT_EQ(IntOf(OfType(s, "PLAY_SCRIMS"), "currentValue"), 1);
  EXPECT_EQ(IntOf(OfType(s, "WEEKLY_PLAY_SCRIMS"), "currentValue"), 1) << "the week counts the day's scrims too";
  // Read after the scrim, so that any coins the match itself brought are not taken for the task's
  // reward.
  const int64_t before = Vc(s);

  // Keeps the state version this collection is sent with; the resend below has to carry the same
  // one to count as the same request.
  const std::string asked = me.version;
  auto got = Ok("/dailyTask/collect", Named("PLAY_SCRIMS"), me);
  EXPECT_EQ(Vc(got), before + reward);
  EXPECT_TRUE(OfType(got, "PLAY_SCRIMS").at("collected").as_bool());
  EXPECT_EQ(got.at("lastRewards").at(0).at("value").as_int64(), reward);
  EXPECT_EQ(IntOf(InSlot(got, "DAILY_M"), "currentValue"), 1);

  // The same request again (a resend), and a second collection: nothing more.
  Signed resend = me;
  // Changed on a copy, so that me keeps its current version for the second, genuinely new
  // collection.
  resend.version = asked;
  EXPECT_EQ(Post("/dailyTask/collect", Named("PLAY_SCRIMS"), resend).status, 200);
  auto again = Ok("/dailyTask/collect", Named("PLAY_SCRIMS"), me);
  // A repeated collection is answered normally, and only the missing lastRewards tells that
  // nothing was paid.
  EXPECT_FALSE(again.contains("lastRewards"));
  EXPECT_EQ(Vc(Full(me)), before + reward);
  EXPECT_EQ(Granted(me), 1);
}

TEST_F(TasksTest, TheCompletionTaskCountsTheFinishedTasksAndPaysHardCurrency) {
  Signed me = Login("tasks-completion");
  auto s = Full(me);
  // The types in slots B and C vary, so each is looked up by slot. Every answer replaces s, which
  // leaves the last one showing all three finished.
  for (auto slot : {"DAILY_A", "DAILY_B", "DAILY_C"})
    s = Ok("/debug/dailyTask/complete", Named(InSlot(s, slot).at("taskType").as_string()), me);
  auto m = InSlot(s, "DAILY_M");
  // Nothing has been collected yet: finishing a task is enough for the completion task to count
  // it.
  EXPECT_EQ(IntOf(m, "currentValue"), 3);
  const int64_t hc = Hc(Full(me));
  auto got = Ok("/dailyTask/collect", Named(m.at("taskType").as_string()), me);
  EXPECT_EQ(Hc(got), hc + m.at("rewards").at(0).at("value").as_int64());
  EXPECT_EQ(m.at("rewards").at(0).at("subType"), "HC");
}

TEST_F(TasksTest, DailyTasksStartOverAtMidnightAndWeeklyOnesAtTheWeeksEnd) {
  Signed me = Login("tasks-rollover");
  PlayScrim(me);
  Ok("/dailyTask/collect", Named("PLAY_SCRIMS"), me);

  // Monday, a minute before midnight: still the same day's tasks.
  clock->Set(kMondayNoonMs + 12 * kHourMs - 60'000);
  auto s = Full(me);
  EXPECT_TRUE(OfType(s, "PLAY_SCRIMS").at("collected").as_bool());

  // Tuesday: new daily tasks, the week's progress kept.
  std::set<std::string> seenB;
  // Exactly midnight, which already belongs to Tuesday.
  clock->Set(kMondayNoonMs + 12 * kHourMs);
  // Day 1 is Tuesday and day 6 is Sunday. Each pass ends by moving to the next midnight, so the
  // loop leaves the clock at 00:00 on the next Monday, where the check after it needs it.
  for (int day = 1; day < 7; ++day) {
    s = Full(me);
    EXPECT_FALSE(OfType(s, "PLAY_SCRIMS").at("collected").as_bool()) << "day " << day;
    EXPECT_EQ(IntOf(OfType(s, "PLAY_SCRIMS"), "currentValue"), 0) << "day " << day;
    EXPECT_EQ(IntOf(OfType(s, "WEEKLY_PLAY_SCRIMS"), "currentValue"), 1) << "day " << day;
    seenB.insert(std::string(InSlot(s, "DAILY_B").at("taskType").as_string()));
    clock->Advance(kDayMs);
  }
  // Six days are sampled; two different types are enough, as the same one may come up again.
  EXPECT_GE(seenB.size(), 2u) << "the other tasks change from day to day";

  // The next Monday: a new week.
  s = Full(me);
  EXPECT_EQ(IntOf(OfType(s, "WEEKLY_PLAY_SCRIMS"), "currentValue"), 0);
}

TEST_F(TasksTest, CollectingTheDaysRewardsCountsTowardsTheCollectionTasks) {
  Signed me = Login("tasks-collect");
  // Some day of the week offers the daily collection task; the week's may be there too.
  auto s = Full(me);
  // Stops at the first day that offers the task, so the clock may stand on a later day from here
  // on.
  for (int day = 0; day < 7 && OfType(s, "COLLECT_REWARDS").empty(); ++day) {
    clock->Advance(kDayMs);
    s = Full(me);
  }
  ASSERT_FALSE(OfType(s, "COLLECT_REWARDS").empty());
  // Taken before the collection, so the check below asks for one more than this and not for a
  // fixed count.
  const int64_t weekly = IntOf(OfType(s, "WEEKLY_COLLECT_REWARDS"), "currentValue");
  auto got = Ok("/dailyLoginReward/collect", "", me);
  EXPECT_EQ(IntOf(OfType(got, "COLLECT_REWARDS"), "currentValue"), 1);
  if (!OfType(got, "WEEKLY_COLLECT_REWARDS").empty())
    EXPECT_EQ(IntOf(OfType(got, "WEEKLY_COLLECT_REWARDS"), "currentValue"), weekly + 1);
  // A collection that grants nothing counts nothing.
  Ok("/dailyLoginReward/collect", "", me);
  EXPECT_EQ(IntOf(OfType(Full(me), "COLLECT_REWARDS"), "currentValue"), 1);
}

TEST_F(TasksTest, AnotherTeamsSessionAndHostileBodiesChangeNothingOfTheTeamsTasks) {
  Signed me = Login("tasks-me");
  Signed other = Login("tasks-other");
  const auto mine = Full(me);
  Ok("/debug/dailyTask/complete", Named("PLAY_SCRIMS"), other);
  Ok("/dailyTask/collect", Named("PLAY_SCRIMS"), other);
  // The test never moves the clock, so the whole task lists can be compared, before and after the
  // other team finished and collected.
  EXPECT_EQ(Full(me).at("tasks"), mine.at("tasks"));

  // Leaves a finished, uncollected task, so a body wrongly accepted below would have a reward to
  // pay out.
  Ok("/debug/dailyTask/complete", Named("PLAY_SCRIMS"), me);
  const auto done = Full(me);
  // One mebibyte of padding. Its body names a valid, finished task, so only the size can be the
  // reason to refuse it.
  const std::string huge(1 << 20, 'x');
  for (const std::string& body :
       {std::string(R"({"taskType":5})"), std::string(R"({"taskType":"NO_SUCH_TASK"})"), std::string("{}"),
        std::string(R"({"taskType":""})"), std::string(R"({"taskType":["PLAY_SCRIMS"]})"), std::string("[1,2]"),
        std::string("not json"), std::string(R"({"taskType":-99999999999})"),
        R"({"taskType":"PLAY_SCRIMS","pad":")" + huge + "\"}"}) {
    const bool unnamed = body == "{}" || body == R"({"taskType":""})";  // the developer path finishes every task
    for (auto path : {"/dailyTask/collect", "/debug/dailyTask/complete"}) {
      // path is a plain character pointer; the string_view makes this compare the text and not the
      // addresses.
      if (unnamed && std::string_view(path) != "/dailyTask/collect") continue;
      Answer a = Post(path, body, me);
      // Only the first 40 characters are printed, which keeps the huge body out of a failure
      // message.
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 40);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 40);
    }
  }
  const auto after = Full(me);
  EXPECT_EQ(after.at("tasks"), done.at("tasks"));
  EXPECT_EQ(Vc(after), Vc(done));
  // The other team did collect, but its ledger row stands under its own account.
  EXPECT_EQ(Granted(me), 0);
  EXPECT_EQ(Post("/dailyTask/collect", Named("PLAY_SCRIMS")).status, 401);
}

TEST_F(TasksTest, TheReviewDialogSeenIsKeptPerTeamAndTheOptOutAsksNoMore) {
  Signed me = Login("review-me");
  Signed other = Login("review-other");
  // Fetches a new state on each call, so it reads what the server has kept and not an earlier
  // answer.
  auto seen = [&](Signed& who) { return Full(who).at("appReview").at("hasSeenReviewPopup").as_bool(); };
  EXPECT_FALSE(seen(me)) << "the part is there from the first state on";
  auto got = Ok("/appReview/popupShown", "", me);
  EXPECT_TRUE(got.at("appReview").at("hasSeenReviewPopup").as_bool());
  Ok("/appReview/popupShown", "", me);
  EXPECT_TRUE(seen(me));
  EXPECT_FALSE(seen(other));
  Ok("/appReview/optOut", "", other);
  EXPECT_FALSE(seen(other)) << "opting out is not seeing the dialog";
  // An empty body is accepted, while these two are refused; the query below also shows that they
  // left no opt-out for me.
  for (const std::string body : {"[1]", "not json"}) EXPECT_EQ(Post("/appReview/optOut", body, me).status, 400);
  {
    Db reader(dir.path / "data" / "server.db");
    auto& q = reader.Prepare("SELECT account_id FROM app_reviews WHERE opted_out = 1");
    // The first step must find a row and the second none, so the other team's opt-out is the only
    // one stored.
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), other.userId);
    EXPECT_FALSE(q.Step());
  }
}

TEST_F(TasksTest, AMatchCountsForThePeriodItWasDecidedInThoughSettledLater) {
  Signed me = Login("tasks-away");
  // The end of Monday, that is Tuesday 00:00.
  const int64_t mondayMidnight = kMondayNoonMs + 12 * kHourMs;
  // A scrim challenged late on Monday is decided on Tuesday; the club looks again only on Wednesday.
  clock->Set(mondayMidnight - 10 * 60'000);
  auto s = Full(me);
  auto id = s["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  // PlayScrim is not used here: it moves the clock by 20 minutes only, and this test must skip the
  // whole of Tuesday without a request.
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(id) + "}", me);
  // Wednesday 00:01.
  clock->Set(mondayMidnight + kDayMs + 60'000);
  s = Full(me);
  EXPECT_EQ(IntOf(OfType(s, "PLAY_SCRIMS"), "currentValue"), 0) << "Tuesday's scrim finishes none of Wednesday's tasks";
  EXPECT_EQ(IntOf(OfType(s, "WEEKLY_PLAY_SCRIMS"), "currentValue"), 1) << "it was played this week";
  // The league's matches won on the days before, settled as the club looks just after midnight, count for none
  // of the new day's tasks.
  for (int day = 3; day < 7; ++day) {
    // Day 3 gives two days after Tuesday 00:00, so Thursday 00:01; day 6 is Sunday 00:01.
    clock->Set(mondayMidnight + (day - 1) * kDayMs + 60'000);
    s = Full(me);
    // Not every day need offer this task; a day without it is passed over.
    if (!OfType(s, "WIN_MATCHES").empty())
      EXPECT_EQ(IntOf(OfType(s, "WIN_MATCHES"), "currentValue"), 0) << "day " << day;
  }
}

}  // namespace
}  // namespace tolva::server::test

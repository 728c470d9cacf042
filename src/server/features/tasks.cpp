// Daily and weekly tasks: the "tasks" part, each period's three ordinary tasks (slots A, B and C) and its
// completion task (slot M), which counts the ordinary ones finished. A task counts what the own team really does:
// scrims played and matches won as they are decided, trainings and room upgrades as they start, the daily rewards
// as they are collected (`CountTask`, one call where each happens). The day ends at midnight of the server's
// clock (UTC), the week on Sunday's; the next period's tasks are drawn from the account and the period alone, so a
// period that nothing touched reads the same without being stored. "/dailyTask/collect" pays a finished task
// once, from the server's own numbers, through the currency ledger (as "task"); a task collected already answers
// the parts as they are.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/effects.h"
#include "model/progress.h"
#include "model/team.h"
#include "server/call.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int64_t kDayMs = 86'400'000;
// 1 January 1970 was a Thursday: three days on, the weeks start on Mondays.
constexpr int64_t kWeekOffsetDays = 3;

/// A kind of task: the event it counts, its type in each period (none: the period has no such task), the screen
/// where it can be done, its tier and how much of the event each period asks for.
struct Kind {
  TaskEvent event;
  const char* daily;
  const char* weekly;
  const char* redirect;
  int tier;
  int TasksEconomy::* dailyTarget;
  int TasksEconomy::* weeklyTarget;
};
constexpr std::array kKinds{
    Kind{TaskEvent::Scrim, "PLAY_SCRIMS", "WEEKLY_PLAY_SCRIMS", "SCRIM", 1, &TasksEconomy::taskDailyScrims,
         &TasksEconomy::taskWeeklyScrims},
    Kind{TaskEvent::Win, "WIN_MATCHES", "WEEKLY_WIN_MATCHES", "SCRIM", 2, &TasksEconomy::taskDailyWins,
         &TasksEconomy::taskWeeklyWins},
    Kind{TaskEvent::Training, "TRAIN_PLAYERS", "WEEKLY_TRAIN_PLAYERS", "TRAINING", 2, &TasksEconomy::taskDailyTrainings,
         &TasksEconomy::taskWeeklyTrainings},
    Kind{TaskEvent::Upgrade, nullptr, "WEEKLY_UPGRADE_ROOMS", "GAMING_HOUSE", 3, nullptr,
         &TasksEconomy::taskWeeklyUpgrades},
    Kind{TaskEvent::Collection, "COLLECT_REWARDS", "WEEKLY_COLLECT_REWARDS", "NONE", 1,
         &TasksEconomy::taskDailyCollections, &TasksEconomy::taskWeeklyCollections},
};
constexpr const char* kDailyCompletion = "DAILY_COMPLETION";
constexpr const char* kWeeklyCompletion = "WEEKLY_COMPLETION";
constexpr int kCompletionTier = 3;

/// A task as stored: its type and slot, the progress and what it asks for, and whether it was paid. The part adds
/// the tier, the rewards and the redirect.
struct KeptTask {
  std::string taskType, slot;
  int32_t currentValue = 0, targetValue = 0;
  bool collected = false;
  void Describe(Fields& f) {
    f("taskType", taskType)("slot", slot)("currentValue", currentValue)("targetValue", targetValue)("collected",
                                                                                                    collected);
  }
};
using TaskList = std::vector<KeptTask>;

/// An account's tasks of one day (days since 1970, UTC) and one week (weeks since its first Monday).
struct KeptTasks {
  int64_t day = -1, week = -1;
  TaskList daily, weekly;
  void Describe(Fields& f) { f("day", day)("week", week)("daily", daily)("weekly", weekly); }
};

bool Finished(const KeptTask& t) { return t.currentValue >= t.targetValue; }
bool IsCompletion(const KeptTask& t) { return t.slot.ends_with("_M"); }
std::string_view TypeOf(const KeptTask& t) { return t.taskType; }

struct Period {
  bool weekly;
  const char* Section() const { return weekly ? "WEEKLY" : "DAILY"; }
  const char* Type(const Kind& k) const { return weekly ? k.weekly : k.daily; }
  int Target(const TasksEconomy& e, const Kind& k) const {
    auto member = weekly ? k.weeklyTarget : k.dailyTarget;
    return member ? e.*member : 0;
  }
  const char* Completion() const { return weekly ? kWeeklyCompletion : kDailyCompletion; }
};

const Kind* KindOf(const Period& p, std::string_view type) {
  for (const Kind& k : kKinds)
    if (p.Type(k) && type == p.Type(k)) return &k;
  return nullptr;
}

uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9e3779b97f4a7c15ULL ^ (b + 0x632be59bd9b4e019ULL + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ULL;
  return x ^ (x >> 29);
}

/// A period's tasks: slot A plays a scrim whenever the numbers ask for scrims, B and C take two of the other kinds
/// in turn, drawn from the account and the period; M asks for all of them.
TaskList MakePeriod(const TasksEconomy& e, const Period& p, int64_t accountId, int64_t index) {
  std::vector<const Kind*> offered;
  for (const Kind& k : kKinds)
    if (p.Type(k) && p.Target(e, k) > 0) offered.push_back(&k);
  std::vector<const Kind*> chosen;
  if (!offered.empty() && offered.front()->event == TaskEvent::Scrim) {
    chosen.push_back(offered.front());
    offered.erase(offered.begin());
  }
  if (!offered.empty()) {
    const size_t first =
        Mix(static_cast<uint64_t>(accountId), static_cast<uint64_t>(index) * 2 + p.weekly) % offered.size();
    for (size_t i = 0; i < offered.size() && chosen.size() < 3; ++i)
      chosen.push_back(offered[(first + i) % offered.size()]);
  }
  TaskList out;
  const char* slots[] = {"_A", "_B", "_C"};
  for (size_t i = 0; i < chosen.size(); ++i)
    out.push_back({.taskType = p.Type(*chosen[i]),
                   .slot = std::string(p.Section()) + slots[i],
                   .targetValue = p.Target(e, *chosen[i])});
  if (!out.empty())
    out.push_back({.taskType = p.Completion(),
                   .slot = std::string(p.Section()) + "_M",
                   .targetValue = static_cast<int32_t>(out.size())});
  return out;
}

int64_t DayOf(int64_t ms) { return ms / kDayMs; }
int64_t WeekOf(int64_t ms) { return (DayOf(ms) + kWeekOffsetDays) / 7; }
int64_t Today(const Call& call) { return DayOf(call.NowMs()); }
int64_t ThisWeek(const Call& call) { return WeekOf(call.NowMs()); }

/// The account's tasks of the current day and week; a period ended since they were stored gives way to the next,
/// drawn from the account and the period alone.
KeptTasks LoadTasks(Call& call, const TasksEconomy& e) {
  KeptTasks kept;
  auto& q = call.Database().Prepare("SELECT body FROM tasks WHERE account_id = ?1");
  if (q.Bind(call.session.accountId).Step()) kept = *model::ReadRecord<KeptTasks>(q.Text(0));
  if (kept.day != Today(call)) {
    kept.day = Today(call);
    kept.daily = MakePeriod(e, {false}, call.session.accountId, kept.day);
  }
  if (kept.week != ThisWeek(call)) {
    kept.week = ThisWeek(call);
    kept.weekly = MakePeriod(e, {true}, call.session.accountId, kept.week);
  }
  return kept;
}

void SaveTasks(Call& call, const KeptTasks& kept) {
  call.Database()
      .Prepare("INSERT INTO tasks (account_id, body) VALUES (?1, ?2) ON CONFLICT (account_id) DO UPDATE SET body = ?2")
      .Bind(call.session.accountId, ToJson(kept, {.compact = true}))
      .Run();
}

/// The completion task counts the period's ordinary tasks finished; it never counts down.
void CountCompletion(TaskList& tasks) {
  int finished = 0;
  KeptTask* completion = nullptr;
  for (auto& t : tasks)
    if (IsCompletion(t))
      completion = &t;
    else if (Finished(t))
      ++finished;
  if (completion)
    completion->currentValue = std::min(completion->targetValue, std::max(completion->currentValue, finished));
}

/// What collecting a task pays, from the server's numbers: soft currency by tier, hard currency for completion.
std::vector<model::Effect> RewardsOf(const TasksEconomy& e, const Period& p, const KeptTask& t) {
  if (TypeOf(t) == p.Completion())
    return {{.subType = "HC",
             .value = p.weekly ? e.taskWeeklyCompletionHc : e.taskDailyCompletionHc,
             .effectType = "CURRENCY"}};
  const Kind* k = KindOf(p, TypeOf(t));
  const int tier = k ? k->tier : 1;
  return {{.subType = "VC",
           .value = tier * (p.weekly ? e.taskWeeklyVcPerTier : e.taskDailyVcPerTier),
           .effectType = "CURRENCY"}};
}

model::RefArray<model::DailyTask> WireTasks(const TasksEconomy& e, const Period& p, const TaskList& kept) {
  auto out = std::make_shared<std::vector<model::Ptr<model::DailyTask>>>();
  for (auto& kt : kept) {
    const KeptTask* t = &kt;
    auto task = std::make_shared<model::DailyTask>();
    const Kind* k = KindOf(p, TypeOf(*t));
    task->currentValue = t->currentValue;
    task->targetValue = t->targetValue;
    task->collected = t->collected;
    task->tier = k ? k->tier : kCompletionTier;
    task->taskType = t->taskType;
    task->slot = t->slot;
    task->redirectionPlace = std::string(k ? k->redirect : "NONE");
    task->rewards = std::make_shared<std::vector<model::Ptr<model::Effect>>>();
    for (auto& r : RewardsOf(e, p, *t)) task->rewards->push_back(std::make_shared<model::Effect>(r));
    out->push_back(task);
  }
  return out;
}

model::DailyTasksConfig Part(const TasksEconomy& e, const KeptTasks& kept) {
  return {.dailyTasks = WireTasks(e, {false}, kept.daily), .weeklyTasks = WireTasks(e, {true}, kept.weekly)};
}

struct TaskBody {
  std::string taskType;
  void Describe(Fields& f) { f("taskType", taskType); }
};

/// The task a request names, with its period; refused when it names none of the current ones.
std::pair<KeptTask*, Period> Named(Call& call, KeptTasks& kept) {
  const auto body = call.Body<TaskBody>();
  if (body.taskType.empty()) throw Refusal(400, "no task named");
  for (const Period p : {Period{false}, Period{true}})
    for (auto& t : p.weekly ? kept.weekly : kept.daily)
      if (TypeOf(t) == body.taskType) return {&t, p};
  throw Refusal(400, "no such task");
}

Reply Collect(Call& call) {
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  KeptTasks kept = LoadTasks(call, e);
  auto [task, period] = Named(call, kept);
  if (!task->collected) {
    if (!Finished(*task)) throw Refusal(409, "the task is not finished");
    task->collected = true;
    auto own = game::OwnTeam(call);
    auto granted = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>();
    for (auto& r : RewardsOf(e, period, *task)) {
      if (r.value <= 0) continue;
      ledger::Money money;
      if (!r.subType || !ledger::MoneyOf(*r.subType, money) || money == ledger::Money::Tickets) continue;
      ledger::Grant(call, *own, money, r.value, "task");
      granted->push_back(std::make_shared<model::EffectResult>(
          model::EffectResult{.effectType = r.effectType, .subType = r.subType, .value = r.value}));
    }
    SaveTasks(call, kept);
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    call.state.Set("lastRewards", granted);
  }
  call.Changed();
  call.state.Set("tasks", Part(e, kept));
  return Reply::State();
}

/// Developer path: finishes the task named, or every task, as though its events had happened.
Reply DebugComplete(Call& call) {
  const Economy& e = EconomyOf(call);
  KeptTasks kept = LoadTasks(call, e);
  if (call.Body<TaskBody>().taskType.empty()) {
    // Without a name: every task of the day and the week.
    for (auto* tasks : {&kept.daily, &kept.weekly}) {
      for (auto& t : *tasks)
        if (!IsCompletion(t)) t.currentValue = std::max(t.currentValue, t.targetValue);
      CountCompletion(*tasks);
    }
  } else {
    auto [task, period] = Named(call, kept);
    task->currentValue = std::max(task->currentValue, task->targetValue);
    CountCompletion(period.weekly ? kept.weekly : kept.daily);
  }
  SaveTasks(call, kept);
  call.Changed();
  call.state.Set("tasks", Part(e, kept));
  return Reply::State();
}

void PartTasks(Call& call, GameState& s) {
  const Economy& e = EconomyOf(call);
  // A period that nothing touched reads the same without being stored.
  s.Set("tasks", Part(e, LoadTasks(call, e)));
}

/// A match counts when it was decided, though the server settles it only as the club next looks.
void CountMatch(Call& call, const Economy& e, model::Team&, const game::RewardMoment& moment) {
  if (moment.season) return;
  const int64_t decided = moment.atMs > 0 ? moment.atMs + e.MatchDurationMs() : 0;
  if (moment.scrim) CountTask(call, TaskEvent::Scrim, 1, decided);
  if (moment.won) CountTask(call, TaskEvent::Win, 1, decided);
}

// Each account's tasks as one document, and whether its team saw the store's review dialog or chose never to be
// asked to rate the game.
constexpr Sql kTaskTables = R"sql(
CREATE TABLE tasks (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
CREATE TABLE app_reviews (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  seen INTEGER NOT NULL DEFAULT 0,
  opted_out INTEGER NOT NULL DEFAULT 0
);
)sql";

void RegisterTasks(Routes& routes) {
  routes.Post("dailyTask/collect", Collect, {.once = true});
  routes.Post("debug/dailyTask/complete", DebugComplete, {.developer = true});
  routes.Part("tasks", PartTasks);
  routes.Migration(15, kTaskTables);
  game::OnReward(CountMatch);
}

const Feature kFeature{"tasks", {.after = {"daily"}}, RegisterTasks};

}  // namespace

void CountTask(Call& call, TaskEvent event, int times, int64_t atMs) {
  if (times <= 0 || !call.SignedIn()) return;
  const Economy& e = EconomyOf(call);
  KeptTasks kept = LoadTasks(call, e);
  // Later than now is now: the server's clock settles nothing ahead of itself.
  const int64_t at = atMs > 0 ? std::min(atMs, call.NowMs()) : call.NowMs();
  bool moved = false;
  for (const Period p : {Period{false}, Period{true}}) {
    if (p.weekly ? WeekOf(at) != kept.week : DayOf(at) != kept.day) continue;
    TaskList& tasks = p.weekly ? kept.weekly : kept.daily;
    for (auto& t : tasks) {
      const Kind* k = KindOf(p, TypeOf(t));
      if (!k || k->event != event || t.collected || Finished(t)) continue;
      t.currentValue = static_cast<int32_t>(std::min<int64_t>(t.targetValue, int64_t{t.currentValue} + times));
      moved = true;
    }
    CountCompletion(tasks);
  }
  if (!moved) return;
  SaveTasks(call, kept);
  call.state.Set("tasks", Part(e, kept));
}

}  // namespace tolva::server::features

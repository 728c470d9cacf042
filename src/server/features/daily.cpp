// The daily rewards: the "dailyIncome" part, the club's passive income that fills from its last collection up to a
// limit per currency, collected by "/dailyIncome/collect"; and the "dailyLoginReward" part, the next day of the
// login calendar (the game configuration's `dailyLogin`) and from when it can be collected, collected by
// "/dailyLoginReward/collect". Both grants are computed here, on the server's clock, from the server's own records:
// no request names an amount or a time. A collection that finds nothing due answers the parts as they are and
// changes nothing but the state version, so that a repeat is harmless and the same request sent again once its
// time has come is not taken for a resend of the early one. Every grant of a currency is written to the currency
// ledger (`ledger.h`) as "dailyIncome" or "dailyLogin"; the income's fame is the team's own record.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "model/config.h"
#include "model/progress.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/features/tasks.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr int64_t kHourMs = 3'600'000;

/// An account's daily rewards as stored: when the income last started to fill, and the login calendar's next day
/// with the moment it can be collected.
struct DailyRow {
  int64_t incomeFromMs = 0;
  int32_t loginDay = 1;
  int64_t loginAvailableMs = 0;
  void Describe(Fields& f) {
    f("incomeFromMs", incomeFromMs)("loginDay", loginDay)("loginAvailableMs", loginAvailableMs);
  }
};

using Calendar = std::vector<model::Ptr<model::DailyLoginRewardConfig>>;

/// The login calendar of the configuration document in its order, read once per document.
std::shared_ptr<const Calendar> CalendarOf(const std::string& clientDocument) {
  static std::mutex mutex;
  static std::string lastDocument;
  static std::shared_ptr<const Calendar> last;
  std::lock_guard lock(mutex);
  if (!last || lastDocument != clientDocument) {
    auto config = model::ReadRecord<model::GameConfigData>(clientDocument);
    auto days = std::make_shared<Calendar>();
    if (config->dailyLogin)
      for (auto& d : *config->dailyLogin)
        if (d && d->day > 0) days->push_back(d);
    last = std::move(days);
    lastDocument = clientDocument;
  }
  return last;
}

/// The account's row; a club that has none yet starts with an empty income and the calendar's first day due now.
DailyRow LoadDaily(Call& call) {
  auto& q = call.Database().Prepare("SELECT body FROM daily_rewards WHERE account_id = ?1");
  if (q.Bind(call.session.accountId).Step()) return *model::ReadRecord<DailyRow>(q.Text(0));
  DailyRow row{.incomeFromMs = call.NowMs(), .loginDay = 1, .loginAvailableMs = call.NowMs()};
  call.Database()
      .Prepare("INSERT INTO daily_rewards (account_id, body) VALUES (?1, ?2)")
      .Bind(call.session.accountId, ToJson(row, {.compact = true}))
      .Run();
  return row;
}

void SaveDaily(Call& call, const DailyRow& row) {
  call.Database()
      .Prepare("UPDATE daily_rewards SET body = ?2 WHERE account_id = ?1")
      .Bind(call.session.accountId, ToJson(row, {.compact = true}))
      .Run();
}

float HourlyRate(const DailyEconomy& e) { return 1.0f / static_cast<float>(std::max(1, e.dailyIncomeFillHours)); }

/// The share of the income filled at `nowMs`, in the client's own single precision so that the amount its bar
/// shows is the amount granted; within [0, 1], also when the clock stands before the last collection.
float ProgressAt(const DailyEconomy& e, const DailyRow& row, int64_t nowMs) {
  const float seconds = static_cast<float>(std::max<int64_t>(0, nowMs - row.incomeFromMs)) / 1000.0f;
  return std::clamp(HourlyRate(e) / 3600.0f * seconds, 0.0f, 1.0f);
}

struct Share {
  const char* currency;
  int limit;
};
std::vector<Share> SharesOf(const DailyEconomy& e) {
  std::vector<Share> out;
  if (e.dailyIncomeVc > 0) out.push_back({"VC", e.dailyIncomeVc});
  if (e.dailyIncomeFame > 0) out.push_back({"FAME", e.dailyIncomeFame});
  return out;
}

int Amount(float progress, int limit) { return static_cast<int>(std::floor(progress * static_cast<float>(limit))); }

model::DailyIncome IncomeRecord(const DailyEconomy& e, const DailyRow& row, int64_t nowMs) {
  model::DailyIncome out;
  out.items = std::make_shared<std::vector<model::Ptr<model::DailyIncomeCurrency>>>();
  for (auto& s : SharesOf(e)) {
    auto c = std::make_shared<model::DailyIncomeCurrency>();
    c->currency = std::string(s.currency);
    c->limit = s.limit;
    out.items->push_back(c);
  }
  out.progress = ProgressAt(e, row, nowMs);
  out.hourlyRate = HourlyRate(e);
  return out;
}

model::DailyLoginReward LoginRecord(const DailyRow& row) {
  return {.nextLoginRewardDay = row.loginDay, .loginRewardAvailableAt = row.loginAvailableMs};
}

Reply CollectIncome(Call& call) {
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  DailyRow row = LoadDaily(call);
  const float progress = ProgressAt(e, row, call.NowMs());
  model::Ptr<model::Team> own;
  for (auto& s : SharesOf(e)) {
    const int amount = Amount(progress, s.limit);
    if (amount <= 0) continue;
    if (!own) own = game::OwnTeam(call);
    if (std::string_view(s.currency) == "VC")
      ledger::Grant(call, *own, ledger::Money::Soft, amount, "dailyIncome");
    else
      game::GainFame(*own, amount);
  }
  if (own) {
    // Only a collection that granted something starts the income again, so that an early one loses nothing.
    row.incomeFromMs = call.NowMs();
    SaveDaily(call, row);
    CountTask(call, TaskEvent::Collection);
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    // The income's fame may reach a new level: its message goes out with the answer.
    inbox::TellNewLevels(call);
  }
  call.Changed();
  call.state.Set("dailyIncome", IncomeRecord(e, row, call.NowMs()));
  return Reply::State();
}

Reply CollectLoginReward(Call& call) {
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  DailyRow row = LoadDaily(call);
  auto calendar = CalendarOf(call.Config().clientDocument);
  if (row.loginAvailableMs <= call.NowMs() && !calendar->empty()) {
    // A day the calendar has not (it shrank since) starts the calendar over.
    auto day = std::ranges::find_if(*calendar, [&](auto& d) { return d->day == row.loginDay; });
    if (day == calendar->end()) day = calendar->begin();
    auto own = game::OwnTeam(call);
    if ((*day)->effects)
      for (auto& effect : *(*day)->effects) {
        if (!effect || effect->value <= 0) continue;
        if (effect->effectType == std::string("TICKET")) {
          ledger::Grant(call, *own, ledger::Money::Tickets, effect->value, "dailyLogin");
          continue;
        }
        if (effect->effectType != std::string("CURRENCY")) continue;
        const std::string currency = effect->subType.value_or("");
        ledger::Money money;
        if (!ledger::MoneyOf(currency, money) || money == ledger::Money::Tickets) continue;
        ledger::Grant(call, *own, money, effect->value, "dailyLogin");
      }
    // The day after the last starts the calendar over.
    auto next = std::next(day);
    row.loginDay = next == calendar->end() ? calendar->front()->day : (*next)->day;
    row.loginAvailableMs = call.NowMs() + int64_t{std::max(1, e.dailyLoginWaitHours)} * kHourMs;
    SaveDaily(call, row);
    CountTask(call, TaskEvent::Collection);
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  }
  call.Changed();
  call.state.Set("dailyLoginReward", LoginRecord(row));
  return Reply::State();
}

void PartIncome(Call& call, GameState& s) {
  const Economy& e = EconomyOf(call);
  s.Set("dailyIncome", IncomeRecord(e, LoadDaily(call), call.NowMs()));
}

void PartLoginReward(Call& call, GameState& s) { s.Set("dailyLoginReward", LoginRecord(LoadDaily(call))); }

// The daily rewards of each account as one document, and every grant they made (step 13; the grants' table went
// with step 20, the currency ledger holding each of them).
constexpr Sql kDailyTables = R"sql(
CREATE TABLE daily_rewards (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
CREATE TABLE daily_grants (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  what TEXT NOT NULL,
  currency TEXT NOT NULL,
  amount INTEGER NOT NULL
);
CREATE INDEX daily_grants_by_account ON daily_grants(account_id, at_ms);
)sql";
// The currency ledger holds every grant that the daily rewards and the tasks wrote here too: a second record of
// the same moves, which nothing read. A stored folder gives it up with its rows.
constexpr Sql kDropDailyGrants = R"sql(
DROP INDEX IF EXISTS daily_grants_by_account;
DROP TABLE IF EXISTS daily_grants;
)sql";

void RegisterDaily(Routes& routes) {
  routes.Post("dailyIncome/collect", CollectIncome, {.once = true});
  routes.Post("dailyLoginReward/collect", CollectLoginReward, {.once = true});
  routes.Part("dailyIncome", PartIncome);
  routes.Part("dailyLoginReward", PartLoginReward);
  routes.Migration(13, kDailyTables);
  routes.Migration(20, kDropDailyGrants);
}

const Feature kFeature{"daily", {.after = {"team"}}, RegisterDaily};

}  // namespace

}  // namespace tolva::server::features

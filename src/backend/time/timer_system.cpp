/*
 * Collects deadlines in three lists and, when the clock variable changes, refreshes whatever has
 * passed. Dates named by an applied game state arrive through the deadlines hook; the tournament
 * lists are filled through their own methods. Each change of the clock runs Check, which drops the
 * due dates of a list and asks once for its refresh, however many were due.
 */
#include "backend/time/timer_system.h"

#include <stdexcept>

#include "backend/endpoints.h"

namespace tolva::backend {

namespace {
// The calendar's range in Unix milliseconds: years 1 to 9999.
constexpr int64_t kMinTimestamp = -62'135'596'800'000, kMaxTimestamp = 253'402'300'799'999;

constexpr StateHook<void(const StateApply&)> kDeadlinesHook{"deadlines"};
// After the parts that name deadlines, before the features and the content addresses.
const StateStep kDeadlines{
    "deadlines", {.phase = StatePhase::Deadlines}, [](FullGameState&, StateApply& a) { a.Call(kDeadlinesHook, a); }};
}  // namespace

void TimerSystem::Describe(Fields& f) {
  f("_api", _api)("_tournamentSystem", _tournamentSystem)("_liveOpsTournamentSystem", _liveOpsTournamentSystem)("_now",
                                                                                                                _now);
}

Task<void> TimerSystem::Initialize() {
  _now.Subscribe(this);
  // The hook holds a handle instead of `this`, so a call after the system is gone does nothing.
  if (auto* api = _api.get())
    api->receivers.Hook(kDeadlinesHook, std::function([self = Handle<TimerSystem>(this)](const StateApply& a) {
                          if (auto* s = self.get()) s->AddDeadlines(a.deadlines);
                        }));
  co_return;
}

DateTime TimerSystem::Now() const {
  auto v = _now.Value();
  if (!v) throw std::logic_error("the timers' clock has no value");
  return *v;
}

// The strict comparison complements RemoveDue, which takes dates equal to now. With no clock value
// every date is accepted, and the first Check with a value sorts out the past ones.
bool TimerSystem::IsAhead(DateTime date) const {
  auto now = _now.Value();
  return !now || date > *now;
}

void TimerSystem::ValidateLongDateAndAdd(int64_t timestamp) {
  // Checked before the multiplication, which a wild value could overflow.
  if (timestamp < kMinTimestamp || timestamp > kMaxTimestamp) return;
  ValidateDateAndAdd(DateTime{kUnixEpochTicks + timestamp * kTicksPerMillisecond, DateKind::Utc});
}

void TimerSystem::ValidateDateAndAdd(DateTime date) {
  if (IsAhead(date)) AddTimerDate(date);
}
void TimerSystem::ValidateAndAddTournamentTimer(DateTime date) {
  if (IsAhead(date)) AddTournamentTimerDate(date);
}
void TimerSystem::ValidateAndAddLiveOpsTournamentTimer(DateTime date) {
  if (IsAhead(date)) AddLiveOpsTournamentTimerDate(date);
}

// With 12:00:00.0 listed, 12:00:00.4 is left out and 12:00:00.6 is added, so deadlines that nearly
// coincide share one refresh.
void TimerSystem::AddUnlessNear(std::vector<DateTime>& list, DateTime date) {
  for (DateTime d : list) {
    Ticks distance = d.ticks - date.ticks;
    if (distance >= -kTicksPerSecond / 2 && distance <= kTicksPerSecond / 2) return;
  }
  list.push_back(date);
}

bool TimerSystem::RemoveDue(std::vector<DateTime>& list, DateTime now) {
  auto due = std::erase_if(list, [&](DateTime d) { return d <= now; });
  return due > 0;
}

void TimerSystem::AddDeadlines(const std::vector<DateTime>& deadlines) {
  for (DateTime d : deadlines) ValidateDateAndAdd(d);
}

Task<void> TimerSystem::Check() {
  auto now = _now.Value();
  if (!now) co_return;
  // The dates go before the request is awaited: a clock change in the meantime runs Check again
  // and must not find them still due.
  if (RemoveDue(timerDates, *now)) {
    Handle<TolvaAPI> api = _api;
    co_await api->Execute(std::make_shared<StateGetRequest>());
  }
  // The clock may have moved, or lost its value, while the state came.
  now = _now.Value();
  if (!now) co_return;
  // RemoveDue stands first in the condition, so due dates are dropped even when no tournament
  // system is set.
  if (RemoveDue(tournamentTimerDates, *now) && _tournamentSystem) {
    Handle<TournamentRefresher> tournaments = _tournamentSystem;
    co_await tournaments->RefreshTournaments(false);
  }
  now = _now.Value();
  if (!now) co_return;
  if (RemoveDue(liveOpsTournamentTimerDates, *now) && _liveOpsTournamentSystem)
    _liveOpsTournamentSystem->RefreshLiveOpsTournaments();
}

TOLVA_ASSET(TimerSystem);

}  // namespace tolva::backend

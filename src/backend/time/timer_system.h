#pragma once
// Deadline timers: the backend changes the state on its own when a deadline passes but does not say so; this
// remembers every known deadline and refreshes what is due when the clock passes it.
#include <vector>

#include "backend/api.h"
#include "backend/game_state.h"
#include "framework/basic_payloads.h"
#include "framework/initializable.h"

namespace tolva::backend {

/// What the timers need of the tournament systems; they implement it.
class TournamentRefresher : public InitializableSystem {
 public:
  virtual Task<void> RefreshTournaments(bool isBlocking) = 0;
};
class LiveOpsTournamentRefresher : public Asset {
 public:
  virtual Task<void> RefreshLiveOpsTournaments() = 0;
};

class TimerSystem : public InitializableSystem, public IValueChangedListener {
 public:
  void Describe(Fields& f) override;
  /// Follows the clock and takes the deadlines of every applied game state.
  Task<void> Initialize() override;
  /// The clock's value; std::logic_error while it has none.
  DateTime Now() const;
  void OnValueChanged() override { Check(); }
  Task<void> Check();

  /// Adds the deadlines that the parts of an applied game state named.
  void AddDeadlines(const std::vector<DateTime>& deadlines);
  /// Milliseconds since 1970-01-01 UTC; a value beyond the calendar is ignored.
  void ValidateLongDateAndAdd(int64_t timestamp);
  void ValidateDateAndAdd(DateTime date);
  void ValidateAndAddTournamentTimer(DateTime date);
  void ValidateAndAddLiveOpsTournamentTimer(DateTime date);
  void AddTimerDate(DateTime date) { AddUnlessNear(timerDates, date); }
  void AddTournamentTimerDate(DateTime date) { AddUnlessNear(tournamentTimerDates, date); }
  void AddLiveOpsTournamentTimerDate(DateTime date) { AddUnlessNear(liveOpsTournamentTimerDates, date); }

  Handle<TolvaAPI> _api;
  Handle<TournamentRefresher> _tournamentSystem;
  Handle<LiveOpsTournamentRefresher> _liveOpsTournamentSystem;
  DateTimeReference _now;
  std::vector<DateTime> timerDates, tournamentTimerDates, liveOpsTournamentTimerDates;

 private:
  /// True when the clock has no value or the date lies strictly after it.
  bool IsAhead(DateTime date) const;
  /// Appends unless a date within half a second (inclusive) is there: the distance rounds to 0 s.
  static void AddUnlessNear(std::vector<DateTime>& list, DateTime date);
  /// Drops the dates at or before `now`; true when any was dropped.
  static bool RemoveDue(std::vector<DateTime>& list, DateTime now);
};

}  // namespace tolva::backend

#pragma once
// The league season: fetched on demand, prepared for display (the table in order, the playoff bracket, only the
// own team's matches in the schedule) and published in global variables, with the reason why the league's next
// match cannot be played and the own team's last ranked league match.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "features/league/league_requests.h"
#include "framework/gradients.h"
#include "framework/time_payloads.h"
#include "match/prep/tactics/match_values.h"
#include "model/model_vars.h"
#include "model/vars/league.h"
#include "shell/navigation/home.h"

namespace tolva {

/// The colours of league places and of the own and opposing teams' badges.
class LeagueColorConfig : public Asset {
 public:
  void Describe(Fields& f) override {
    f("colorByPlace", colorByPlace)("otherPlace", otherPlace)("userPlace", userPlace)("userDark", userDark)(
        "enemyDark", enemyDark)("otherGradient", otherGradient)("userGradient", userGradient)("enemyGradient",
                                                                                              enemyGradient);
    f("promotionPlace", promotionPlace)("relegationPlace", relegationPlace);
  }
  /// Entry 0 colours rank 1; for a league without rank bands.
  std::vector<Color> colorByPlace;
  Color otherPlace{1, 1, 1, 1}, userPlace{1, 1, 1, 1}, userDark{0, 0, 0, 1}, enemyDark{0, 0, 0, 1};
  /// The places of a league's promotion and relegation bands.
  Color promotionPlace{1, 1, 1, 1}, relegationPlace{1, 1, 1, 1};
  GradientStyles otherGradient = GradientStyles::ButtonNormal, userGradient = GradientStyles::ButtonNormal,
                 enemyGradient = GradientStyles::ButtonNormal;
};

namespace league {
/// Fills the local times, orders the table (season points down, then `matchTeamId` up, ties kept), rebuilds
/// `playOffs` from the received schedule (match day, then encounter) and cuts the schedule down to the own
/// team's matches against known opponents, by start time. Without an own team id the schedule is empty.
void Prepare(model::League& league, std::optional<int32_t> ownTeamId);
/// The own team's next match is still to be drawn: the own schedule has matches, none of them a playoff match,
/// and the bracket's first round is not drawn yet; or the own team won its latest playoff match and a later
/// round still has a place to be decided. A team that missed the playoffs or is out of them waits for nothing.
bool PlayoffsWillStart(const model::League& league, std::optional<int32_t> ownTeamId = std::nullopt);
/// The first reason whose two keys match the league, else the last one; none for an empty list.
std::shared_ptr<DisableMatchReason> ChooseDisableMatchReason(
    const std::vector<std::shared_ptr<DisableMatchReason>>& reasons, const model::League& league,
    std::optional<int32_t> ownTeamId = std::nullopt);
/// The latest ranked match of the schedule that the team played; none without one.
model::Ptr<model::MatchPreview> LastRankedMatch(const model::League& league, std::optional<int32_t> ownTeamId);

/// The first moment after `now` (Unix milliseconds) at which a match of the received schedule, whoever plays it,
/// is due to be settled: its start plus `slotMs`. Settled matches and undrawn pairings count not; none when no
/// such moment lies ahead.
std::optional<int64_t> NextSettlement(const model::League& league, int64_t nowMs, int64_t slotMs);
}  // namespace league

/// Fetches the league and publishes it with the disabled-match reason, its time and the last league match. Once
/// a league is known it follows the server clock and fetches the league again when the slot of one of its
/// matches ends, since the other matches of a matchday are decided only then.
class LeagueSystem : public Asset, public IValueChangedListener, public IHomeDataRefresh {
 public:
  ~LeagueSystem() override;
  void Describe(Fields& f) override;
  /// Follows the current match's id from here on.
  void OnEnable() override;
  /// The clock listener: at the end of a pending match's slot the league is fetched again.
  void OnValueChanged() override;

  /// Starts a refresh and returns at once; each answer replaces the variables when it arrives.
  void RefreshLeagueInBackground();
  /// A game state named the current match (0: none). When it moves on from the one named before, a match was
  /// decided or made, and the table, schedule and next match follow in the background. The first one names
  /// only what is current and fetches nothing.
  void OnMatchIdChanged(std::optional<int64_t> matchId);
  /// Sends the request and, on success, prepares and publishes the answer. A failure leaves every variable.
  Task<void> RefreshLeague();
  Task<void> RefreshForHome() override { return RefreshLeague(); }
  void ModifyAndSetLeagueData(const model::Ptr<model::League>& league);
  void SetDisableMatchReason(const model::League& league);

  Handle<backend::TolvaAPI> _api;
  /// The game state's news of the current match's id.
  Handle<LongEvent> _matchIdChanged;
  Handle<DisableMatchReasonGlobalVariable> _disableMatchReason;
  /// Candidates in order; the last one is the fallback.
  std::vector<std::shared_ptr<DisableMatchReason>> _availableDisableMatchReasons;
  Handle<DateTimeGlobalVariable> _disableMatchTime;
  Handle<MatchPreviewGlobalVariable> _lastLeagueMatch;
  Handle<LeagueGlobalVariable> _league;
  TeamReference _ownTeam;
  /// The server clock.
  DateTimeReference _now;
  /// How long after its start a league match is settled by the backend, in seconds.
  float _matchSlotSeconds = 900;
  /// The end of the next pending match's slot, Unix milliseconds; none when nothing is pending.
  std::optional<int64_t> _nextSettlement;

  /// Sends the league request and gives its answer; by default through `_api`. Tests replace it.
  std::function<Task<model::Ptr<model::League>>()> fetch;

 private:
  std::optional<int32_t> OwnTeamId();
  Task<model::Ptr<model::League>> Fetch();
  Task<void> RefreshAndReport();
  Task<void> refreshing_;
  /// The clock in Unix milliseconds; none while it is unknown.
  std::optional<int64_t> NowMs();
  std::optional<std::optional<int64_t>> lastMatchId_;
  InternalGameEventListenerOf<std::optional<int64_t>> onMatchId_{
      [this](const std::optional<int64_t>& id) { OnMatchIdChanged(id); }};
  bool followsClock_ = false;
};

}  // namespace tolva

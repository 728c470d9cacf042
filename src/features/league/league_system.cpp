/*
 * Turns a received league into what the screens show and decides when to fetch it again.
 * RefreshLeague is the centre: it awaits the answer, notes when the next match settles, has the
 * league prepared in place and then publishes it with the values derived from it. The free
 * functions in `league` hold the rules and touch no variables, while LeagueSystem keeps the state
 * between refreshes. A refresh is started by the clock, by a change of the current match's id, or
 * by a direct call.
 */
#include "features/league/league_system.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/sort.h"
#include "engine/scene/registry.h"

namespace tolva {

namespace league {

namespace {
using MatchList = std::vector<model::Ptr<model::MatchPreview>>;

bool KnownTeam(const model::Ptr<model::TeamPreview>& team) { return team && team->teamId != 0; }
}  // namespace

// Works in place and is meant to run once per received league: a second run would rebuild the
// bracket from the schedule already cut down and lose the other teams' playoff matches.
void Prepare(model::League& league, std::optional<int32_t> ownTeamId) {
  league.endAtDateTime = model::TimestampToLocal(league.endAt);
  league.nextLeagueAtDateTime = model::TimestampToLocal(league.nextLeagueAt);

  if (league.rankings)
    StableSort(league.rankings->begin(), league.rankings->end(), [](const auto& a, const auto& b) {
      if (!a || !b) return a && !b;  // a missing row sorts last
      if (a->seasonPoints != b->seasonPoints) return a->seasonPoints > b->seasonPoints;
      return a->matchTeamId < b->matchTeamId;
    });

  // The bracket comes from the schedule as received; the backend's own bracket is dropped.
  auto playOffs = std::make_shared<MatchList>();
  // A new list, so the received one stays whole while it is read; afterwards both lists exist,
  // even if the answer had no schedule.
  auto schedule = std::make_shared<MatchList>();
  if (league.schedule)
    for (const auto& m : *league.schedule) {
      if (!m) continue;
      // Collected before the own-team test, so the bracket also keeps foreign and undrawn matches.
      if (m->IsPlayoff()) playOffs->push_back(m);
      bool own = ownTeamId && (m->teamIdBlue == *ownTeamId || m->teamIdRed == *ownTeamId);
      if (own && KnownTeam(m->teamBlue) && KnownTeam(m->teamRed)) schedule->push_back(m);
    }
  // The comparators need no null check, since missing matches were skipped above.
  StableSort(playOffs->begin(), playOffs->end(), [](const auto& a, const auto& b) {
    if (a->matchDay != b->matchDay) return a->matchDay < b->matchDay;
    return a->encounterId < b->encounterId;
  });
  StableSort(schedule->begin(), schedule->end(),
             [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
  league.playOffs = std::move(playOffs);
  league.schedule = std::move(schedule);
}

namespace {
// A team id of 0 marks a place that is still to be decided.
bool Undrawn(const model::MatchPreview& m) { return m.teamIdBlue == 0 || m.teamIdRed == 0; }
}  // namespace

// Expects a league that went through Prepare: an own-team schedule in start order and the whole
// bracket in `playOffs`.
bool PlayoffsWillStart(const model::League& league, std::optional<int32_t> ownTeamId) {
  if (!league.schedule || league.schedule->empty()) return false;
  const auto& schedule = *league.schedule;
  const std::vector<model::Ptr<model::MatchPreview>> none;
  const auto& bracket = league.playOffs ? *league.playOffs : none;
  model::Ptr<model::MatchPreview> lastPlayoff;
  for (const auto& m : schedule)
    if (m && m->IsPlayoff() && m->DidComplete()) lastPlayoff = m;  // the schedule is in start order
  if (std::none_of(schedule.begin(), schedule.end(), [](const auto& m) { return m && m->IsPlayoff(); })) {
    // Before the draw every match of the first round has a place to be decided; after it the own team missed out.
    int32_t firstDay = std::numeric_limits<int32_t>::max();
    // The first round is the smallest match day in the bracket. If it is day 15 with two matches
    // and one of them has both teams, the draw has begun and the result is false.
    for (const auto& m : bracket)
      if (m) firstDay = std::min(firstDay, m->matchDay);
    // An empty bracket also passes, since all_of holds for an empty list: no draw has been seen
    // yet.
    return std::all_of(bracket.begin(), bracket.end(),
                       [&](const auto& m) { return !m || m->matchDay != firstDay || Undrawn(*m); });
  }
  // A lost last playoff match means the team is out, and without an own team id no win can be
  // told.
  if (!lastPlayoff || !ownTeamId || lastPlayoff->teamIdWinner != *ownTeamId) return false;
  // An own playoff match still to be played means the next opponent is already known, so there is
  // no draw to wait for.
  if (std::any_of(schedule.begin(), schedule.end(),
                  [](const auto& m) { return m && m->IsPlayoff() && !m->DidComplete(); }))
    return false;
  return std::any_of(bracket.begin(), bracket.end(), [](const auto& m) { return m && Undrawn(*m); });
}

std::shared_ptr<DisableMatchReason> ChooseDisableMatchReason(
    const std::vector<std::shared_ptr<DisableMatchReason>>& reasons, const model::League& league,
    std::optional<int32_t> ownTeamId) {
  if (reasons.empty()) return nullptr;
  const bool playoffsWillStart = PlayoffsWillStart(league, ownTeamId);
  // Both keys have to match, and the order of the list decides between several matching reasons.
  for (const auto& r : reasons)
    if (r && r->PlayoffsWillStart == playoffsWillStart && r->LeagueHasBeenRewarded == league.rewarded) return r;
  return reasons.back();
}

model::Ptr<model::MatchPreview> LastRankedMatch(const model::League& league, std::optional<int32_t> ownTeamId) {
  if (!league.schedule || !ownTeamId) return nullptr;
  model::Ptr<model::MatchPreview> last;
  for (const auto& m : *league.schedule) {
    if (!m || !m->DidComplete() || (m->teamIdBlue != *ownTeamId && m->teamIdRed != *ownTeamId)) continue;
    // The schedule is in start order; an equal start keeps the later entry, as a stable sort would.
    if (!last || m->startTime >= last->startTime) last = m;
  }
  return last;
}

// A match starting at 1,000,000 with a slot of 900,000 is due at 1,900,000. At exactly that moment
// it no longer counts, because the end must lie strictly ahead. A match that is overdue but not
// completed is therefore passed over rather than returned again and again.
std::optional<int64_t> NextSettlement(const model::League& league, int64_t nowMs, int64_t slotMs) {
  std::optional<int64_t> next;
  if (!league.schedule) return next;
  for (const auto& m : *league.schedule) {
    if (!m || m->DidComplete() || Undrawn(*m)) continue;
    const int64_t end = m->startTime + slotMs;
    if (end > nowMs && (!next || end < *next)) next = end;
  }
  return next;
}

}  // namespace league

// The clock holds a pointer to this listener only after the first successful refresh, hence the
// flag.
LeagueSystem::~LeagueSystem() {
  if (followsClock_) _now.Unsubscribe(this);
}

void LeagueSystem::Describe(Fields& f) {
  f.Required("_api", _api)
      .Required("_disableMatchReason", _disableMatchReason)("_availableDisableMatchReasons",
                                                            _availableDisableMatchReasons)
      .Required("_disableMatchTime", _disableMatchTime)
      .Required("_lastLeagueMatch", _lastLeagueMatch)
      .Required("_league", _league)("_ownTeam", _ownTeam)("_now", _now)("_matchSlotSeconds", _matchSlotSeconds);
  f("_matchIdChanged", _matchIdChanged);
  f.Op("RefreshLeagueInBackground", &LeagueSystem::RefreshLeagueInBackground);
  f.Op("OnMatchIdChanged", &LeagueSystem::OnMatchIdChanged);
}

void LeagueSystem::OnEnable() {
  if (_matchIdChanged) _matchIdChanged->Subscribe(&onMatchId_);
}

std::optional<int32_t> LeagueSystem::OwnTeamId() {
  auto team = _ownTeam.Value();
  if (!team) return std::nullopt;
  return team->teamId;
}

std::optional<int64_t> LeagueSystem::NowMs() {
  auto now = _now.Value();
  if (!now) return std::nullopt;
  // Unix time counts from a UTC epoch, so a local clock value is converted first; otherwise the
  // result would be off by the time zone's offset.
  DateTime utc = now->kind == DateKind::Utc ? *now : now->ToUniversalTime();
  return (utc.ticks - kUnixEpochTicks) / kTicksPerMillisecond;
}

void LeagueSystem::RefreshLeagueInBackground() { refreshing_ = RefreshAndReport(); }

void LeagueSystem::OnValueChanged() {
  auto now = NowMs();
  // A second late, so that the backend's clock has surely passed the slot's end as well.
  if (!now || !_nextSettlement || *now < *_nextSettlement + 1000) return;
  // Cleared before the request starts, so the clock changes that arrive while it runs do not start
  // another one. RefreshLeague sets the next moment from the new answer.
  _nextSettlement.reset();
  RefreshLeagueInBackground();
}

void LeagueSystem::OnMatchIdChanged(std::optional<int64_t> matchId) {
  // The outer optional tells whether any id was named yet, the inner one whether there is a match.
  // The ids 41, 41, 42 cause one refresh, at 42; a change from 42 to none causes one too.
  const bool moved = lastMatchId_ && *lastMatchId_ != matchId;
  lastMatchId_ = matchId;
  if (moved) RefreshLeagueInBackground();
}

// Wraps RefreshLeague for the background, where nobody awaits the result, so a failure ends in a
// log line.
Task<void> LeagueSystem::RefreshAndReport() {
  try {
    co_await RefreshLeague();
  } catch (const TaskCancelled&) {
    // Cancellation is not a failure and passes through unlogged.
    throw;
  } catch (const std::exception& e) {
    // The API client has handled the failure (modal, relogin or restart); the last league stays shown.
    log::Warn(std::string("LeagueSystem: the league was not refreshed: ") + e.what());
  }
}

Task<model::Ptr<model::League>> LeagueSystem::Fetch() {
  if (fetch) co_return co_await fetch();
  // Execute hands back the request itself, whose `league` was filled in ProcessResponse.
  auto request = co_await _api->Execute(std::make_shared<backend::LeagueGetRequest>());
  co_return request ? request->league : nullptr;
}

// The order matters: the settlement time needs the full schedule, which ModifyAndSetLeagueData
// cuts down, while everything after that call reads the prepared league.
Task<void> LeagueSystem::RefreshLeague() {
  model::Ptr<model::League> league = co_await Fetch();
  if (!league) {
    log::Warn("LeagueSystem: the answer carried no league");
    co_return;
  }
  // Read from the schedule as received: the other teams' matches of the matchday settle at the slot's end too.
  if (auto now = NowMs())
    _nextSettlement = league::NextSettlement(*league, *now, static_cast<int64_t>(_matchSlotSeconds * 1000));
  // Subscribes once, however many refreshes follow.
  if (!followsClock_) {
    followsClock_ = true;
    _now.Subscribe(this);
  }
  ModifyAndSetLeagueData(league);
  SetDisableMatchReason(*league);
  _disableMatchTime->Set(DateTime{league->endAtDateTime, DateKind::Local});
  _lastLeagueMatch->Set(league::LastRankedMatch(*league, OwnTeamId()));
}

void LeagueSystem::ModifyAndSetLeagueData(const model::Ptr<model::League>& league) {
  if (!league) return;
  league::Prepare(*league, OwnTeamId());
  // Set comes last, so listeners see the ordered table and the rebuilt bracket.
  _league->Set(league);
}

void LeagueSystem::SetDisableMatchReason(const model::League& league) {
  auto reason = league::ChooseDisableMatchReason(_availableDisableMatchReasons, league, OwnTeamId());
  if (!reason) log::Error("LeagueSystem: no disabled-match reasons to choose from");
  // With no reasons configured the variable is set to null, which clears an earlier reason.
  _disableMatchReason->Set(reason);
}

TOLVA_ASSET(LeagueColorConfig);
TOLVA_ASSET(LeagueSystem);

}  // namespace tolva

/*
 * Runs the rankings' operations and fills their lists. A fetching operation starts a coroutine and
 * leaves it with RunningActions, so the caller returns without waiting for the backend. The
 * coroutine sends its request through Sent and stops there on failure, leaving variables, modals
 * and analytics untouched. On success it prepares the answer, writes the variables if it has any,
 * and only then raises the event that opens a modal, followed by the analytics event. The list
 * widgets read their rows through references of their own and never call the systems.
 */
#include "features/rankings/rankings.h"

#include <set>

#include "engine/scene/registry.h"
#include "features/rankings/ranking_analytics.h"
#include "model/record.h"
#include "shell/modals/fades.h"

namespace tolva {

namespace rankings {

// Collects the team ids of top in one pass, then copies the rows of other that pass the test. With
// teams 7 and 9 in top and 9, 12, 7, 15 in other, the result is 12, 15. Only repeats of top are
// dropped: a team that comes twice in other alone stays twice.
model::RefArray<model::GlobalRankingItem> WithoutTopTeams(const model::RefArray<model::GlobalRankingItem>& top,
                                                          const model::RefArray<model::GlobalRankingItem>& other) {
  // No list stays no list, which differs from the empty list returned when every row is a repeat.
  // A missing top, by contrast, just drops nothing.
  if (!other) return nullptr;
  std::set<int32_t> topTeams;
  bool topWithoutTeam = false;
  if (top)
    for (const auto& row : *top) {
      // A null row counts as a row without a team, here and in the second pass.
      if (row && row->team)
        topTeams.insert(row->team->teamId);
      else
        topWithoutTeam = true;
    }
  // A new list, so the answer's own list keeps its rows; the row objects themselves are shared by
  // both.
  auto kept = std::make_shared<std::vector<model::Ptr<model::GlobalRankingItem>>>();
  for (const auto& row : *other) {
    // The conditional applies to the whole of "row && row->team": rows with a team are looked up
    // by id, all others share the single flag.
    const bool repeated = row && row->team ? topTeams.contains(row->team->teamId) : topWithoutTeam;
    if (!repeated) kept->push_back(row);
  }
  return kept;
}

// Has to run before an event is published or handed to a modal, since StartOf and EndOf read only
// the local fields filled here. It changes the event in place and serves the details too, as they
// extend the event.
void FillLocalTimes(model::RankingEvent& event) {
  event.startDateDateTime = model::TimestampToLocal(event.startDate);
  event.endDateDateTime = model::TimestampToLocal(event.endDate);
}

}  // namespace rankings

void RunningActions::Keep(Task<void> task) {
  // Finished tasks are cleared only on the next call, so the last ones stay in the list until
  // another action starts.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  // A coroutine that reached its end without having to wait is already done here and needs no
  // keeping.
  if (!task.IsDone()) running_.push_back(std::move(task));
}

namespace {

/// Sends a request and tells whether it was answered; a failure has been handled by the API client.
template <class Request, class ApiLink>
Task<bool> Sent(const RequestSender<backend::TolvaHttpRequest>& send, ApiLink api, std::shared_ptr<Request> request) {
  try {
    co_await send(api, request);
  } catch (const TaskCancelled&) {
    // Cancellation ends the same way as a failure: the caller gets false and stops before it
    // writes anything.
    co_return false;
  } catch (const std::exception&) {
    co_return false;
  }
  // A request can return without throwing and still carry no response. True therefore promises a
  // response that is not null, and the callers dereference it without a check of their own.
  co_return request->response != nullptr;
}

}  // namespace

// ---- the global ranking ---------------------------------------------------------------------------------------------

void GlobalRankingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem);
  f.Required("_openLeagueGlobalRankingModal", _openLeagueGlobalRankingModal);
  f.Required("_leagueTopList", _leagueTopList).Required("_leagueOtherList", _leagueOtherList);
  f.Required("_ownTeamRank", _ownTeamRank).Required("_topList", _topList);
  f.Op("RefreshOverview", &GlobalRankingSystem::RefreshOverview);
  // Bound to the variant with a plain integer, which forwards to the one with the optional level;
  // the name content uses leaves out the "OfLevel".
  f.Op("OpenLeagueRankingModal", &GlobalRankingSystem::OpenLeagueRankingModalOfLevel);
}

void GlobalRankingSystem::RefreshOverview() { actions_.Keep(RefreshOverviewAsync()); }

Task<void> GlobalRankingSystem::RefreshOverviewAsync() {
  auto request = std::make_shared<backend::GlobalRankingOverviewRequest>();
  if (!co_await Sent(send, _api, request)) co_return;
  // A reference into the request's response. It stays valid because the coroutine holds the
  // request until it ends.
  const auto& answer = *request->response;
  // Written even when null, which clears the row of an earlier answer so that HasGlobalRankingItem
  // reads false.
  _ownTeamRank->Set(answer.own);
  _topList->Set(answer.top);
  // The backend always sends the own row; without one there is no rank to report.
  if (answer.own) _analyticsSystem->Raise<analytics::OnGlobalRankingViewed>(answer.own->rank);
}

void GlobalRankingSystem::OpenLeagueRankingModal(std::optional<int32_t> leagueLevel) {
  if (leagueLevel) actions_.Keep(OpenLeagueRankingModalAsync(*leagueLevel));
}

Task<void> GlobalRankingSystem::OpenLeagueRankingModalAsync(int32_t leagueLevel) {
  // Waits until both lists are written, so the modal never opens on the rows of the level viewed
  // before. After a failed request it doesn't open at all.
  if (!co_await RefreshLeagueGlobalRanking(leagueLevel)) co_return;
  _openLeagueGlobalRankingModal->Invoke(leagueLevel);
  _analyticsSystem->Raise<analytics::OnGlobalRankingScouted>(leagueLevel);
}

Task<bool> GlobalRankingSystem::RefreshLeagueGlobalRanking(int32_t leagueLevel) {
  auto request = std::make_shared<backend::GlobalRankingGetRequest>(leagueLevel);
  if (!co_await Sent(send, _api, request)) co_return false;
  const auto& answer = *request->response;
  _leagueTopList->Set(answer.top);
  _leagueOtherList->Set(rankings::WithoutTopTeams(answer.top, answer.other));
  co_return true;
}

// ---- the ranking events ---------------------------------------------------------------------------------------------

void RankingEventSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem);
  f.Required("_rankingEventList", _rankingEventList);
  f.Required("_openRankingEventDetailsModal", _openRankingEventDetailsModal);
  f.Required("_openRankingEventRankingsModal", _openRankingEventRankingsModal);
  f.Required("_rankingEventRankingTopList", _rankingEventRankingTopList);
  f.Required("_rankingEventRankingOtherList", _rankingEventRankingOtherList);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Op("RefreshRankingEventList", &RankingEventSystem::RefreshRankingEventList);
  f.Op("OpenRankingEventDetailsModal", &RankingEventSystem::OpenRankingEventDetailsModal);
  f.Op("OpenRankingEventRankingsModal", &RankingEventSystem::OpenRankingEventRankingsModal);
  f.Op("AlertEventNotStartedYet", &RankingEventSystem::AlertEventNotStartedYet);
}

void RankingEventSystem::RefreshRankingEventList() { actions_.Keep(RefreshRankingEventListAsync()); }

Task<void> RankingEventSystem::RefreshRankingEventListAsync() {
  auto request = std::make_shared<backend::RankingEventGetRequest>();
  if (!co_await Sent(send, _api, request)) co_return;
  auto events = request->response->events;
  // The list itself and single entries may be null; both are passed on as they are, only without
  // times to fill.
  if (events)
    for (const auto& event : *events)
      if (event) rankings::FillLocalTimes(*event);
  // Set comes after the loop so that whoever reacts to the new list finds the local times already
  // there.
  _rankingEventList->Set(events);
  _analyticsSystem->Raise<analytics::OnRankingEventListViewed>();
}

void RankingEventSystem::OpenRankingEventDetailsModal(std::optional<int64_t> eventId) {
  if (eventId) actions_.Keep(OpenRankingEventDetailsModalAsync(*eventId));
}

Task<void> RankingEventSystem::OpenRankingEventDetailsModalAsync(int64_t eventId) {
  auto request = std::make_shared<backend::RankingEventDetailsRequest>(eventId);
  if (!co_await Sent(send, _api, request)) co_return;
  // The modal gets this object through the event itself; no global variable is written for the
  // details.
  auto details = request->response;
  rankings::FillLocalTimes(*details);
  _openRankingEventDetailsModal->Invoke(details);
  _analyticsSystem->Raise<analytics::OnRankingEventDetailsViewed>(eventId);
}

void RankingEventSystem::OpenRankingEventRankingsModal(std::shared_ptr<model::RankingEventDetails> details) {
  if (details) actions_.Keep(OpenRankingEventRankingsModalAsync(std::move(details)));
}

// Needs details that are not null, as the event id is read from them before the first wait.
// OpenRankingEventRankingsModal checks this for its callers.
Task<void> RankingEventSystem::OpenRankingEventRankingsModalAsync(std::shared_ptr<model::RankingEventDetails> details) {
  auto request = std::make_shared<backend::RankingEventRankingRequest>(details->eventId);
  if (!co_await Sent(send, _api, request)) co_return;
  const auto& answer = *request->response;
  _rankingEventRankingTopList->Set(answer.top);
  _rankingEventRankingOtherList->Set(rankings::WithoutTopTeams(answer.top, answer.other));
  _openRankingEventRankingsModal->Invoke(details);
  _analyticsSystem->Raise<analytics::OnRankingEventRankingViewed>(details->eventId);
}

void RankingEventSystem::AlertEventNotStartedYet() {
  AlertModalUtils::SendStandardAlert("Modal/Error/RankingEvents/EventNotStartedYet/Title",
                                     "Modal/Error/RankingEvents/EventNotStartedYet/Content", _openAlertModalEvent.get(),
                                     _closeAlertModalEvent.get());
}

// ---- the lists ------------------------------------------------------------------------------------------------------

void WidgetsFromGlobalRankingList::Describe(Fields& f) {
  UnlockableWidgetsFrom::Describe(f);
  f("_list", _list)("_ownTeamId", _ownTeamId)("_scrollToRectTransform", _scrollToRectTransform);
  f("_rowsAsChildren", _rowsAsChildren);
  f.Op("ScrollToOwnTeam", &WidgetsFromGlobalRankingList::ScrollToOwnTeam);
}

void WidgetsFromGlobalRankingList::SetWidget(GlobalRankingItemSceneVariable& row,
                                             const model::Ptr<model::GlobalRankingItem>& item, int index) {
  row.Set(item);
  // The position goes to whatever integer variable sits on the row's object. A row without one
  // still gets its item and just shows no position.
  if (auto* position = row.object().Get<IntSceneVariable>()) position->Set(index);
}

// Holds one task only: a new request takes the place of the one before.
void WidgetsFromGlobalRankingList::ScrollToOwnTeam() { scrolling_ = ScrollToOwnTeamAsync(); }

Task<void> WidgetsFromGlobalRankingList::ScrollToOwnTeamAsync() {
  // A member coroutine: it ends with the list. The rows and the scroll are looked at again after the wait, as
  // either may have gone meanwhile.
  for (int i = 0; i < 5; ++i) co_await wait::EndOfFrame{};
  ScrollToRect* scroll = _scrollToRectTransform.get();
  if (!scroll) co_return;
  const auto ownTeamId = _ownTeamId.Value();
  Object* own = nullptr;
  // Without an own team id the loop doesn't run and the list goes to the top. Otherwise it stops
  // at the first match: for rows of teams 4, 8, 8 and own team 8 it takes the second row.
  for (size_t i = 0; ownTeamId && !own && i < RowCount(); ++i) {
    Object* row = Row(i);
    // A row that is about to be destroyed may still show the own team, but scrolling to it would
    // aim at an object that is going away.
    if (!row || row->PendingDestroy()) continue;
    auto* var = row->Get<GlobalRankingItemSceneVariable>();
    auto item = var ? var->Value() : nullptr;
    if (item && item->team && item->team->teamId == *ownTeamId) own = row;
  }
  if (own)
    scroll->Scroll(*own, 0);
  else
    scroll->ResetToTop();
}

void WidgetsFromRankingEventList::Describe(Fields& f) {
  UnlockableWidgetsFrom::Describe(f);
  f("_list", _list);
}

TOLVA_ASSET(GlobalRankingSystem);
TOLVA_ASSET(RankingEventSystem);
TOLVA_COMPONENT(WidgetsFromGlobalRankingList);
TOLVA_COMPONENT(WidgetsFromRankingEventList);

}  // namespace tolva

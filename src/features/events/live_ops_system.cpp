/*
 * Keeps the list of tournaments current and carries a sign-up from the tap to its confirmation. A
 * refresh fetches the list, adds local times, registers deadlines with the timer system and
 * publishes the result through _currentTournaments. A sign-up first compares the ticket balance
 * with the cost: a shortfall goes out as a price need whose handler starts the sign-up again after
 * a purchase, otherwise the request is sent and the list refreshed before success is announced.
 * The entries that return no task hand their coroutine to Keep, and signingUp_ holds the events
 * whose request is running.
 */
#include "features/events/live_ops_system.h"

#include <algorithm>

#include "features/tournaments/tournament_analytics.h"
#include "features/tournaments/tournament_requests.h"
#include "model/record.h"

namespace tolva {

using model::LiveOpsTournamentStatus;
using model::Ptr;

namespace {

DateTime LocalOf(int64_t ms) { return DateTime{model::TimestampToLocal(ms), DateKind::Local}; }

}  // namespace

// The quoted names are separate from the C++ ones: renaming a member does not change the name it
// is described by.
void LiveOpsTournamentSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_currentTournaments", _currentTournaments);
  f.Required("_timerSystem", _timerSystem)
      .Required("_tickets", _tickets)
      .Required("_analyticsSystem", _analyticsSystem);
  f.Required("_currencyNeededEvent", _currencyNeededEvent).Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_signupSuccessfulEvent", _signupSuccessfulEvent)
      .Required("_openDetailsModalEvent", _openDetailsModalEvent);
  f.Op("RefreshTournamentsNoTask", &LiveOpsTournamentSystem::RefreshTournamentsNoTask);
  f.Op("LiveOpsTournamentSignup", &LiveOpsTournamentSystem::LiveOpsTournamentSignup);
  f.Op("OpenLiveOpsTournamentDetailsView", &LiveOpsTournamentSystem::OpenLiveOpsTournamentDetailsView);
}

// running_ owns the unfinished coroutines. Finished ones are swept out at the next call, and a
// task that is already done on arrival is not stored.
void LiveOpsTournamentSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

Task<void> LiveOpsTournamentSystem::RefreshLiveOpsTournaments() {
  auto request = std::make_shared<backend::LiveOpsTournamentGetRequest>();
  co_await send(_api, request);
  // The new list is built aside and published in one Set at the end, so a send that throws leaves
  // the old one in place. A response without tournaments publishes an empty list, not null.
  auto list = std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>();
  if (request->response && request->response->tournaments)
    for (auto& t : *request->response->tournaments) {
      if (!t) continue;
      t->startInDateTime = model::TimestampToLocal(t->startTime);
      t->endInDateTime = model::TimestampToLocal(t->endTime);
      t->nextMatchInDateTime = model::TimestampToLocal(t->nextMatchIn);
      // A next match of 0 lies in the past and so never registers once the server time is known.
      _timerSystem->ValidateAndAddLiveOpsTournamentTimer(LocalOf(t->startTime));
      _timerSystem->ValidateAndAddLiveOpsTournamentTimer(LocalOf(t->endTime));
      _timerSystem->ValidateAndAddLiveOpsTournamentTimer(LocalOf(t->nextMatchIn));
      list->push_back(t);
    }
  _currentTournaments->Set(list);
}

void LiveOpsTournamentSystem::RefreshTournamentsNoTask() {
  // The lambda takes the system as a parameter instead of capturing it: a parameter is copied into
  // the coroutine's frame, while a capture would die with the lambda when this method returns.
  auto body = [](LiveOpsTournamentSystem* self) -> Task<void> {
    try {
      co_await self->RefreshLiveOpsTournaments();
    } catch (const TaskCancelled&) {
    } catch (const std::exception&) {
      // the API client has told the player; the list stays as it was
    }
  };
  Keep(body(this));
}

int32_t LiveOpsTournamentSystem::BasicTickets() const {
  auto balances = _tickets->Value();
  if (!balances) return 0;
  for (auto& b : *balances)
    if (b && b->ticketType == std::optional<std::string>("BASIC_TICKET")) return b->amount;
  return 0;
}

void LiveOpsTournamentSystem::LiveOpsTournamentSignup(const Ptr<model::LiveOpsTournament>& tournament) {
  if (!tournament || signingUp_.contains(tournament->eventId)) return;
  Keep(SignupAsync(tournament));
}

Task<void> LiveOpsTournamentSystem::SignupAsync(Ptr<model::LiveOpsTournament> tournament) {
  const int32_t have = BasicTickets();
  // A tournament without a cost counts as free: with 0 tickets, 0 < 0 is false and the request
  // goes out.
  const int32_t cost = tournament->signupCost ? tournament->signupCost->tickets : 0;
  if (have < cost) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    // Only the shortfall is asked for: with 2 tickets and a cost of 5 the price is 3.
    need->price->tickets = std::max(0, cost - have);
    need->source = static_cast<int32_t>(OnDemandShopSource::TournamentSignup);
    need->purchaseResponseHandler =
        std::make_shared<LiveOpsTournamentSignupPurchaseHandler>(tournament, Handle<LiveOpsTournamentSystem>(this));
    _analyticsSystem->Raise<analytics::OnLiveOpsTournamentSignupAttempt>(*tournament, AnalyticsError::NotEnoughTickets);
    _currencyNeededEvent->Invoke(need);
    // The id is not in signingUp_ yet, so the retry after a purchase is not turned away as a
    // duplicate.
    co_return;
  }
  _analyticsSystem->Raise<analytics::OnLiveOpsTournamentSignupAttempt>(*tournament, AnalyticsError::NoError);
  const int64_t id = tournament->eventId;
  // The id stays in the set through the request and the refresh. Each way out below must erase it,
  // or further sign-ups for this event would be ignored.
  signingUp_.insert(id);
  try {
    co_await send(_api, std::make_shared<backend::LiveOpsTournamentSignupRequest>(id));
    co_await RefreshLiveOpsTournaments();
  } catch (const TaskCancelled&) {
    signingUp_.erase(id);
    co_return;
  } catch (const std::exception&) {
    signingUp_.erase(id);
    co_return;  // the API client has told the player
  }
  signingUp_.erase(id);
  // Reached only once the refreshed list is published, so listeners already find the new status
  // there.
  _signupSuccessfulEvent->Invoke();
}

void LiveOpsTournamentSystem::LiveOpsTournamentSignupPurchaseHandler::OnPurchaseSuccess() {
  if (!tournamentSystem) return;
  // The shop closes before the retry. The retry reads the balance afresh and may ask for the shop
  // again, which a later close could shut.
  tournamentSystem->_closeOnDemandShopEvent->Invoke();
  tournamentSystem->LiveOpsTournamentSignup(tournament);
}

void LiveOpsTournamentSystem::LiveOpsTournamentSignupPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (tournamentSystem) tournamentSystem->_closeOnDemandShopEvent->Invoke();
}

void LiveOpsTournamentSystem::OpenLiveOpsTournamentDetailsView(std::optional<int64_t> eventId) {
  if (!eventId) return;
  _analyticsSystem->Raise<analytics::OnLiveOpsTournamentDetailsViewed>(eventId);
  _openDetailsModalEvent->Invoke(*eventId);
}

void LiveOpsTournamentFromLiveOpsTournaments::Describe(Fields& f) {
  f("_liveOpsTournaments", _liveOpsTournaments)("_liveOpsTournamentId", _liveOpsTournamentId);
}

Ptr<model::LiveOpsTournament> LiveOpsTournamentFromLiveOpsTournaments::Compute() {
  auto list = _liveOpsTournaments.Value();
  auto id = _liveOpsTournamentId.Value();
  if (!list || !id) return nullptr;
  for (auto& t : *list)
    if (t && t->eventId == *id) return t;
  return nullptr;
}

// Every other status counts as active, so a newly added one lands in the active list unless it is
// named here.
bool WidgetsFromLiveOpsTournamentList::IsInactive(LiveOpsTournamentStatus status) {
  return status == LiveOpsTournamentStatus::DROPPED_OUT || status == LiveOpsTournamentStatus::ENDED;
}

void WidgetsFromLiveOpsTournamentList::Describe(Fields& f) {
  UnlockableWidgetsFrom::Describe(f);
  f("_list", _list)("_onlyInactive", _onlyInactive);
}

WidgetsFromLiveOpsTournamentList::Items WidgetsFromLiveOpsTournamentList::GetItems() {
  auto list = _list.Value();
  if (!list) return nullptr;
  auto out = std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>();
  // The two flags must agree: from OPEN, ENDED, ACTIVE the default keeps OPEN and ACTIVE, and
  // _onlyInactive keeps ENDED alone.
  for (auto& t : *list)
    if (t && IsInactive(t->state) == _onlyInactive) out->push_back(t);
  return out;
}

void LiveOpsTournamentActionsWI::Describe(Fields& f) {
  f("_liveOpsTournament", _liveOpsTournament).Required("_system", _system);
  f.Required("_openWebpageEvent", _openWebpageEvent);
  f.Op("OpenDetails", &LiveOpsTournamentActionsWI::OpenDetails).Op("Signup", &LiveOpsTournamentActionsWI::Signup);
  f.Op("OpenRewardsLink", &LiveOpsTournamentActionsWI::OpenRewardsLink);
}

void LiveOpsTournamentActionsWI::OpenDetails() {
  if (auto t = _liveOpsTournament.Value()) _system->OpenLiveOpsTournamentDetailsView(t->eventId);
}

void LiveOpsTournamentActionsWI::Signup() {
  if (auto t = _liveOpsTournament.Value()) _system->LiveOpsTournamentSignup(t);
}

void LiveOpsTournamentActionsWI::OpenRewardsLink() {
  auto t = _liveOpsTournament.Value();
  // An absent link and an empty one are treated alike: no event is raised.
  if (t && t->rewardsLinkUrl && !t->rewardsLinkUrl->empty()) _openWebpageEvent->Invoke(*t->rewardsLinkUrl);
}

TOLVA_PAYLOAD_REGISTER_BINDING(LiveOpsTournamentVariableBinding);
TOLVA_ASSET(LiveOpsTournamentSystem);
TOLVA_COMPONENT(LiveOpsTournamentActionsWI);
TOLVA_COMPONENT(LiveOpsTournamentFromLiveOpsTournaments);
TOLVA_COMPONENT(WidgetsFromLiveOpsTournamentList);

}  // namespace tolva

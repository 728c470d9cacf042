/*
 * Fills the shared upcoming and past tournament lists and acts on what they hold.
 * RefreshTournaments writes both lists; the open details modal is remembered only by id, and
 * OnValueChanged looks that id up again when a watched variable changes. The screen, refresh and
 * sign-up entry points start a coroutine and keep its task in a member. Each coroutine holds a
 * handle to the system and checks it after a wait before touching members again. A sign-up short
 * of tickets ends by raising the shortfall with a handler that can start the same sign-up again.
 */
#include "features/tournaments/tournament_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backend/endpoints.h"
#include "engine/core/log.h"
#include "features/tournaments/tournament_analytics.h"
#include "features/tournaments/tournament_requests.h"

namespace tolva {

namespace {

/// The span as whole milliseconds, rounded to the nearest (halves away from zero), as ticks.
Ticks WholeMilliseconds(Ticks span) {
  // The division is done in floating point so that llround still sees the fraction: 1.4 ms of
  // ticks becomes 1 ms, 1.5 ms becomes 2 ms.
  return static_cast<Ticks>(std::llround(static_cast<double>(span) / kTicksPerMillisecond)) * kTicksPerMillisecond;
}

// A missing id matches nothing, not even another missing id.
bool SameId(const model::Tournament& t, const model::TournamentIdentifier& identifier) {
  return t.id && identifier.id && *t.id == *identifier.id;
}

}  // namespace

// The shop is closed before the tournament is looked at, so it closes even when there is nothing
// to sign up for. The retry goes through TournamentSignup, which counts the tickets again, so a
// purchase that still leaves too few raises the shortfall once more.
void TournamentSystem::TournamentSignupPurchaseHandler::OnPurchaseSuccess() {
  TournamentSystem* s = tournamentSystem.get();
  if (!s) return;
  s->_closeOnDemandShopEvent->Invoke();
  if (!tournament) return;
  if (tournament->SignupEnded(s->Now() ? std::optional<Ticks>(s->Now()->ticks) : std::nullopt))
    s->CloseNonSignedupTournamentDetailsModal();
  else
    s->TournamentSignup(tournament);
}

void TournamentSystem::TournamentSignupPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (TournamentSystem* s = tournamentSystem.get()) s->_closeOnDemandShopEvent->Invoke();
}

// _now and _analyticsSystem are the two fields registered without Required, so code that uses them
// has to cope with their having no value.
void TournamentSystem::Describe(Fields& f) {
  f.Required("_tournamentsScreen", _tournamentsScreen).Required("_requestNavigationScreen", _requestNavigationScreen);
  f.Required("_api", _api).Required("_upcomingTournaments", _upcomingTournaments);
  f.Required("_pastTournaments", _pastTournaments);
  f.Required("_currentDetailsModalTournamentIdentifier", _currentDetailsModalTournamentIdentifier);
  f.Required("_closeTournamentDetailsEvent", _closeTournamentDetailsEvent);
  f.Required("_openTournamentDetailsEvent", _openTournamentDetailsEvent);
  f.Required("_unlockSystem", _unlockSystem).Required("_timerSystem", _timerSystem).Required("_tickets", _tickets);
  f.Required("_signupSuccessfulEvent", _signupSuccessfulEvent)("_now", _now);
  f.Required("_currencyNeeded", _currencyNeeded).Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f("_analyticsSystem", _analyticsSystem).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Op("OpenTournamentsScreen", &TournamentSystem::OpenTournamentsScreen);
  f.Op("RefreshTournamentsNonBlocking", &TournamentSystem::RefreshTournamentsNonBlocking);
  f.Op("TournamentSignup", &TournamentSystem::TournamentSignup);
  f.Op("ClearCurrentDetailsModalTournamentIdentifier", &TournamentSystem::ClearCurrentDetailsModalTournamentIdentifier);
  f.Op("ShowNotEnoughResourcesErrorModal", &TournamentSystem::ShowNotEnoughResourcesErrorModal);
  f.Op("ShowTournamentDetails", &TournamentSystem::ShowTournamentDetails);
}

Task<void> TournamentSystem::Initialize() {
  Watch();
  co_return;
}

void TournamentSystem::Watch() {
  // The exchange sets the flag and returns its old value, so repeated calls from the different
  // entry points subscribe just once.
  if (std::exchange(watching_, true)) return;
  _upcomingTournaments->Subscribe(this);
  _pastTournaments->Subscribe(this);
  _currentDetailsModalTournamentIdentifier->Subscribe(this);
}

// Runs for a change of either list or of the identifier, and judges the open tournament afresh
// from the current values. One that is in neither list is treated like one whose sign-up has
// ended. With no identifier set there is no modal to close.
void TournamentSystem::OnValueChanged() {
  auto identifier = _currentDetailsModalTournamentIdentifier->Value();
  if (!identifier) return;
  auto tournament = GetTournamentFromIdentifier(*identifier);
  if (!tournament) {
    CloseNonSignedupTournamentDetailsModal();
    return;
  }
  // A team that is signed up may keep the details open after the start.
  if (tournament->signedUp) return;
  auto now = Now();
  if (!now) return;
  // The comparison is strict: a start equal to the current server time does not close the modal
  // yet.
  if (tournament->startInDateTime < now->ticks) CloseNonSignedupTournamentDetailsModal();
}

void TournamentSystem::OpenTournamentsScreen() { opening_ = OpenTournamentsScreenAsync(); }

Task<void> TournamentSystem::OpenTournamentsScreenAsync() {
  // The lock check comes first, so a locked screen costs no request.
  if (_unlockSystem->CheckForLockedScreen(_tournamentsScreen.get())) co_return;
  Handle<TournamentSystem> self(this);
  // The navigation waits for the refresh, so the screen opens on the new lists. A refresh that got
  // no response returns normally, and the screen then opens on the lists held before.
  co_await RefreshTournaments(true);
  if (!self) co_return;
  _requestNavigationScreen->Invoke(_tournamentsScreen);
}

Task<void> TournamentSystem::RefreshTournaments(bool isBlocking) {
  Watch();
  Handle<TournamentSystem> self(this);
  auto request = std::make_shared<backend::TournamentGetRequest>(isBlocking);
  co_await send(_api, request);
  // Without a response both lists keep their former values.
  if (!self || !request->response) co_return;
  auto answer = request->response;
  // A list left out of the answer becomes an empty one, not null: the lookups by identifier give
  // up when either list is null, so a null here would hide the tournaments of the other list too.
  auto past = answer->past ? answer->past : std::make_shared<std::vector<model::Ptr<model::Tournament>>>();
  for (auto& t : *past)
    if (t) t->isFinished = true;
  // Past is written before upcoming. A tournament that has moved from upcoming to past is then in
  // at least one list at each step, and the watch does not take it for a vanished one between the
  // two writes.
  _pastTournaments->Set(past);
  auto upcoming = answer->upcoming ? answer->upcoming : std::make_shared<std::vector<model::Ptr<model::Tournament>>>();
  for (auto& t : *upcoming) {
    if (!t) continue;
    // Each start is counted from the server time as it reads now, and kept as the instant it is (UTC).
    auto now = Now();
    if (!now) throw std::logic_error("the tournaments need the server time");
    // The answer gives the start as a span from now. Adding it to the server time gives a fixed
    // instant that later checks can compare with the clock: a span of 90 seconds read at 12:00:00
    // is kept as 12:01:30.
    t->startInDateTime = now->ticks + WholeMilliseconds(t->startIn.ticks);
    _timerSystem->ValidateAndAddTournamentTimer(DateTime{t->startInDateTime, now->kind});
    if (!t->rounds) continue;
    for (auto& round : *t->rounds) {
      if (!round) continue;
      // The clock is read again for each round, as the round's span is turned into an instant in
      // the same way as the tournament's.
      now = Now();
      if (!now) throw std::logic_error("the tournaments need the server time");
      round->startInDateTime = now->ticks + WholeMilliseconds(round->startIn.ticks);
      _timerSystem->ValidateAndAddTournamentTimer(DateTime{round->startInDateTime, now->kind});
    }
  }
  // Published only after the starts are stamped, because the watch and the views compare those
  // instants as soon as they read the list. If the server time is missing, the throw above leaves
  // the old upcoming list in place.
  _upcomingTournaments->Set(upcoming);
}

void TournamentSystem::RefreshTournamentsNonBlocking() { refreshing_ = RefreshTournaments(false); }

int32_t TournamentSystem::GetTicketsAmount(const model::Tournament& tournament) const {
  auto balances = _tickets->Value();
  if (!balances) return 0;
  const model::Str wanted = tournament.entryCost ? tournament.entryCost->ticketType : model::Str{};
  // The first balance of the type counts; further ones of the same type are not added up.
  for (auto& b : *balances)
    if (b && b->ticketType == wanted) return b->amount;
  return 0;
}

void TournamentSystem::TournamentSignup(model::Ptr<model::Tournament> tournament) {
  signingUp_ = TournamentSignupAsync(std::move(tournament));
}

// The tournament is held here for the whole sign-up: the refresh it awaits replaces the lists it came from.
Task<void> TournamentSystem::TournamentSignupAsync(model::Ptr<model::Tournament> tournament) {
  if (!tournament) co_return;
  Handle<TournamentSystem> self(this);
  // The balance is checked before anything is sent. Having exactly the cost is enough, and a
  // tournament without an entry cost needs 0 tickets.
  const int32_t have = GetTicketsAmount(*tournament);
  const int32_t cost = tournament->entryCost ? tournament->entryCost->amount : 0;
  if (have < cost) {
    auto need = std::make_shared<model::PriceNeed>();
    need->price = std::make_shared<model::Price>();
    // The shop is asked for the missing part only: a cost of 5 with 2 tickets held asks for 3. The
    // subtraction is done in 64 bits so that it cannot overflow.
    need->price->tickets = static_cast<int32_t>(std::max<int64_t>(0, int64_t{cost} - have));
    need->source = static_cast<int32_t>(OnDemandShopSource::TournamentSignup);
    // The handler keeps the tournament itself alive but only a handle to this system, which it
    // checks before use.
    need->purchaseResponseHandler = std::make_shared<TournamentSignupPurchaseHandler>(tournament, self);
    if (_analyticsSystem)
      _analyticsSystem->Raise<analytics::OnTournamentSignupAttempt>(*tournament, AnalyticsError::NotEnoughTickets);
    _currencyNeeded->Invoke(need);
    co_return;
  }
  if (_analyticsSystem)
    _analyticsSystem->Raise<analytics::OnTournamentSignupAttempt>(*tournament, AnalyticsError::NoError);
  auto request = std::make_shared<backend::TournamentSignupRequest>(tournament->id);
  co_await send(_api, request);
  if (!self) co_return;
  // The lists and then the state are fetched again before success is announced, so listeners of
  // the success event run after both requests have been awaited. The request object is kept until
  // the end because its ended flag is read there.
  co_await RefreshTournaments(true);
  if (!self) co_return;
  co_await send(_api, std::make_shared<backend::StateGetRequest>());
  if (!self) co_return;
  // A sign-up that came too late was shown as such and refetched; it did not go through.
  if (!request->ended) _signupSuccessfulEvent->Invoke();
}

model::Ptr<model::Tournament> TournamentSystem::GetTournamentFromIdentifier(
    const model::TournamentIdentifier& identifier) const {
  auto upcoming = _upcomingTournaments->Value();
  auto past = _pastTournaments->Value();
  if (!upcoming || !past) return nullptr;
  // The loop runs over pointers to the two local values, so neither is copied.
  for (auto* list : {&upcoming, &past})
    for (auto& t : **list)
      if (t && SameId(*t, identifier)) return t;
  return nullptr;
}

// Shared by the watch and by the purchase handler: it closes the details first and then opens the
// alert that explains why.
void TournamentSystem::CloseNonSignedupTournamentDetailsModal() {
  _closeTournamentDetailsEvent->Invoke();
  AlertModalData::SendStandardAlert("Modal/Info/Tournament/SignUpEnded/Title",
                                    "Modal/Info/Tournament/SignUpEnded/Content", _openAlertModalEvent.get(),
                                    _closeAlertModalEvent.get());
}

void TournamentSystem::ClearCurrentDetailsModalTournamentIdentifier() {
  // With the identifier empty, OnValueChanged returns at once, so later refreshes raise no alert
  // for details no longer shown.
  _currentDetailsModalTournamentIdentifier->Set(nullptr);
}

void TournamentSystem::ShowNotEnoughResourcesErrorModal(model::Ptr<model::Tournament> tournament) {
  if (!tournament) return;
  // Taken as 64 bits so that the difference put into the text cannot overflow: a cost of 5 with 2
  // tickets held shows 3.
  const int64_t cost = tournament->entryCost ? tournament->entryCost->amount : 0;
  auto params = std::make_shared<model::LocaParams>();
  (*params)["AMOUNT"] = std::to_string(cost - GetTicketsAmount(*tournament));
  AlertModalData::SendStandardAlert("Modal/Error/NotEnoughResources/Title",
                                    "Modal/Error/NotEnoughResources/ContentTickets", _openAlertModalEvent.get(),
                                    _closeAlertModalEvent.get(), params);
}

void TournamentSystem::ShowTournamentDetails(model::Ptr<model::Tournament> tournament) {
  if (!tournament) return;
  Watch();
  // The identifier is set before the event, so whatever opens on it can already read which
  // tournament to show. Only the id is stored, because a refresh replaces the tournament objects
  // while the id still finds the new one.
  _currentDetailsModalTournamentIdentifier->Set(
      std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{tournament->id}));
  _openTournamentDetailsEvent->Invoke();
}

TOLVA_ASSET(TournamentSystem);

}  // namespace tolva

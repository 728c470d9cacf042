#pragma once
// The season tournaments: fetches the upcoming and past lists, stamps each tournament and round with its start on
// the server's clock and hands those starts to the deadline registry, opens the tournaments screen, signs the own
// team up with tickets (or raises the ticket shortfall), and closes the details modal of a tournament whose sign-up
// has ended while it was open.
#include <memory>
#include <optional>

#include "backend/api.h"
#include "backend/time/timer_system.h"
#include "engine/core/task.h"
#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/unlocks/unlocks.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/navigation_ids.h"
#include "variables/state_rows.h"

namespace tolva {

class TournamentSystem : public backend::TournamentRefresher, public IValueChangedListener {
 public:
  /// Answers the currency-shortfall shop for a sign-up: after a purchase the sign-up runs again, unless its window
  /// closed meanwhile. It holds the tournament itself, which a refresh may have taken out of the lists since.
  class TournamentSignupPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    TournamentSignupPurchaseHandler(model::Ptr<model::Tournament> tournament, Handle<TournamentSystem> system)
        : tournament(std::move(tournament)), tournamentSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    model::Ptr<model::Tournament> tournament;
    Handle<TournamentSystem> tournamentSystem;
  };

  void Describe(Fields& f) override;
  /// Subscribes the watch of the open details modal to both lists and the identifier, once; fetches nothing. The
  /// first refresh and the first details shown start it too, before they write what it watches.
  Task<void> Initialize() override;
  void OnValueChanged() override;

  void OpenTournamentsScreen();
  Task<void> OpenTournamentsScreenAsync();
  Task<void> RefreshTournaments(bool isBlocking) override;
  void RefreshTournamentsNonBlocking();
  void TournamentSignup(model::Ptr<model::Tournament> tournament);
  Task<void> TournamentSignupAsync(model::Ptr<model::Tournament> tournament);
  /// The upcoming tournament of that id, else the past one; none when either list is missing.
  model::Ptr<model::Tournament> GetTournamentFromIdentifier(const model::TournamentIdentifier& identifier) const;
  /// The own team's tickets of the tournament's entry type; 0 without a balance of that type.
  int32_t GetTicketsAmount(const model::Tournament& tournament) const;
  void CloseNonSignedupTournamentDetailsModal();
  void ClearCurrentDetailsModalTournamentIdentifier();
  void ShowNotEnoughResourcesErrorModal(model::Ptr<model::Tournament> tournament);
  /// A row's tap: holds the tournament open by its identifier, which the details modal shows, and opens the modal.
  void ShowTournamentDetails(model::Ptr<model::Tournament> tournament);

  Handle<NavigationScreen> _tournamentsScreen;
  Handle<NavigationScreenEvent> _requestNavigationScreen;
  Handle<backend::TolvaAPI> _api;
  Handle<TournamentListGlobalVariable> _upcomingTournaments;
  Handle<TournamentListGlobalVariable> _pastTournaments;
  Handle<TournamentIdentifierGlobalVariable> _currentDetailsModalTournamentIdentifier;
  Handle<GlobalGameEvent> _closeTournamentDetailsEvent;
  Handle<GlobalGameEvent> _openTournamentDetailsEvent;
  Handle<UnlockSystem> _unlockSystem;
  Handle<backend::TimerSystem> _timerSystem;
  Handle<TournamentTicketsListGlobalVariable> _tickets;
  Handle<GlobalGameEvent> _signupSuccessfulEvent;
  DateTimeReference _now;
  Handle<PriceNeedEvent> _currencyNeeded;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  /// May be unset; then no event is sent.
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  std::optional<DateTime> Now() const { return _now.Value(); }
  void Watch();
  bool watching_ = false;
  Task<void> opening_, refreshing_, signingUp_;
};

}  // namespace tolva

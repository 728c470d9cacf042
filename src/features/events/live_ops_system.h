#pragma once
// The live-operations tournaments: the current list with its local times and deadlines, the sign-up paid in basic
// tickets (a shortfall goes to the on-demand shop, whose purchase retries it), the details modal, and the two
// components that pick what the screen lists.
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "backend/api.h"
#include "backend/time/timer_system.h"
#include "engine/core/task.h"
#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "variables/events.h"
#include "variables/widget_lists.h"

namespace tolva {

class LiveOpsTournamentSystem : public backend::LiveOpsTournamentRefresher {
 public:
  /// The on-demand shop's answer to a sign-up that lacked tickets: a purchase retries the sign-up.
  class LiveOpsTournamentSignupPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    LiveOpsTournamentSignupPurchaseHandler(model::Ptr<model::LiveOpsTournament> tournament,
                                           Handle<LiveOpsTournamentSystem> system)
        : tournament(std::move(tournament)), tournamentSystem(system) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason reason) override;
    model::Ptr<model::LiveOpsTournament> tournament;
    Handle<LiveOpsTournamentSystem> tournamentSystem;
  };

  void Describe(Fields& f) override;
  /// Fetches the list, sets its local times and registers them as deadlines; a failure keeps the list.
  Task<void> RefreshLiveOpsTournaments() override;
  void RefreshTournamentsNoTask();
  /// Signs the own team up, once at a time for each event: a tap while the same event's sign-up runs (its row
  /// still reads OPEN during the refresh) is ignored, so it is never paid twice.
  void LiveOpsTournamentSignup(const model::Ptr<model::LiveOpsTournament>& tournament);
  Task<void> SignupAsync(model::Ptr<model::LiveOpsTournament> tournament);
  void OpenLiveOpsTournamentDetailsView(std::optional<int64_t> eventId);
  /// The basic tickets the team holds; 0 without a balance list.
  int32_t BasicTickets() const;
  bool SignupRunning(int64_t eventId) const { return signingUp_.contains(eventId); }

  Handle<backend::TolvaAPI> _api;
  Handle<LiveOpsTournamentListGlobalVariable> _currentTournaments;
  Handle<backend::TimerSystem> _timerSystem;
  Handle<TournamentTicketsListGlobalVariable> _tickets;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<PriceNeedEvent> _currencyNeededEvent;
  Handle<GlobalGameEvent> _closeOnDemandShopEvent;
  Handle<GlobalGameEvent> _signupSuccessfulEvent;
  Handle<LongEvent> _openDetailsModalEvent;
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  void Keep(Task<void> task);
  std::vector<Task<void>> running_;
  std::set<int64_t> signingUp_;
};

/// The first tournament of the list with the id; none without a list, an id or a match.
class LiveOpsTournamentFromLiveOpsTournaments : public SceneLiveOpsTournamentViewBase {
 public:
  void Describe(Fields& f) override;
  model::Ptr<model::LiveOpsTournament> Compute() override;
  LiveOpsTournamentListReference _liveOpsTournaments;
  LongReference _liveOpsTournamentId;
};

/// The active tournaments of the list (OPEN, SIGNED_UP, ACTIVE, SIGNUP_NOT_ALLOWED), or with `_onlyInactive` the
/// inactive ones (DROPPED_OUT, ENDED), in list order, a row each as children, while the unlock id allows.
class WidgetsFromLiveOpsTournamentList
    : public UnlockableWidgetsFrom<model::Ptr<model::LiveOpsTournament>, LiveOpsTournamentSceneVariable> {
 public:
  void Describe(Fields& f) override;
  static bool IsInactive(model::LiveOpsTournamentStatus status);

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(LiveOpsTournamentSceneVariable& row, const model::Ptr<model::LiveOpsTournament>& t, int) override {
    row.Set(t);
  }
  LiveOpsTournamentListReference _list;
  bool _onlyInactive = false;
};

}  // namespace tolva

namespace tolva {

/// A list row's or the details modal's actions on its tournament: open its details, sign up, open its rewards page.
class LiveOpsTournamentActionsWI : public Component {
 public:
  void Describe(Fields& f) override;
  void OpenDetails();
  void Signup();
  /// The rewards page, through the one opener, which opens http and https addresses alone.
  void OpenRewardsLink();
  LiveOpsTournamentReference _liveOpsTournament;
  Handle<LiveOpsTournamentSystem> _system;
  Handle<StringEvent> _openWebpageEvent;
};

}  // namespace tolva

// The tournament system as content wires it: a refresh stamps starts on the server's clock and hands the future
// ones to the deadline registry; a sign-up is paid with tickets or raises the shortfall for the missing ones; a
// sign-up refused as too late is refetched and raises no success; and the open details modal closes itself with
// an explanation once the tournament's sign-up has ended.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "engine/scene/runtime.h"
#include "features/tournaments/tournament_requests.h"
#include "features/tournaments/tournament_system.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

const DateTime kNow = DateTime::Make(2026, 3, 2, 12, 0, 0, 0, DateKind::Utc);

struct Count : IGameEventListener {
  int raised = 0;
  void Invoke() override { ++raised; }
};

/// Every value an event carried, in order.
template <class T>
struct Heard {
  std::vector<Ptr<T>> got;
  InternalGameEventListenerOf<Ptr<T>> listener;
  Heard() {
    listener.handler = [this](const Ptr<T>& v) { got.push_back(v); };
  }
};

Ptr<model::Round> Round(int64_t number, Ticks startIn) {
  auto r = std::make_shared<model::Round>();
  r->number = number;
  r->startIn.ticks = startIn;
  return r;
}

Ptr<model::Tournament> Tournament(const char* id, Ticks startIn, int32_t cost = 3) {
  auto t = std::make_shared<model::Tournament>();
  t->id = std::string(id);
  t->startIn.ticks = startIn;
  t->entryCost = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"BASIC_TICKET", cost});
  t->rounds = std::make_shared<std::vector<Ptr<model::Round>>>();
  return t;
}

class TournamentSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<TournamentSystem>("TournamentSystem");
    timers = &game->Get<backend::TimerSystem>("TimerSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      if (auto* get = dynamic_cast<backend::TournamentGetRequest*>(r.get())) {
        get->response = std::make_shared<backend::TournamentsAnswer>();
        get->response->upcoming = std::make_shared<std::vector<Ptr<model::Tournament>>>(upcoming);
        get->response->past = std::make_shared<std::vector<Ptr<model::Tournament>>>(past);
      }
      if (auto* signup = dynamic_cast<backend::TournamentSignupRequest*>(r.get())) {
        signedUpId = signup->body.value.value_or("");
        if (onSignup) onSignup();
        // What the API client does: the request reads its answer, a 410 is shown and then counts as done.
        backend::ApiResponse answer;
        answer.responseCode = signupStatus;
        try {
          signup->ProcessResponse(answer);
        } catch (const backend::TournamentNotFoundException&) {
        }
      }
      co_return;
    };
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(kNow);
    sys->_signupSuccessfulEvent->Subscribe(&succeeded);
    sys->_closeTournamentDetailsEvent->Subscribe(&closed);
    sys->_currencyNeeded->Subscribe(&needs.listener);
    sys->_openAlertModalEvent->Subscribe(&alerts.listener);
  }
  void TearDown() override {
    sys->_signupSuccessfulEvent->Unsubscribe(&succeeded);
    sys->_closeTournamentDetailsEvent->Unsubscribe(&closed);
    sys->_currencyNeeded->Unsubscribe(&needs.listener);
    sys->_openAlertModalEvent->Unsubscribe(&alerts.listener);
    game.reset();
    rt.reset();
  }
  void Tickets(int32_t amount) {
    auto t = std::make_shared<model::TournamentTickets>(model::TournamentTickets{"BASIC_TICKET", amount});
    game->Get<TournamentTicketsListGlobalVariable>("TournamentTickets")
        .Set(std::make_shared<std::vector<Ptr<model::TournamentTickets>>>(1, t));
  }
  void Refresh() {
    Task<void> t = sys->RefreshTournaments(false);
    EXPECT_TRUE(t.IsDone());
  }
  Ptr<model::Tournament> Shown(const char* list, size_t i) {
    return (*game->Get<TournamentListGlobalVariable>(list).Value())[i];
  }
  std::string AlertTitle(size_t i) { return alerts.got.at(i)->title->text.value_or(""); }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TournamentSystem* sys = nullptr;
  backend::TimerSystem* timers = nullptr;
  std::vector<Ptr<model::Tournament>> upcoming, past;
  std::vector<std::string> sent;
  std::string signedUpId;
  int64_t signupStatus = 200;
  std::function<void()> onSignup;
  Count succeeded, closed;
  Heard<model::PriceNeed> needs;
  Heard<AlertModalData> alerts;
};

// A tournament 90 minutes away at 12:00 starts at 13:30 and registers that deadline; a round starting now registers
// none; rounds 0.3 s apart share one deadline, 0.5 s apart too (the distance rounds to no second), 0.8 s apart not.
// Past tournaments read as finished whatever the backend sent.
TEST_F(TournamentSystemTest, ARefreshStampsStartsOnTheServerClockAndRegistersTheFutureOnes) {
  auto t = Tournament("t1", 90 * kTicksPerMinute);
  for (Ticks at : {Ticks{0}, 10 * kTicksPerSecond, 10 * kTicksPerSecond + 3'000'000, 20 * kTicksPerSecond,
                   20 * kTicksPerSecond + 5'000'000, 30 * kTicksPerSecond, 30 * kTicksPerSecond + 8'000'000})
    t->rounds->push_back(Round(static_cast<int64_t>(t->rounds->size()), at));
  upcoming = {t};
  past = {Tournament("old", -kTicksPerDay)};
  timers->tournamentTimerDates.clear();
  Refresh();
  EXPECT_EQ(Shown("UpcomingTournaments", 0)->startInDateTime, DateTime::Make(2026, 3, 2, 13, 30).ticks);
  EXPECT_TRUE(Shown("PastTournaments", 0)->isFinished);
  std::vector<Ticks> deadlines;
  for (DateTime d : timers->tournamentTimerDates) deadlines.push_back(d.ticks - kNow.ticks);
  EXPECT_EQ(deadlines, (std::vector<Ticks>{90 * kTicksPerMinute, 10 * kTicksPerSecond, 20 * kTicksPerSecond,
                                           30 * kTicksPerSecond, 30 * kTicksPerSecond + 8'000'000}));
}

// With 2 tickets a sign-up costing 3 raises a need for exactly 1 ticket and no currency, and sends nothing; with 5
// it signs up, refetches the lists and the state, and raises its success, though the refetch replaced the list
// the tournament came from while it waited.
TEST_F(TournamentSystemTest, ASignUpIsPaidWithTicketsOrRaisesTheShortfallOfTheMissingOnes) {
  upcoming = {Tournament("t1", 90 * kTicksPerMinute)};
  Refresh();
  sent.clear();
  Tickets(2);
  sys->TournamentSignup(Shown("UpcomingTournaments", 0));
  ASSERT_EQ(needs.got.size(), 1u);
  EXPECT_EQ(needs.got[0]->price->tickets, 1);
  EXPECT_EQ(needs.got[0]->price->hc, 0);
  EXPECT_EQ(needs.got[0]->price->vc, 0);
  EXPECT_TRUE(sent.empty());
  Tickets(5);
  upcoming = {Tournament("t1", 90 * kTicksPerMinute)};
  onSignup = [this] { game->Get<TournamentListGlobalVariable>("UpcomingTournaments").Set(nullptr); };
  sys->TournamentSignup(Shown("UpcomingTournaments", 0));
  EXPECT_EQ(signedUpId, "t1");
  EXPECT_EQ(sent, (std::vector<std::string>{"TournamentSignupRequest", "TournamentGetRequest", "StateGetRequest"}));
  EXPECT_EQ(succeeded.raised, 1);
}

// A sign-up the backend refuses as too late (410) shows the API client's alert, is refetched as a sign-up is, and
// raises no success.
TEST_F(TournamentSystemTest, ASignUpRefusedAsTooLateIsRefetchedAndRaisesNoSuccess) {
  upcoming = {Tournament("t1", 90 * kTicksPerMinute)};
  Refresh();
  sent.clear();
  Tickets(5);
  signupStatus = 410;
  sys->TournamentSignup(Shown("UpcomingTournaments", 0));
  EXPECT_EQ(sent, (std::vector<std::string>{"TournamentSignupRequest", "TournamentGetRequest", "StateGetRequest"}));
  EXPECT_EQ(succeeded.raised, 0);
}

// With the details modal open on a tournament not signed up, a refresh once it has started closes the modal with
// the sign-up-ended alert, and does so again at each list change until the identifier is cleared; a signed-up
// tournament stays open; one that left both lists closes too; clearing the identifier opens no alert.
TEST_F(TournamentSystemTest, TheOpenDetailsModalClosesOnceItsSignUpHasEnded) {
  upcoming = {Tournament("t1", 90 * kTicksPerMinute), Tournament("t2", 90 * kTicksPerMinute)};
  upcoming[1]->signedUp = true;
  Refresh();
  auto& identifier = game->Get<TournamentIdentifierGlobalVariable>("CurrentDetailsModalTournamentIdentifier");
  identifier.Set(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"t1"}));
  EXPECT_EQ(closed.raised, 0);
  upcoming = {Tournament("t1", -kTicksPerSecond), Tournament("t2", -kTicksPerSecond)};
  upcoming[1]->signedUp = true;
  Refresh();
  EXPECT_GE(closed.raised, 1);
  ASSERT_FALSE(alerts.got.empty());
  EXPECT_EQ(AlertTitle(0), "Modal/Info/Tournament/SignUpEnded/Title");
  const int closes = closed.raised;
  Refresh();
  EXPECT_GT(closed.raised, closes) << "the alert repeats until the identifier is cleared";
  sys->ClearCurrentDetailsModalTournamentIdentifier();
  const size_t shown = alerts.got.size();
  const int afterClear = closed.raised;
  Refresh();
  EXPECT_EQ(alerts.got.size(), shown);
  EXPECT_EQ(closed.raised, afterClear);
  identifier.Set(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"t2"}));
  Refresh();
  EXPECT_EQ(closed.raised, afterClear) << "signed up: it stays open";
  identifier.Set(std::make_shared<model::TournamentIdentifier>(model::TournamentIdentifier{"gone"}));
  EXPECT_EQ(closed.raised, afterClear + 1);
}

// A purchase that answers a shortfall retries the sign-up; one that comes after the window closed closes the
// details modal with the alert instead, and sends nothing. A failed purchase only closes the shop.
TEST_F(TournamentSystemTest, APurchaseRetriesTheSignUpUnlessItsWindowHasClosed) {
  upcoming = {Tournament("t1", 90 * kTicksPerMinute)};
  Refresh();
  sent.clear();
  Tickets(0);
  auto tournament = Shown("UpcomingTournaments", 0);
  sys->TournamentSignup(tournament);
  ASSERT_EQ(needs.got.size(), 1u);
  auto handler = needs.got[0]->purchaseResponseHandler;
  handler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::Error);
  EXPECT_TRUE(sent.empty());
  Tickets(3);
  handler->OnPurchaseSuccess();
  EXPECT_EQ(signedUpId, "t1");
  sent.clear();
  game->Get<DateTimeGlobalVariable>("ServerTime").Set(kNow + TimeSpan::FromHours(2));
  const int closes = closed.raised;
  handler->OnPurchaseSuccess();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(closed.raised, closes + 1);
}

}  // namespace

// The live-operations tournaments' system as content wires it: the list's local times and deadlines, a sign-up
// paid in basic tickets and sent once however often it is tapped, a shortfall handed to the on-demand shop, and
// the components that pick what the screen lists.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/events/live_ops_system.h"
#include "features/tournaments/tournament_requests.h"
#include "model/record.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::LiveOpsTournamentStatus;
using model::Ptr;

namespace {

// The fixture sets this as the server time, so deadlines in the tests are written as offsets from
// it and stay ahead or past whatever the machine's clock says.
constexpr int64_t kNowMs = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
constexpr int64_t kHourMs = 3'600'000;

// Builds a list row with a price that is always present and holds tickets only. The times are left
// as the model sets them, so a test that needs deadlines fills them in itself.
Ptr<model::LiveOpsTournament> Tournament(int64_t id, LiveOpsTournamentStatus state, int32_t tickets = 0) {
  auto t = std::make_shared<model::LiveOpsTournament>();
  t->eventId = id;
  t->state = state;
  t->signupCost = std::make_shared<model::Price>();
  t->signupCost->tickets = tickets;
  return t;
}

Ptr<model::TournamentTickets> Balance(const char* type, int32_t amount) {
  auto b = std::make_shared<model::TournamentTickets>();
  b->ticketType = std::string(type);
  b->amount = amount;
  return b;
}

// Runs the system from the game's assets with its way out replaced: each request it sends lands in
// `Record`, which notes it and fills in the answer, and three listeners note the events it raises.
// A test sets balances and `answer` first, calls the system, then reads the counters and captured
// values.
class LiveOpsSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<LiveOpsTournamentSystem>("LiveOpsTournamentSystem");
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(DateTime{model::TimestampToLocal(kNowMs), DateKind::Local});
    // Must be in place before a test calls the system, since the tests learn of requests only
    // through `Record`.
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeededEvent->Subscribe(&needs);
    succeeded.handler = [this] { ++successes; };
    sys->_signupSuccessfulEvent->Subscribe(&succeeded);
    // An event raised without an id is noted as -1, so it would still show up in `openedIds`
    // instead of passing unseen.
    opened.handler = [this](const std::optional<int64_t>& id) { openedIds.push_back(id.value_or(-1)); };
    sys->_openDetailsModalEvent->Subscribe(&opened);
  }
  void TearDown() override {
    // The events hold the addresses of listeners that are members of this fixture, and `sys`
    // points into `game`, so the listeners come off before the assets are released.
    sys->_currencyNeededEvent->Unsubscribe(&needs);
    sys->_signupSuccessfulEvent->Unsubscribe(&succeeded);
    sys->_openDetailsModalEvent->Unsubscribe(&opened);
    // Released in the reverse order of SetUp: the assets were made while the runtime existed and
    // go before it.
    game.reset();
    rt.reset();
  }
  // Takes the shared pointer by value so that the coroutine's own frame keeps the request alive
  // while it is suspended; the raw pointers from the casts rely on that.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* s = dynamic_cast<backend::LiveOpsTournamentSignupRequest*>(r.get())) {
      // Noted before the wait, so a test can count a sign-up that is still being held.
      signups.push_back(s->body.value);
      if (holdSignup) co_await held.task();
    }
    if (auto* g = dynamic_cast<backend::LiveOpsTournamentGetRequest*>(r.get())) {
      ++gets;
      g->response = std::make_shared<backend::LiveOpsTournamentsAnswer>();
      // The response gets the fixture's own list, so whatever a test puts into `answer` before a
      // refresh is what the system receives.
      g->response->tournaments = answer;
    }
  }
  void Tickets(std::vector<Ptr<model::TournamentTickets>> balances) {
    game->Get<TournamentTicketsListGlobalVariable>("TournamentTickets")
        .Set(std::make_shared<std::vector<Ptr<model::TournamentTickets>>>(std::move(balances)));
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  LiveOpsTournamentSystem* sys = nullptr;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  InternalGameEventListener succeeded;
  InternalGameEventListenerOf<std::optional<int64_t>> opened;
  Ptr<model::PriceNeed> need;
  int successes = 0, gets = 0;
  std::vector<int64_t> signups, openedIds;
  bool holdSignup = false;
  // Completed once by the test that holds a sign-up; later sign-ups must clear `holdSignup` so
  // that they do not wait on it again.
  Completion<void> held;
  // Starts as an empty list, not null, so the refresh after a sign-up has a valid answer even in
  // tests that never fill it.
  model::RefArray<model::LiveOpsTournament> answer = std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>();
};

TEST_F(LiveOpsSystemTest, ARefreshSetsTheLocalTimesAndRegistersOnlyTheDeadlinesAhead) {
  auto t = Tournament(1000001, LiveOpsTournamentStatus::OPEN);
  t->startTime = kNowMs + kHourMs;
  t->endTime = kNowMs + 4 * kHourMs;
  t->nextMatchIn = 0;  // none announced
  answer->push_back(t);
  auto& timers = game->Get<backend::TimerSystem>("TimerSystem");
  // The timer system comes with the game's assets and may already hold dates, so the test compares
  // growth and not a total.
  const size_t before = timers.liveOpsTournamentTimerDates.size();
  sys->RefreshTournamentsNoTask();
  // The start, one hour ahead, and the end, four hours ahead, make two; a next match of 0 must not
  // add a third.
  EXPECT_EQ(timers.liveOpsTournamentTimerDates.size(), before + 2);
  auto list = game->Get<LiveOpsTournamentListGlobalVariable>("LiveOpsTournaments").Value();
  ASSERT_TRUE(list && list->size() == 1);
  EXPECT_EQ(list->front()->startInDateTime, model::TimestampToLocal(t->startTime));
  EXPECT_EQ(list->front()->endInDateTime, model::TimestampToLocal(t->endTime));
}

TEST_F(LiveOpsSystemTest, ASignUpIsSentOnceWhileItRunsAndRaisesItsSuccessAfterTheRefresh) {
  auto t = Tournament(1000002, LiveOpsTournamentStatus::OPEN, 1);
  // Three tickets cover all three taps at one ticket each, so a tap that sends nothing was stopped
  // by the sign-up under way and not by a shortfall.
  Tickets({Balance("BASIC_TICKET", 3)});
  holdSignup = true;
  sys->LiveOpsTournamentSignup(t);
  // The row still reads OPEN while the sign-up waits: further taps send nothing.
  sys->LiveOpsTournamentSignup(t);
  // A different object with the same event id, as a refetched list would bring: the guard has to
  // go by id, not by pointer.
  sys->LiveOpsTournamentSignup(Tournament(1000002, LiveOpsTournamentStatus::OPEN, 1));
  EXPECT_EQ(signups, std::vector<int64_t>{1000002});
  EXPECT_EQ(successes, 0);
  // Resumes the held request, and the refresh and success event follow within this call; the
  // checks below run no frame.
  held.SetResult();
  EXPECT_EQ(gets, 1) << "the list is fetched again after the sign-up";
  EXPECT_EQ(successes, 1);
  // Once it is through, another sign-up (the backend's answer decides) is sent again.
  holdSignup = false;
  // `t` still reads OPEN and its id was sent before, so this fails if the mark of a running
  // sign-up is not cleared at the end.
  sys->LiveOpsTournamentSignup(t);
  EXPECT_EQ(signups.size(), 2u);
}

TEST_F(LiveOpsSystemTest, OnlyBasicTicketsPayAndAShortfallAsksTheShopForTheMissingOnes) {
  // The nine golden tickets would cover either price below, so counting them by mistake would show
  // up as a second request.
  Tickets({Balance("BASIC_TICKET", 4), Balance("GOLDEN_TICKET", 9)});
  // The exact balance is enough: 4 tickets pay a price of 4. `Record` takes nothing off the
  // balance, so 4 remain for the next case.
  sys->LiveOpsTournamentSignup(Tournament(1, LiveOpsTournamentStatus::OPEN, 4));
  EXPECT_EQ(signups.size(), 1u);
  EXPECT_FALSE(need);

  auto dear = Tournament(2, LiveOpsTournamentStatus::OPEN, 5);
  sys->LiveOpsTournamentSignup(dear);
  EXPECT_EQ(signups.size(), 1u) << "no request without the tickets";
  ASSERT_TRUE(need && need->price && need->purchaseResponseHandler);
  // Only the gap is asked for: a price of 5 less 4 basic tickets is 1. The other currencies stay
  // at zero.
  EXPECT_EQ(need->price->tickets, 1);
  EXPECT_EQ(need->price->vc, 0);
  EXPECT_EQ(need->price->hc, 0);

  // A failed purchase only closes the shop; a purchase retries the sign-up, which now can pay.
  need->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::NoOptions);
  EXPECT_EQ(signups.size(), 1u);
  // The balance is raised before success is reported because the retry checks the tickets again;
  // with 4 it would end in another shortfall.
  Tickets({Balance("BASIC_TICKET", 5)});
  need->purchaseResponseHandler->OnPurchaseSuccess();
  EXPECT_EQ(signups, (std::vector<int64_t>{1, 2}));
}

TEST_F(LiveOpsSystemTest, TheDetailsOpenOnlyForAnId) {
  sys->OpenLiveOpsTournamentDetailsView(std::nullopt);
  EXPECT_TRUE(openedIds.empty());
  sys->OpenLiveOpsTournamentDetailsView(1000003);
  EXPECT_EQ(openedIds, std::vector<int64_t>{1000003});
}

TEST_F(LiveOpsSystemTest, TheListsSplitByStatusAndTheSelectionFollowsTheList) {
  struct Case {
    LiveOpsTournamentStatus status;
    // True for the statuses the screen lists as over. A blocked sign-up is not one of them: that
    // tournament is still to be played.
    bool inactive;
  };
  for (auto [status, inactive] : {Case{LiveOpsTournamentStatus::OPEN, false},
                                  {LiveOpsTournamentStatus::SIGNED_UP, false},
                                  {LiveOpsTournamentStatus::ACTIVE, false},
                                  {LiveOpsTournamentStatus::SIGNUP_NOT_ALLOWED, false},
                                  {LiveOpsTournamentStatus::DROPPED_OUT, true},
                                  {LiveOpsTournamentStatus::ENDED, true}})
    EXPECT_EQ(WidgetsFromLiveOpsTournamentList::IsInactive(status), inactive) << static_cast<int>(status);

  auto& list = game->Get<LiveOpsTournamentListGlobalVariable>("LiveOpsTournaments");
  auto& id = game->Get<LongGlobalVariable>("SelectedLiveOpsTournamentId");
  auto& pick = rt->AddScene("S").Root().AddChild("Pick").Add<LiveOpsTournamentFromLiveOpsTournaments>();
  pick._liveOpsTournaments.UseGlobal(&list);
  pick._liveOpsTournamentId.UseGlobal(&id);
  // The id is chosen before any list contains it, so the first check covers a selection that is
  // missing from the list.
  id.Set(7);
  list.Set(std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>(
      std::vector<Ptr<model::LiveOpsTournament>>{Tournament(6, LiveOpsTournamentStatus::OPEN)}));
  EXPECT_FALSE(pick.Value());
  // A refresh that brings it: found without the id changing.
  list.Set(std::make_shared<std::vector<Ptr<model::LiveOpsTournament>>>(std::vector<Ptr<model::LiveOpsTournament>>{
      Tournament(6, LiveOpsTournamentStatus::OPEN), Tournament(7, LiveOpsTournamentStatus::ACTIVE)}));
  ASSERT_TRUE(pick.Value());
  EXPECT_EQ(pick.Value()->eventId, 7);
}

}  // namespace

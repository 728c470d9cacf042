// The scrim system: the challenge and its checks, the start with its low-condition question and its wait for
// the created match, the paid reroll and its shortfall, and the video reroll.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "engine/scene/runtime.h"
#include "features/scrims/scrim_requests.h"
#include "features/scrims/scrim_state.h"
#include "features/scrims/scrim_system.h"
#include "features/shop/on_demand_shop.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

// Midnight at the start of a UTC day, so a match's offset reads directly as a clock time: 600
// seconds on is 00:10.
constexpr int64_t kNowMs = 1'767'225'600'000;

// Builds a team with one fielded player per condition, taking the roles in turn, plus a reserve
// that has no current role. The reserve's condition of 0 is a trap: a check that wrongly took in
// the whole squad would find 0 and refuse every scrim. An empty list gives a team with nobody but
// the reserve.
Ptr<model::Team> MakeTeam(int32_t id, std::vector<int32_t> fieldedCondition, int32_t hc = 0, int32_t vc = 0) {
  auto t = std::make_shared<model::Team>();
  t->teamId = id;
  t->hc = hc;
  t->vc = vc;
  t->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  static const char* roles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
  for (size_t i = 0; i < fieldedCondition.size(); ++i) {
    auto p = std::make_shared<model::Player>();
    p->playerId = static_cast<int32_t>(i + 1);
    p->currentRole = std::string(roles[i % 5]);
    p->condition = fieldedCondition[i];
    t->players->push_back(p);
  }
  auto reserve = std::make_shared<model::Player>();
  reserve->condition = 0;  // a reserve never counts
  t->players->push_back(reserve);
  return t;
}

// The cost is the condition that each fielded player of the own team must have for this opponent.
// The opponent's own team is built without fielded players, so a check that looked at the wrong
// side would fail.
Ptr<model::Opponent> MakeOpponent(int32_t teamId, const char* difficulty, int32_t cost) {
  auto o = std::make_shared<model::Opponent>();
  o->difficulty = std::string(difficulty);
  o->scrimTeam = MakeTeam(teamId, {});
  o->conditionCost = cost;
  return o;
}

// The start is given in seconds from the test's now, and a negative number means that the match
// has already begun: -60 puts the start a minute back. The id is the same for each match built
// here, so two of them with the same offset differ in their type alone.
Ptr<model::MatchMetadata> MatchIn(int64_t seconds, const model::MatchType& type) {
  auto m = std::make_shared<model::MatchMetadata>();
  m->matchId = 7;
  m->startTime = kNowMs + seconds * 1000;
  m->SetMatchType(&type);
  return m;
}

}  // namespace

/// The scrim system and its variables as content wires them; the test fakes the sender, and the two video events
/// that no content gives yet.
class ScrimSystemTest : public ::testing::Test {
 protected:
  // Takes the system and its variables from the game's real assets, so the tests also cover how
  // content wires them. The listeners are subscribed before a test acts, because alerts and
  // questions are raised during the calls themselves.
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<ScrimSystem>("ScrimSystem");
    sys->watchVideo = Make<VideoRequestEvent>("WatchVideo");
    sys->_videoWatchEvent = Make<VideoWatchEvent>("VideoResult");
    now = &game->Get<DateTimeGlobalVariable>("ServerTime");
    // The clock variable counts ticks, so the milliseconds are scaled and added to the ticks of
    // the Unix epoch.
    now->Set(DateTime{kUnixEpochTicks + kNowMs * kTicksPerMillisecond, DateKind::Utc});
    buffer = &game->Get<FloatGlobalVariable>("ScrimStartBufferTime");
    match = &game->Get<MatchMetadataGlobalVariable>("CurrentMatch");
    // Each request of the system ends in Record instead of going out, and a test reads what was
    // asked from sent.
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };

    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    ctaAlerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { question = a; };
    sys->_openCTAModalEvent->Subscribe(&ctaAlerts);
    selected.handler = [this](const Ptr<model::Team>& t) { selectedTeam = t; };
    sys->_selectScrimOpponentEvent->Subscribe(&selected);
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeeded->Subscribe(&needs);

    // Tests pick these by their index through Offer. The costs rise from 5 to 15, all far below
    // the average of 75 under which a start asks first, so the hard check and the question can be
    // tested apart.
    sys->_opponent->Set(std::make_shared<std::vector<Ptr<model::Opponent>>>(std::vector<Ptr<model::Opponent>>{
        MakeOpponent(101, "EASY", 5), MakeOpponent(102, "MEDIUM", 10), MakeOpponent(103, "HARD", 15)}));
    // A condition of 90 passes every cost above and raises no question, so a test that is not
    // about condition need not set a team.
    sys->_ownTeam->Set(MakeTeam(1, {90, 90, 90, 90, 90}));
  }
  // The listeners are members of the fixture and the events know them by address, so they are
  // taken off while the events still exist. Only then do the assets go, and the runtime they were
  // built after goes last.
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_openCTAModalEvent->Unsubscribe(&ctaAlerts);
    sys->_selectScrimOpponentEvent->Unsubscribe(&selected);
    sys->_currencyNeeded->Unsubscribe(&needs);
    game.reset();
    rt.reset();
  }
  template <class V>
  Handle<V> Make(const char* name) {
    return Handle<V>(&rt->assets().Create<V>(name));
  }
  // Stands in for the sender. It never suspends, which lets tests look at sent straight after a
  // start or a reroll without running a frame. The request is taken by value, so the coroutine
  // owns a share of it for as long as it runs.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* c = dynamic_cast<backend::MatchScrimCreateRequest*>(r.get())) {
      // Team and slot are joined into one text, so a single comparison checks both, as in "create
      // 102 -1". The entry is made before the refusal below, so a refused request is counted as
      // sent too.
      sent.push_back("create " + std::to_string(c->body.teamId) + " " + std::to_string(c->body.slotIndex));
      if (refuseWith409) throw backend::MatchInProgressException();
    }
    if (auto* re = dynamic_cast<MatchScrimRerollRequest*>(r.get())) {
      sent.push_back(re->body.free ? "reroll free" : "reroll paid");
      sentTransaction = re->body.transactionId;
      // Without a prepared answer the response stays as the request made it, which is how a test
      // plays a server that tells no new count.
      if (rerollAnswer) re->response = rerollAnswer;
    }
    co_return;
  }
  // Gives an empty text when no alert came or it has no title, so "" can stand for "not refused"
  // in the tables. The titles compared are loca keys, not translated text.
  std::string AlertTitle() const { return alert && alert->title ? alert->title->text.value_or("") : ""; }
  Ptr<model::Opponent> Offer(size_t i) const { return (*sys->_opponent->Value())[i]; }
  // The waits inside a start only move on when frames run, so a test must step them before it
  // looks at Starting().
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  /// Presses the button of the open question whose caption is the key.
  void Answer(const std::string& key) {
    // A fatal check ends only this helper, not the test that called it. The loop below returns at
    // the first matching caption, so the failure after it is reached only when no button has the
    // key.
    ASSERT_TRUE(question);
    for (auto& b : question->buttons)
      if (b.buttonText && b.buttonText->text == key) return b.modalResponse->OnButtonPressed();
    FAIL() << "no button " << key;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  ScrimSystem* sys = nullptr;
  DateTimeGlobalVariable* now = nullptr;
  FloatGlobalVariable* buffer = nullptr;
  MatchMetadataGlobalVariable* match = nullptr;
  std::vector<std::string> sent;
  std::string sentTransaction;
  // Stays on for the rest of the test once set, and touches only the creation of a scrim.
  bool refuseWith409 = false;
  std::optional<MatchScrimRerollRequest::Response> rerollAnswer;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts, ctaAlerts;
  InternalGameEventListenerOf<Ptr<model::Team>> selected;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  // These hold the records themselves, as an open modal would. A start can notice that its
  // question has gone, so resetting question plays a modal that closes without an answer.
  std::shared_ptr<AlertModalData> alert, question;
  Ptr<model::Team> selectedTeam;
  Ptr<model::PriceNeed> need;
};

// Runs one challenge per row through SetCurrentOpponent, which either raises an alert or hands the
// opponent's team to the selection event, never both.
TEST_F(ScrimSystemTest, AChallengeNeedsAWholeBufferBeforeTheNextMatchAndTheConditionOfEveryFieldedPlayer) {
  struct Case {
    std::optional<int64_t> matchInSeconds;
    std::vector<int32_t> condition;
    size_t offer;
    const char* alertTitle;  // "" when the challenge goes through
  };
  // The buffer is 900 seconds, so 901 and 900 stand on either side of its edge. For condition the
  // weakest fielded player decides, not the average: 90, 90, 14, 90, 90 averages 74.8 but is
  // refused at a cost of 15.
  const Case cases[] = {
      {std::nullopt, {90, 90, 90, 90, 90}, 0, ""},
      {901, {90, 90, 90, 90, 90}, 0, ""},
      {900, {90, 90, 90, 90, 90}, 0, "Modal/Error/ScrimAlreadyRunning/Title"},  // exactly the buffer: refused
      {-60, {90, 90, 90, 90, 90}, 0, "Modal/Error/ScrimAlreadyRunning/Title"},  // already running
      {std::nullopt, {90, 90, 15, 90, 90}, 2, ""},                              // equal to the cost passes
      {std::nullopt, {90, 90, 14, 90, 90}, 2, "Modal/Error/NotEnoughConditionForScrim/Title"},
      {std::nullopt, {}, 0, "Modal/Error/NotEnoughConditionForScrim/Title"},  // nobody fielded: condition 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.matchInSeconds.value_or(0)) + " offer " + std::to_string(c.offer));
    // The fixture lives through the whole loop, so an alert or a team left from one row would be
    // taken for the result of the next.
    alert.reset();
    selectedTeam.reset();
    match->Set(c.matchInSeconds ? MatchIn(*c.matchInSeconds, model::MatchType::SEASON_GROUP) : nullptr);
    sys->_ownTeam->Set(MakeTeam(1, c.condition));
    sys->SetCurrentOpponent(Offer(c.offer));
    EXPECT_EQ(AlertTitle(), c.alertTitle);
    // Compares the pointers, so the event must carry the very team of the offer and not one that
    // looks like it.
    EXPECT_EQ(selectedTeam, std::string(c.alertTitle).empty() ? Offer(c.offer)->scrimTeam : nullptr);
  }
}

TEST_F(ScrimSystemTest, ARefusalSaysWhenScrimsOpenAgainAMatchsLengthAfterTheMatchBegins) {
  // The match begins at 00:10 and takes the buffer's quarter of an hour: scrims open again at 00:25.
  Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/framework.csv").string());
  // With -300 the match began at 23:55 on the day before, and a quarter of an hour later is 00:10,
  // which already reads as today.
  for (int64_t startsIn : {600, -300}) {
    alert.reset();
    match->Set(MatchIn(startsIn, model::MatchType::SEASON_GROUP));
    // The check itself raises the alert when it says no, so callers only have to stop.
    EXPECT_FALSE(sys->CheckNextMatch());
    ASSERT_TRUE(alert && alert->contentParams);
    const std::string open = alert->contentParams->at("OPEN");
    EXPECT_EQ(open, startsIn > 0 ? "today at 00:25" : "today at 00:10");
  }
}

TEST_F(ScrimSystemTest, TheRefusalsWindowIsTheServersMatchLengthAndTheFirstLeagueMatchLeavesRoomForAScrim) {
  std::ifstream in(tolva::build_paths::SourceDir() / "content/server/config.json");
  std::stringstream text;
  text << in.rdbuf();
  // Inside this test the name means the parsed config object and hides the fixture's game assets.
  // The buffer variable was fetched in SetUp and is still at hand.
  const auto game = boost::json::parse(text.str()).at("game").as_object();
  // The server's config counts in minutes and the buffer in seconds, so both lengths are scaled by
  // 60 before they are compared.
  const double matchSeconds = 60.0 * static_cast<double>(game.at("matchDurationMinutes").as_int64());
  const double firstMatchSeconds = 60.0 * static_cast<double>(game.at("firstLeagueMatchAfterMinutes").as_int64());
  ASSERT_TRUE(buffer->Value());
  // Two separate files hold this length. If one is changed alone, the client would offer scrims
  // that the server refuses, or hold back ones it would take.
  EXPECT_EQ(*buffer->Value(), matchSeconds) << "the client refuses in the window the server refuses in";
  // A new team has a whole scrim's length to set one up and start it before the window of its first match.
  EXPECT_GE(firstMatchSeconds - *buffer->Value(), matchSeconds);
}

// A missing setting is an error here, not a missing limit. The team that stays null shows that the
// throw comes before the selection event is raised.
TEST_F(ScrimSystemTest, WithoutAClockOrBufferTheChallengeFailsBeforeAnything) {
  buffer->Set(std::nullopt);
  EXPECT_THROW(sys->SetCurrentOpponent(Offer(0)), std::runtime_error);
  now->Set(std::nullopt);
  EXPECT_THROW(sys->CheckNextMatch(), std::runtime_error);
  EXPECT_EQ(selectedTeam, nullptr);
}

TEST_F(ScrimSystemTest, TheSelectionOpensTheSetupAndOnlyAnotherScreenClearsIt) {
  Handle<NavigationScreen> opened;
  InternalGameEventListenerOf<Handle<NavigationScreen>> screens([&](const Handle<NavigationScreen>& s) { opened = s; });
  sys->_openScreenEvent->Subscribe(&screens);
  sys->SelectScrimOpponent(Offer(1)->scrimTeam);
  EXPECT_EQ(opened.get(), sys->_scrimSetupScreen.get());
  // The argument is the screen being opened. Opening the set-up is itself a navigation, so if it
  // cleared the selection, the opponent would be lost in the moment it was chosen.
  sys->NavigateFromScrim(sys->_scrimSetupScreen);
  EXPECT_EQ(sys->_selectedScrimOpponent->Value(), Offer(1)->scrimTeam);
  auto other = Make<NavigationScreen>("Home");
  sys->NavigateFromScrim(other);
  EXPECT_EQ(sys->_selectedScrimOpponent->Value(), nullptr);
  // The navigation above has emptied the selection, so it is filled again to give the cancel
  // something to clear.
  sys->SelectScrimOpponent(Offer(1)->scrimTeam);
  sys->CancelScrimSelection();
  EXPECT_EQ(sys->_selectedScrimOpponent->Value(), nullptr);
}

// Follows a start from the request to its end. Sending the request does not finish it: the task
// from Starting() stays open until a scrim appears as the current match, and by then the selection
// is cleared.
TEST_F(ScrimSystemTest, AFreshTeamStartsAtOnceAndTheSelectionGoesWhenTheScrimIsTheCurrentMatch) {
  sys->_ownTeam->Set(MakeTeam(1, {75, 75, 75, 75, 75}));  // 75.0 on average does not ask
  sys->SelectScrimOpponent(Offer(1)->scrimTeam);
  sys->StartScrim(Offer(1)->scrimTeam);
  EXPECT_EQ(question, nullptr);
  EXPECT_EQ(sent, (std::vector<std::string>{"create 102 -1"}));
  Frames(3);
  EXPECT_FALSE(sys->Starting().IsDone());  // the match tracker has not published it yet
  // This match has the same id and start time as the scrim published below, so only its type can
  // keep the wait going.
  match->Set(MatchIn(10, model::MatchType::SEASON_GROUP));
  Frames(2);
  EXPECT_FALSE(sys->Starting().IsDone());
  match->Set(MatchIn(10, model::MatchType::SCRIM));
  Frames(2);
  EXPECT_TRUE(sys->Starting().IsDone());
  EXPECT_EQ(sys->_selectedScrimOpponent->Value(), nullptr);
}

TEST_F(ScrimSystemTest, ATiredTeamIsAskedAndOnlyStartAnswersGoOn) {
  // Every player passes the hard cost, but the average is below 75.
  sys->_ownTeam->Set(MakeTeam(1, {74, 80, 70, 70, 70}));
  // The conditions 74, 80, 70, 70, 70 add up to 364, an average of 72.8: enough for the cost of 5
  // but low enough to ask. Emptying the offer gives the second button no screen to lead to.
  sys->_recreationOffer = {};  // a game without the training
  sys->StartScrim(Offer(0)->scrimTeam);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title->text, "Modal/Confirm/LowConditionScrim/Title");
  ASSERT_EQ(question->buttons.size(), 2u);
  EXPECT_EQ(question->buttons[0].buttonStyle, AlertModalButton::ModalButtonStyle::Normal);
  // The button that stands out is the one that does not start the scrim, so a tired team is
  // steered away from playing.
  EXPECT_EQ(question->buttons[1].buttonStyle, AlertModalButton::ModalButtonStyle::CTA);
  // Without a training screen the second button only declines.
  Answer("Nav/Button/Cancel");
  Frames(2);
  EXPECT_TRUE(sys->Starting().IsDone());
  EXPECT_TRUE(sent.empty());

  // Drops the old record, so that a second start which asked nothing could not pass by having the
  // first question answered again.
  question.reset();
  sys->StartScrim(Offer(0)->scrimTeam);
  Answer("Nav/Button/Start");
  Frames(1);
  EXPECT_EQ(sent, (std::vector<std::string>{"create 101 -1"}));
}

TEST_F(ScrimSystemTest, AQuestionThatGoesAwayUnansweredStartsNothing) {
  sys->_ownTeam->Set(MakeTeam(1, {50, 50, 50, 50, 50}));
  sys->StartScrim(Offer(0)->scrimTeam);
  ASSERT_TRUE(question);
  // The start must end here instead of waiting for ever. That works only while the system keeps no
  // owning reference to the record, as the question would otherwise never be gone.
  question.reset();  // the modal let go of the record
  Frames(2);
  EXPECT_TRUE(sys->Starting().IsDone());
  EXPECT_TRUE(sent.empty());
}

// The training offers its recreation through content: the question's second button opens the training screen
// and, a frame later, the recreation modal's event.
TEST_F(ScrimSystemTest, WithTheTrainingsOfferTheSecondButtonOpensTheRecreationAFrameLater) {
  // Stops the test here if content gives no offer, since the lines below read through it.
  ASSERT_TRUE(sys->_recreationOffer) << "the training's content offers its recreation";
  ASSERT_TRUE(sys->_recreationOffer->Leads());
  EXPECT_EQ(sys->_recreationOffer->screen.get(), &game->Get<NavigationScreen>("TrainingNav"));
  std::vector<std::string> seen;
  InternalGameEventListenerOf<Handle<NavigationScreen>> screens([&](const Handle<NavigationScreen>& s) {
    // Any other screen is noted as "?", so opening a wrong one breaks the comparison instead of
    // going unseen.
    seen.push_back(s.get() == &game->Get<NavigationScreen>("TrainingNav") ? "training" : "?");
  });
  InternalGameEventListener recreation([&] { seen.push_back("recreation"); });
  sys->_openScreenEvent->Subscribe(&screens);
  game->Get<GlobalGameEvent>("OpenRecreationTraining").Subscribe(&recreation);
  sys->_ownTeam->Set(MakeTeam(1, {50, 50, 50, 50, 50}));
  sys->StartScrim(Offer(0)->scrimTeam);
  Answer("Nav/Button/Recreation");
  // No frame has run since the press, so the screen must come first and alone. The frames below
  // then bring the event.
  EXPECT_EQ(seen, (std::vector<std::string>{"training"}));
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"training", "recreation"}));
  EXPECT_TRUE(sent.empty());
}

TEST_F(ScrimSystemTest, ARefusedOrVanishedStartTellsOrSendsNothing) {
  // The client's own check passes, as no match is set, and only the server refuses. The player
  // sees the same alert as for a refusal by the client, and the start is over at once.
  refuseWith409 = true;
  sys->StartScrim(Offer(0)->scrimTeam);
  EXPECT_EQ(AlertTitle(), "Modal/Error/ScrimAlreadyRunning/Title");
  EXPECT_TRUE(sys->Starting().IsDone());

  sent.clear();
  // A start looks its team up among the current offers, so a team with an unknown id, or none at
  // all, ends without a request.
  sys->StartScrim(MakeTeam(999, {}));  // no longer on offer
  sys->StartScrim(nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(sys->Starting().IsDone());
}

TEST_F(ScrimSystemTest, ANewStartEndsTheWaitOfAnOlderOne) {
  sys->StartScrim(Offer(0)->scrimTeam);
  // Keeps hold of the first wait, because Starting() speaks of the newest start once there is a
  // second one.
  Task<void> first = sys->Starting();
  Frames(2);
  ASSERT_FALSE(first.IsDone());  // its scrim never became the current match
  sys->SelectScrimOpponent(Offer(1)->scrimTeam);
  sys->StartScrim(Offer(1)->scrimTeam);
  Frames(1);
  // Had the older wait gone on, the scrim published below would have ended both, and the older
  // start would have acted on a match that is not its own.
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(sys->Starting().IsDone());
  match->Set(MatchIn(10, model::MatchType::SCRIM));
  Frames(2);
  EXPECT_TRUE(sys->Starting().IsDone());
  EXPECT_EQ(sys->_selectedScrimOpponent->Value(), nullptr);
}

// A reroll that can't be paid sends nothing. It raises a need that holds only the missing part of
// the price and a handler through which the shop reports back.
TEST_F(ScrimSystemTest, APaidRerollWithTooLittleHardCurrencyRaisesTheShortfallAndRunsAgainAfterAPurchase) {
  auto price = std::make_shared<model::Price>();
  price->hc = 10;
  sys->SetRerollCost(price);
  sys->_ownTeam->Set(MakeTeam(1, {90}, /*hc*/ 4, /*vc*/ 5000));
  int closed = 0;
  InternalGameEventListener closes([&] { ++closed; });
  sys->_closeOnDemandShopEvent->Subscribe(&closes);

  sys->RerollScrimOpponents();
  ASSERT_TRUE(need);
  EXPECT_TRUE(sent.empty());
  // The price is 10 and the team has 4, so 6 are asked for and not the whole price.
  EXPECT_EQ(need->price->hc, 6);
  EXPECT_EQ(need->price->vc, 0);  // enough soft currency: nothing missing there
  EXPECT_EQ(need->source, 8);

  // A failed purchase closes the shop and drops the reroll.
  need->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::NoOptions);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(sent.empty());

  // The new balance must be set before the success is reported, because the handler runs the
  // reroll again and that checks the balance afresh: 10 now covers 10.
  sys->_ownTeam->Set(MakeTeam(1, {90}, 10, 0));  // bought
  need->purchaseResponseHandler->OnPurchaseSuccess();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(sent, (std::vector<std::string>{"reroll paid"}));

  // Without a known price nothing happens.
  sent.clear();
  sys->SetRerollCost(nullptr);
  sys->RerollScrimOpponents();
  EXPECT_TRUE(sent.empty());
}

TEST_F(ScrimSystemTest, TheRerollButtonAsksBeforeSpendingAndGoesStraightToTheShortfallWhenShort) {
  auto price = std::make_shared<model::Price>();
  price->hc = 10;
  sys->SetRerollCost(price);
  sys->_ownTeam->Set(MakeTeam(1, {90}, /*hc*/ 10, /*vc*/ 0));

  // Having exactly the price is enough to be asked: 10 against 10.
  sys->ConfirmReroll();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title->text, "Modal/Confirm/ScrimReroll/Title");
  EXPECT_EQ(question->contentParams->at("PRICE"), "10");
  EXPECT_TRUE(sent.empty());  // nothing spent before the answer
  Answer("Nav/Button/Cancel");
  EXPECT_TRUE(sent.empty());

  question.reset();
  sys->ConfirmReroll();
  Answer("Scrims/Reroll");
  EXPECT_EQ(sent, (std::vector<std::string>{"reroll paid"}));

  // Too few gems: no question, the shortfall at once.
  question.reset();
  sent.clear();
  sys->_ownTeam->Set(MakeTeam(1, {90}, 9, 0));
  sys->ConfirmReroll();
  EXPECT_FALSE(question);
  ASSERT_TRUE(need);
  // 9 against a price of 10 leaves 1 missing.
  EXPECT_EQ(need->price->hc, 1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ScrimSystemTest, AVideoRerollIsAskedForOnlyWhileOneIsLeft) {
  std::vector<VideoRequestArgs> requests;
  std::vector<VideoWatchArgs> results;
  InternalGameEventListenerOf<VideoRequestArgs> req([&](const VideoRequestArgs& a) { requests.push_back(a); });
  InternalGameEventListenerOf<VideoWatchArgs> res([&](const VideoWatchArgs& a) { results.push_back(a); });
  sys->watchVideo->Subscribe(&req);
  sys->_videoWatchEvent->Subscribe(&res);

  sys->rerollsLeft->Set(0);
  sys->WatchVideo();
  EXPECT_TRUE(requests.empty());
  // The refusal also goes out as a video result with an error, so those who listen for results
  // hear of it though no video was asked for.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].errorType, AnalyticsError::RVFeatureDailyCapReached);
  EXPECT_EQ(results[0].videoType, "SCRIMREROLL");
  EXPECT_EQ(AlertTitle(), "Modal/Error/VideoLimitReached/Title");

  sys->rerollsLeft->Set(2);
  sys->WatchVideo();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].videoType, "SCRIMREROLL");
  EXPECT_EQ(requests[0].sectionId, 0);
  EXPECT_TRUE(requests[0].transactionId.ends_with("_0")) << requests[0].transactionId;  // no user: id 0
}

// The type of the video decides whether it concerns scrims, and its transaction id is passed on
// with the free reroll.
TEST_F(ScrimSystemTest, AWatchedScrimVideoRerollsForFreeAndOtherVideosDoNothing) {
  sys->rerollsLeft->Set(3);
  sys->VideoWatched({"TRAINING_BOOST", 0, false, "t"});
  EXPECT_TRUE(sent.empty());

  sys->VideoWatched({"SCRIMREROLL", 0, true, "t"});
  EXPECT_EQ(sent, (std::vector<std::string>{"reroll free"}));
  EXPECT_EQ(sentTransaction, "t");          // the server grants the video once by it
  EXPECT_EQ(sys->rerollsLeft->Value(), 3);  // an answer without the offer leaves the count

  // The count is taken from the server's answer and not lowered by the client: it stayed at 3
  // after the first reroll and becomes 2 only because this answer says so.
  rerollAnswer = MatchScrimRerollRequest::Response{};
  rerollAnswer->freeRerollsLeft = 2;
  sys->VideoWatched({"SCRIMREROLL", 0, true, "t"});
  EXPECT_EQ(sys->rerollsLeft->Value(), 2);
}

TEST_F(ScrimSystemTest, TheShortfallAlertTellsAndAnswersAtOnce) {
  // With nothing in the shop to cover it, the shop's answer to a shortfall is the "not enough resources" modal.
  auto& shortfall = game->Get<OnDemandShopSystem>("OnDemandShopSystem");
  // The shop's modal arrives in question as well, since content wires the shop and the scrim
  // system to the same event.
  shortfall._mainShopItems->Set(nullptr);
  struct Handler : model::PurchaseResponseHandler {
    std::optional<FailureReason> failed;
    void OnPurchaseSuccess() override {}
    void OnPurchaseFailed(FailureReason r) override { failed = r; }
  };
  auto handler = std::make_shared<Handler>();
  auto n = std::make_shared<model::PriceNeed>();
  n->purchaseResponseHandler = handler;
  shortfall.ShowPurchaseModal(n);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title->text.value_or(""), "Modal/Error/NotEnoughResources/Title");
  // An empty optional equals no reason, so this also proves that the handler was called, and
  // before ShowPurchaseModal returned.
  EXPECT_EQ(handler->failed, model::PurchaseResponseHandler::FailureReason::NoOptions);
}

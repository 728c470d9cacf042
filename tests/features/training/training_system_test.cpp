// The trainings' actions as content wires them: who a plan selects, what a tap on a player does, and what stops a
// start (with its alert or its shortfall) or lets it send the plan and the players selected.
#include <gtest/gtest.h>

#include <functional>

#include <boost/json.hpp>

#include "../../engine/services/temp_dir.h"
#include "engine/scene/runtime.h"
#include "engine/services/files.h"
#include "features/training/training_requests.h"
#include "features/training/training_system.h"
#include "framework/feature_flags.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_service.h"
#include "tests/features/training/training_records.h"
#include "tests/game_assets.h"
#include "tests/services/analytics/local_store.h"

using namespace tolva;
using model::Ptr;
using tolva::testing::TrainablePlayer;

namespace {

constexpr int64_t kNowMs = 1'767'225'600'000;

DateTime NowUtc() { return DateTime{kUnixEpochTicks + kNowMs * kTicksPerMillisecond, DateKind::Utc}; }

Ptr<model::Effect> MakeEffect(const char* type, const char* subType, int32_t value) {
  auto e = std::make_shared<model::Effect>();
  e->effectType = std::string(type);
  e->subType = std::string(subType);
  e->minValue = e->maxValue = value;
  e->chance = 1;
  return e;
}

Ptr<model::TrainingConfig> MakePlan(int32_t id, const char* session, int32_t needed,
                                    std::vector<Ptr<model::Effect>> effects, Ptr<model::Effect> cost = nullptr) {
  auto t = std::make_shared<model::TrainingConfig>();
  t->trainingOptionId = id;
  t->sessionType = std::string(session);
  t->playersNeeded = needed;
  t->effects = std::make_shared<std::vector<Ptr<model::Effect>>>(std::move(effects));
  t->cost = cost ? cost : MakeEffect("CONDITION", "", -10);
  return t;
}

std::string Text(const Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

}  // namespace

class TrainingSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<TrainingSystem>("TrainingSystem");
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(NowUtc());
    sys->Initialize();
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      if (auto* s = dynamic_cast<backend::TrainingStartRequest*>(r.get())) {
        sent.push_back(std::to_string(s->body.configTrainingId) + " " + std::to_string(s->body.playerIds.size()));
        lastBody = s->body;
      }
      co_return;
    };
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeeded->Subscribe(&needs);
  }
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_currencyNeeded->Unsubscribe(&needs);
    game.reset();
    rt.reset();
  }
  void SetTeam(std::vector<Ptr<model::Player>> players, int32_t hc = 0) {
    auto t = std::make_shared<model::Team>();
    t->players = std::make_shared<std::vector<Ptr<model::Player>>>(std::move(players));
    t->hc = hc;
    t->tacticMaxLevel = 5;
    t->knownBaseTactics = std::make_shared<std::vector<Ptr<model::TacticTrainingLevel>>>();
    sys->_ownTeam->Set(t);
  }
  std::vector<int32_t> Selected() { return sys->SelectedPlayerIds(); }
  std::vector<int32_t> Unavailable() { return *sys->_state->Value()->unavailablePlayerIds; }
  std::string AlertTitle() { return alert ? Text(alert->title) : ""; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TrainingSystem* sys = nullptr;
  std::vector<std::string> sent;
  backend::TrainingStartBody lastBody;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  std::shared_ptr<AlertModalData> alert;
  Ptr<model::PriceNeed> need;
};

// A new plan selects every player who may take it and lists the others: one at full potential, one short of the
// condition the plan costs. Keeping it for another plan only moves out those who may not take that one.
TEST_F(TrainingSystemTest, ANewPlanSelectsEveryEligiblePlayerAndKeepingItOnlyMovesTheNewlyIneligible) {
  auto full = TrainablePlayer(2);
  full->powerPotential = 0;
  SetTeam({TrainablePlayer(1), full, TrainablePlayer(3, "TOP", 5), TrainablePlayer(4, "TOP", 15)});
  auto drill = MakePlan(101, "MECHANICS", 3, {MakeEffect("ATTRIBUTE", "PRECISION", 2)});
  sys->PrepareNewPlayerTraining(drill);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Unavailable(), (std::vector<int32_t>{2, 3}));
  EXPECT_FALSE(alert) << "preparing warns nobody";

  auto harder =
      MakePlan(102, "MECHANICS", 3, {MakeEffect("ATTRIBUTE", "PRECISION", 2)}, MakeEffect("CONDITION", "", -20));
  sys->PrepareKeepPlayerTraining(harder);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Unavailable(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(sys->_state->Value()->selectedTraining, harder);
}

// In a whole-roster plan that gains tactics a selected player stays selected with its alert; in an individual plan
// a tap takes the player out and the next puts it back at the end; a player at full potential is refused with
// the full-potential alert.
TEST_F(TrainingSystemTest, ATapTogglesAPlayerUnlessTheWholeRosterIsNeededOrThePlayerMayNotTrain) {
  auto full = TrainablePlayer(3);
  full->powerPotential = 0;
  SetTeam({TrainablePlayer(1), TrainablePlayer(2), full});
  auto team = sys->_ownTeam->Value();
  sys->PrepareNewPlayerTraining(MakePlan(141, "TACTICS", 5, {MakeEffect("GAIN_TACTIC", "1", 1)}));
  sys->TogglePlayerSelection((*team->players)[0]);
  EXPECT_EQ(AlertTitle(), "Modal/Error/Training/Start/AllPlayersNeeded/Title");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3}));

  alert = nullptr;
  sys->PrepareNewPlayerTraining(MakePlan(101, "MECHANICS", 2, {MakeEffect("ATTRIBUTE", "PRECISION", 2)}));
  sys->TogglePlayerSelection((*team->players)[0]);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
  sys->TogglePlayerSelection((*team->players)[0]);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 1}));
  sys->TogglePlayerSelection((*team->players)[2]);
  EXPECT_EQ(AlertTitle(), "Modal/Error/FullPotential/Title");
  EXPECT_EQ(alert->contentParams->at("PLAYERNAME"), "P3");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 1}));
}

// What stops a start, in the checks' order, and what lets it through: the alert shown or the shortfall asked
// (cost 30 with 12: 18), and the request sent with the plan and every selected player.
TEST_F(TrainingSystemTest, AStartIsStoppedByTheFirstFailedCheckOrSendsThePlanAndThePlayers) {
  auto recreation =
      MakePlan(131, "RECREATION", 5, {MakeEffect("CONDITION", "", 40)}, MakeEffect("CURRENCY", "HC", -30));
  auto tactics = MakePlan(141, "TACTICS", 5, {MakeEffect("GAIN_TACTIC", "1", 1), MakeEffect("GAIN_TACTIC", "6", 1)});
  auto drill = MakePlan(101, "MECHANICS", 3, {MakeEffect("ATTRIBUTE", "PRECISION", 2)});
  struct Case {
    const char* what;
    Ptr<model::TrainingConfig> plan;
    std::vector<Ptr<model::Player>> players;
    int32_t hc;
    bool maxedTactics;
    std::string alert;
    int32_t hcNeeded;
    std::string sent;
  } cases[] = {
      {"too few for a drill",
       drill,
       {TrainablePlayer(1), TrainablePlayer(2), TrainablePlayer(3, "TOP", 0)},
       0,
       false,
       "Modal/Error/Training/Start/MinAmountPlayers/Title",
       0,
       ""},
      {"one short of condition in a whole-roster plan",
       tactics,
       {TrainablePlayer(1), TrainablePlayer(2, "TOP", 3)},
       0,
       false,
       "Modal/Error/Training/Start/Condition/Title",
       0,
       ""},
      {"a rested team",
       recreation,
       {TrainablePlayer(1), TrainablePlayer(2)},
       100,
       false,
       "Modal/Error/FullCondition/Title",
       0,
       ""},
      {"too few gems",
       recreation,
       {TrainablePlayer(1, "TOP", 60), TrainablePlayer(2, "TOP", 99)},
       12,
       false,
       "",
       18,
       ""},
      {"tactics at their maximum",
       tactics,
       {TrainablePlayer(1), TrainablePlayer(2)},
       0,
       true,
       "Modal/Error/Training/Tactic/MaxLevelReached/Title",
       0,
       ""},
      {"a recreation paid",
       recreation,
       {TrainablePlayer(1, "TOP", 60), TrainablePlayer(2, "TOP", 99)},
       30,
       false,
       "",
       0,
       "131 2"},
      {"more players than a drill needs",
       drill,
       {TrainablePlayer(1), TrainablePlayer(2), TrainablePlayer(3), TrainablePlayer(4)},
       0,
       false,
       "",
       0,
       "101 4"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    alert = nullptr;
    need = nullptr;
    sent.clear();
    SetTeam(c.players, c.hc);
    if (c.maxedTactics)
      for (int32_t id : {1, 6}) {
        auto level = std::make_shared<model::TacticTrainingLevel>();
        level->tacticId = id;
        level->trainingLevel = 5;
        sys->_ownTeam->Value()->knownBaseTactics->push_back(level);
      }
    sys->PrepareNewPlayerTraining(c.plan);
    sys->StartTraining();
    Frames(2);
    EXPECT_EQ(AlertTitle(), c.alert);
    EXPECT_EQ(need ? need->price->hc : 0, c.hcNeeded);
    EXPECT_EQ(sent.empty() ? "" : sent.front(), c.sent);
  }
}

// Both alerts of too little condition lead to the recreation: the selection's, for a player short of the plan's
// condition cost, and the start's, for a whole-roster plan that such a player holds up.
TEST_F(TrainingSystemTest, TheConditionAlertsOfferTheRecreation) {
  int recreations = 0;
  InternalGameEventListener recreation([&] { ++recreations; });
  sys->_openRecreationTrainingModalEvent->Subscribe(&recreation);
  auto harder =
      MakePlan(102, "MECHANICS", 3, {MakeEffect("ATTRIBUTE", "PRECISION", 2)}, MakeEffect("CONDITION", "", -20));
  auto tactics = MakePlan(141, "TACTICS", 5, {MakeEffect("GAIN_TACTIC", "1", 1)}, MakeEffect("CONDITION", "", -20));
  const struct {
    const char* title;
    std::function<void()> act;
  } cases[] = {
      {"Modal/Error/Training/PlayerSelect/Condition/Title",
       [&] {
         sys->PrepareNewPlayerTraining(harder);
         sys->TogglePlayerSelection((*sys->_ownTeam->Value()->players)[1]);
       }},
      {"Modal/Error/Training/Start/Condition/Title",
       [&] {
         sys->PrepareNewPlayerTraining(tactics);
         sys->StartTraining();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SetTeam({TrainablePlayer(1), TrainablePlayer(2, "TOP", 10)});
    alert = nullptr;
    recreations = 0;
    c.act();
    Frames(2);
    ASSERT_EQ(AlertTitle(), c.title);
    ASSERT_EQ(alert->buttons.size(), 2u);
    ASSERT_TRUE(alert->buttons[1].buttonText);
    EXPECT_EQ(alert->buttons[1].buttonText->text, "Nav/Button/Recreation");
    alert->buttons[1].modalResponse->OnButtonPressed();
    EXPECT_EQ(recreations, 1);
    EXPECT_TRUE(sent.empty());
  }
  sys->_openRecreationTrainingModalEvent->Unsubscribe(&recreation);
}

// The gains reported are counted from the players as they were before the training: a player at 10 who gains 3
// reports 13, though the team the answer brought holds 13 already.
TEST_F(TrainingSystemTest, TheReportedGainsCountFromThePlayersAsTheyWereBeforeTheTraining) {
  tolva::test::TempDir dir;
  const LocalAnalyticsService::Options o = tolva::test::ConsentedLocalStore(dir.path);
  AnalyticsSystem& analytics = *sys->_analyticsSystem;
  analytics.SetService(std::make_unique<LocalAnalyticsService>(o));
  Task<void> started = analytics.Initialize();
  for (int i = 0; i < 400 && !started.IsDone(); ++i) Frames(1);

  SetTeam({TrainablePlayer(1), TrainablePlayer(2), TrainablePlayer(3)});
  sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
    auto* start = dynamic_cast<backend::TrainingStartRequest*>(r.get());
    auto gain = std::make_shared<model::EffectResult>();
    gain->effectType = std::string("ATTRIBUTE");
    gain->subType = std::string("PRECISION");
    gain->value = 3;
    gain->playerId = 1;
    auto result = std::make_shared<model::TrainingResult>();
    result->results = std::make_shared<std::vector<Ptr<model::EffectResult>>>(1, gain);
    start->response = std::make_shared<model::TrainingData>();
    start->response->trainingHistory = std::make_shared<std::vector<Ptr<model::TrainingResult>>>(1, result);
    // The answer's state as applied: a new team whose first player holds the gain.
    auto trained = TrainablePlayer(1);
    for (auto& a : *trained->attributes)
      if (a->type == std::string("PRECISION")) a->currentValue = 13;
    SetTeam({trained, TrainablePlayer(2), TrainablePlayer(3)});
    co_return;
  };
  sys->PrepareNewPlayerTraining(MakePlan(101, "MECHANICS", 3, {MakeEffect("ATTRIBUTE", "PRECISION", 3)}));
  sys->StartTraining();
  Frames(2);
  analytics.Flush();
  std::string reported;
  const std::string text = files::Exists(o.file) ? files::ReadBytes(o.file) : "";
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    auto line = boost::json::parse(text.substr(at, end - at)).as_object();
    if (line["event"] == "training_start") reported = std::string(line["params"].at("training_results").as_string());
    at = end == std::string::npos ? text.size() : end + 1;
  }
  EXPECT_EQ(reported, R"({"p":[{"p":1,"s":"PR","i":3,"v":13}],"t":[]})");
  files::SetDataDirOverride({});
}

// A recreation paid by video waits for its video. A start whose video failed to come is dropped by the next start,
// so the one video watched starts one training, with the players checked at that start whatever the selection
// became while the video played, and a second completion starts nothing. With no watches left the gems are asked.
TEST_F(TrainingSystemTest, AVideoPaysOneRecreationWithThePlayersCheckedAtItsStart) {
  auto limits = [&](int32_t left) {
    auto l = std::make_shared<model::VideoLimit>();
    l->type = std::string("RECREATION_COST");
    l->currentValue = left;
    game->Get<VideoLimitListGlobalVariable>("VideoLimits")
        .Set(std::make_shared<std::vector<Ptr<model::VideoLimit>>>(1, l));
  };
  limits(2);
  SetTeam({TrainablePlayer(1, "TOP", 50), TrainablePlayer(2, "TOP", 60)}, 0);
  auto recreation =
      MakePlan(131, "RECREATION", 5, {MakeEffect("CONDITION", "", 40)}, MakeEffect("CURRENCY", "HC", -30));
  recreation->boostType = std::string("COST");
  sys->PrepareNewPlayerTraining(recreation);
  sys->StartTraining();  // its video fails: nothing comes back
  sys->StartTraining();
  sys->_state->Value()->selectedPlayerIds->pop_back();
  Frames(2);
  EXPECT_TRUE(sent.empty()) << "no start before its video";
  EXPECT_FALSE(need) << "a video pays, no gems are asked";

  sys->OnVideoWatched({.videoType = "SCRIMREROLL", .transactionId = "1_7"});
  EXPECT_TRUE(sent.empty()) << "another purpose's video pays no training";
  sys->OnVideoWatched({.videoType = "RECREATION_COST", .useFreeReroll = true, .transactionId = "2_7"});
  sys->OnVideoWatched({.videoType = "RECREATION_COST", .useFreeReroll = true, .transactionId = "3_7"});
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"131 2"}));
  EXPECT_EQ(lastBody.videoType, std::optional<std::string>("RECREATION_COST"));
  EXPECT_EQ(lastBody.transactionId, std::optional<std::string>("2_7"));

  limits(0);
  sys->PrepareNewPlayerTraining(recreation);
  sys->StartTraining();
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->hc, 30);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(TrainingSystemTest, ARecreationShortOfGemsStartsOnceAgainAfterTheShopSoldThem) {
  SetTeam({TrainablePlayer(1, "TOP", 50), TrainablePlayer(2, "TOP", 60)}, 0);
  auto recreation =
      MakePlan(131, "RECREATION", 5, {MakeEffect("CONDITION", "", 40)}, MakeEffect("CURRENCY", "HC", -30));
  sys->PrepareNewPlayerTraining(recreation);
  sys->StartTraining();
  Frames(2);
  ASSERT_TRUE(need);
  EXPECT_TRUE(sent.empty());
  ASSERT_TRUE(need->purchaseResponseHandler);
  int closed = 0;
  InternalGameEventListener closes([&] { ++closed; });
  sys->_closeOnDemandShopEvent->Subscribe(&closes);

  // A failed purchase only closes the shop; the gems sold start the training, once.
  need->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::Error);
  Frames(2);
  EXPECT_TRUE(sent.empty());
  auto rich = std::make_shared<model::Team>(*sys->_ownTeam->Value());
  rich->hc = 40;
  sys->_ownTeam->Set(rich);
  need->purchaseResponseHandler->OnPurchaseSuccess();
  Frames(2);
  sys->_closeOnDemandShopEvent->Unsubscribe(&closes);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(sent, (std::vector<std::string>{"131 2"}));
}

// The current match and joining: what a fetch publishes, when it fetches again, and the ways into and out of
// the match scene.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "features/tutorial/tutorial_system.h"
#include "match/prep/match/match_system.h"
#include "model/model_vars.h"
#include "scripted_backend.h"

using namespace tolva;

namespace {

constexpr int32_t kOwn = 7, kOther = 9;

DateTime At(int64_t ms) { return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc}; }

/// A metadata answer: own team Red or Blue, a phase, a type, and the next update time.
std::string Metadata(int64_t id, bool ownIsRed, const char* phase, const char* type, int64_t nextUpdateMs,
                     int64_t startMs = 1000) {
  int32_t blue = ownIsRed ? kOther : kOwn, red = ownIsRed ? kOwn : kOther;
  return fmt::format(
      R"({{"matchMetadata": {{"matchId": {}, "type": "{}", "startTime": {}, "nextUpdateTime": {}, "teamIdBlue": {},
      "teamIdRed": {}, "teamBlue": {{"teamId": {}, "name": "B"}}, "teamRed": {{"teamId": {}, "name": "R"}},
      "teamBlueOnline": true, "currentPhase": "{}"}}}})",
      id, type, startMs, nextUpdateMs, blue, red, blue, red, phase);
}

class MatchSystemTest : public ::testing::Test {
 protected:
  test::ScriptedClient client;
  MatchMetadataGlobalVariable current;
  TeamGlobalVariable opponent;
  GlobalGameEvent scrimStarted;
  InternalGameEventListener onScrim;
  IntGlobalVariable ownTeamId;
  DateTimeGlobalVariable now;
  MatchSystem system;
  int scrims = 0;
  std::string answer = "{}";

  void SetUp() override {
    system._currentMatch = Handle<MatchMetadataGlobalVariable>(&current);
    system._CurrentOpponent = Handle<TeamGlobalVariable>(&opponent);
    system._scrimMatchStartedEvent = Handle<GlobalGameEvent>(&scrimStarted);
    system._api = Handle<backend::TolvaAPI>(&client.api);
    system._ownTeamId.UseGlobal(&ownTeamId);
    system._now.UseGlobal(&now);
    onScrim.handler = [this] { ++scrims; };
    scrimStarted.Subscribe(&onScrim);
    ownTeamId.Set(kOwn);
    now.Set(At(10'000));
    client.server.SetScript([this](const std::string& path) {
      test::ScriptedBackend::Answer a;
      if (path == "/matchv3/currentMetadata/get") a.body = answer;
      return a;
    });
    auto init = system.Initialize();
  }
  int Fetches() { return client.server.Count("/matchv3/currentMetadata/get"); }
  void Fetch(std::optional<int64_t> id) {
    system.OnMatchIdChanged(id);
    ASSERT_TRUE(client.RunUntil([&] { return !system.Fetching().Valid() || system.Fetching().IsDone(); }));
  }
  /// Moves the clock on; each step is one clock notification, as the server time gives once a second.
  void Tick(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      now.Set(*now.Value() + TimeSpan::FromSeconds(1));
      client.Run(0.2f);
    }
    client.RunUntil([&] { return !system.Fetching().Valid() || system.Fetching().IsDone(); });
  }
};

TEST_F(MatchSystemTest, TheMatchIdDecidesWhetherToFetchOrReset) {
  answer = Metadata(41, false, "Early1", "SEASON_GROUP", 0);
  Fetch(41);
  EXPECT_EQ(Fetches(), 1);
  ASSERT_TRUE(current.Value());
  Fetch(41);  // the known id: nothing
  EXPECT_EQ(Fetches(), 1);
  Fetch(0);
  EXPECT_FALSE(current.Value());
  EXPECT_FALSE(opponent.Value());
  EXPECT_EQ(system._lastKnownMatchId, std::optional<int64_t>(0));
  Fetch(0);  // again the same reset, no request
  EXPECT_EQ(Fetches(), 1);
  Fetch(41);  // the last known id is 0 now
  EXPECT_EQ(Fetches(), 2);
  // The published match cleared by another (the tutorial's end, which moves the season): the known id is fetched
  // again, so that the match comes back with its new time.
  current.Set(nullptr);
  Fetch(41);
  EXPECT_EQ(Fetches(), 3);
  EXPECT_TRUE(current.Value());
}

// The end of the tutorial begins the season it held back: the league match home kept, known under the same id,
// is fetched again and comes at its new start.
TEST_F(MatchSystemTest, TheTutorialsEndFetchesTheKeptLeagueMatchAtItsNewStart) {
  answer = Metadata(41, false, "Announced", "SEASON_GROUP", 0, 604'800'000);
  Fetch(41);
  ASSERT_TRUE(current.Value());
  TutorialSystem tutorial;
  tutorial._currentMatch = Handle<MatchMetadataGlobalVariable>(&current);
  tutorial._matchSystem = Handle<MatchSystem>(&system);
  tutorial.send = [](std::shared_ptr<backend::TolvaHttpRequest>) -> Task<void> { co_return; };
  answer = Metadata(41, false, "Announced", "SEASON_GROUP", 0, 1'800'000);
  tutorial.Complete();
  ASSERT_TRUE(client.RunUntil([&] { return Fetches() == 2 && system.Fetching().IsDone(); }));
  ASSERT_TRUE(current.Value());
  EXPECT_EQ(current.Value()->startTime, 1'800'000);
}

TEST_F(MatchSystemTest, AnOwnRedTeamIsShownAsBlueAndAStartingScrimIsAnnouncedOnce) {
  answer = Metadata(42, true, "PicksAndBans", "SCRIM", 0);
  Fetch(42);
  auto m = current.Value();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->teamsHaveBeenSwapped);
  EXPECT_EQ(m->teamIdBlue, kOwn);
  ASSERT_TRUE(m->teamBlue && opponent.Value());
  EXPECT_EQ(m->teamBlue->teamId, kOwn);
  EXPECT_EQ(opponent.Value()->teamId, kOther);
  EXPECT_EQ(scrims, 1);
  system.OnMatchIdChanged(std::nullopt);  // another id than the known one: fetched, but the match is the same
  ASSERT_TRUE(client.RunUntil([&] { return system.Fetching().IsDone(); }));
  EXPECT_EQ(Fetches(), 2);
  EXPECT_EQ(scrims, 1);
}

TEST_F(MatchSystemTest, AnEmptyAnswerResetsAndAsksForTheState) {
  answer = Metadata(43, false, "Early1", "SEASON_GROUP", 0);
  Fetch(43);
  ASSERT_TRUE(current.Value());
  answer = R"({"matchMetadata": {}})";
  Fetch(44);
  EXPECT_FALSE(current.Value());
  EXPECT_EQ(client.server.Count("/state/get"), 1);
}

TEST_F(MatchSystemTest, AMatchThatHadBegunAndGivesWayBringsTheStateItsOutcomeChanged) {
  answer = Metadata(47, false, "Announced", "SEASON_GROUP", 0);
  Fetch(47);
  answer = Metadata(48, false, "Announced", "SCRIM", 0);
  Fetch(48);  // an announced match replaced (a scrim put before it): nothing decided
  EXPECT_EQ(client.server.Count("/state/get"), 0);
  answer = Metadata(48, false, "Late2", "SCRIM", 0);
  Fetch(std::nullopt);
  answer = Metadata(47, false, "Announced", "SEASON_GROUP", 0);
  Fetch(47);  // the scrim is over: the league match is current again
  EXPECT_EQ(client.server.Count("/state/get"), 1);
  Fetch(std::nullopt);  // the same match again
  EXPECT_EQ(client.server.Count("/state/get"), 1);
}

TEST_F(MatchSystemTest, RefreshesFollowTheNextUpdateTimeAndAnAnnouncedMatchIsAskedAgain) {
  // Ahead of the clock: one more fetch when the clock passes it.
  answer = Metadata(45, false, "Early1", "SEASON_GROUP", 13'000);
  Fetch(45);
  EXPECT_EQ(system._nextUpdateTime, At(13'000));
  Tick(2);
  EXPECT_EQ(Fetches(), 1);
  answer = Metadata(45, false, "Early2", "SEASON_GROUP", 0);
  Tick(2);
  EXPECT_EQ(Fetches(), 2);
  // In progress with a next update in the past: no further fetch.
  Tick(10);
  EXPECT_EQ(Fetches(), 2);

  // Announced with a next update in the past, then a failing fetch: asked again a few seconds later each time,
  // until the match begins.
  answer = Metadata(46, false, "Announced", "SEASON_GROUP", 0);
  Fetch(46);
  EXPECT_EQ(Fetches(), 3);
  ASSERT_TRUE(system._nextUpdateTime);
  client.server.SetScript([](const std::string&) { return test::ScriptedBackend::Answer{418, "", "text/plain"}; });
  Tick(4);
  EXPECT_EQ(Fetches(), 4);
  EXPECT_EQ(current.Value()->currentPhase, model::MatchPhaseId::Announced);  // the last answer stays
  ASSERT_TRUE(system._nextUpdateTime);
  client.server.SetScript([](const std::string& path) {
    test::ScriptedBackend::Answer a;
    if (path == "/matchv3/currentMetadata/get") a.body = Metadata(46, false, "Starting", "SEASON_GROUP", 0);
    return a;
  });
  Tick(4);
  EXPECT_EQ(Fetches(), 5);
  EXPECT_EQ(current.Value()->currentPhase, model::MatchPhaseId::Starting);
  EXPECT_FALSE(system._nextUpdateTime);
}

TEST(IsJoinableFromMatch, InProgressOrAnActiveTutorialWithAKnownClock) {
  auto match = [](model::MatchPhaseId phase) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->currentPhase = phase;
    return m;
  };
  using P = model::MatchPhaseId;
  struct Case {
    std::shared_ptr<model::MatchMetadata> m;
    bool offset, tutorial, active, joinable;
  } cases[] = {
      {nullptr, true, true, true, false},
      {match(P::Announced), true, false, false, false},
      {match(P::Starting), true, false, false, true},
      {match(P::Late2), false, false, false, false},
      {match(P::Ended), true, false, false, false},
      {match(P::Announced), true, true, true, true},
      {match(P::Announced), true, true, false, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(IsJoinableFromMatch::Joinable(c.m.get(), c.offset, c.tutorial, c.active), c.joinable)
        << (c.m ? static_cast<int>(c.m->currentPhase) : -1);
}

class JoinTest : public ::testing::Test {
 protected:
  Runtime runtime{std::make_unique<ManualClock>()};
  MatchMetadataGlobalVariable current, visMatch;
  DateTimeGlobalVariable now;
  BoolGlobalVariable inMatchVis, matchEnded;
  SceneTransitionSystem transitions;
  JoinButtonSystem join;
  GlobalGameEvent showIndicator, hideIndicator, closeAlert;
  AlertModalDataEvent openAlert;
  InfoboxConfigEvent infobox;
  InternalGameEventListener onShow, onHide;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> onAlert;
  InternalGameEventListenerOf<std::shared_ptr<model::InfoboxConfig>> onInfobox;
  std::vector<std::shared_ptr<AlertModalData>> alerts;
  std::vector<std::string> infoboxes;
  int shows = 0, hides = 0;

  void SetUp() override {
    transitions._isInMatchVis = Handle<BoolGlobalVariable>(&inMatchVis);
    join._currentMatch.UseGlobal(&current);
    join._matchVisMatch = Handle<MatchMetadataGlobalVariable>(&visMatch);
    join._matchEnded.UseGlobal(&matchEnded);
    join._now.UseGlobal(&now);
    join._sceneTransitionSystem = Handle<SceneTransitionSystem>(&transitions);
    join._showMatchdataLoadingIndicator = Handle<GlobalGameEvent>(&showIndicator);
    join._hideMatchdataLoadingIndicator = Handle<GlobalGameEvent>(&hideIndicator);
    join._openAlertModalEvent = Handle<AlertModalDataEvent>(&openAlert);
    join._closeAlertModalEvent = Handle<GlobalGameEvent>(&closeAlert);
    join._showInfoboxEvent = Handle<InfoboxConfigEvent>(&infobox);
    join._cantJoinMatchStartingSoon.contentLoca = "Soon";
    join._cantJoinScrimAvailable.contentLoca = "NotStarted";
    join.OnEnable();
    onShow.handler = [this] { ++shows; };
    onHide.handler = [this] { ++hides; };
    showIndicator.Subscribe(&onShow);
    hideIndicator.Subscribe(&onHide);
    onAlert.handler = [this](const std::shared_ptr<AlertModalData>& a) { alerts.push_back(a); };
    openAlert.Subscribe(&onAlert);
    onInfobox.handler = [this](const std::shared_ptr<model::InfoboxConfig>& c) {
      infoboxes.push_back(c->contentLoca.value_or(""));
    };
    infobox.Subscribe(&onInfobox);
  }
  void TearDown() override { join.OnDisable(); }
  static std::shared_ptr<model::MatchMetadata> Match(model::MatchPhaseId phase) {
    auto m = std::make_shared<model::MatchMetadata>();
    m->matchId = 5;
    m->startTime = 600'000;
    m->currentPhase = phase;
    return m;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(0.1f);
  }
};

TEST_F(JoinTest, AnAnnouncedMatchIsAwaitedAndOneThatVanishesKeepsThePlayerWhereTheyAre) {
  current.Set(Match(model::MatchPhaseId::Announced));
  join.GoToMatchVis();
  join.GoToMatchVis();  // ignored while waiting
  Frames(5);
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(join.IsWaitingForMatchJoin());
  current.Set(nullptr);
  Frames(2);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(join.IsWaitingForMatchJoin());
  EXPECT_FALSE(visMatch.Value());
  EXPECT_FALSE(inMatchVis.Value().value_or(false));  // no scene load began
}

TEST_F(JoinTest, JoiningHandsTheSceneItsOwnRecordAndAReplayLeavesTheCurrentMatchLive) {
  auto live = Match(model::MatchPhaseId::Mid1);
  current.Set(live);
  join.GoToMatchVis();
  Frames(8);
  EXPECT_TRUE(inMatchVis.Value().value_or(false));  // the match scene's road began
  ASSERT_TRUE(visMatch.Value());
  EXPECT_NE(visMatch.Value(), live);
  EXPECT_EQ(visMatch.Value()->matchId, live->matchId);
  EXPECT_FALSE(join.IsWaitingForMatchJoin());  // the road failed here (no scenes), and the flag is cleared
  EXPECT_ANY_THROW(join.Joining().Result());   // no scenes to load here

  auto shown = visMatch.Value();
  join.ReplayMatchFromSummary();
  EXPECT_TRUE(visMatch.Value()->isReplay);
  EXPECT_FALSE(shown->isReplay);
  EXPECT_FALSE(live->isReplay);
}

TEST_F(JoinTest, TheLeaveConfirmationEndsOnEveryAnswerAndOnAClosedAlert) {
  inMatchVis.Set(true);
  join.LeaveMatchVis();
  ASSERT_EQ(alerts.size(), 1u);
  ASSERT_EQ(alerts[0]->buttons.size(), 2u);
  EXPECT_EQ(alerts[0]->buttons[0].buttonText->text, "Nav/Button/Cancel");
  EXPECT_EQ(alerts[0]->buttons[1].buttonText->text, "Nav/Button/Home");
  alerts[0]->buttons[0].modalResponse->OnButtonPressed();  // cancel
  Frames(2);
  EXPECT_TRUE(join.Leaving().IsDone());
  EXPECT_TRUE(inMatchVis.Value().value_or(false));  // still in the match

  join.LeaveMatchVis();
  closeAlert.Invoke();  // another alert replaced it: never answered
  Frames(2);
  EXPECT_TRUE(join.Leaving().IsDone());
  alerts[1]->buttons[1].modalResponse->OnButtonPressed();  // a late press changes nothing
  Frames(2);
  EXPECT_TRUE(inMatchVis.Value().value_or(false));

  join.LeaveMatchVis();
  alerts[2]->buttons[1].modalResponse->OnButtonPressed();  // home
  Frames(2);
  EXPECT_FALSE(inMatchVis.Value().value_or(true));  // the way to the main scene began
}

TEST_F(JoinTest, AnEndedMatchIsLeftWithoutTheQuestionThatItGoesOn) {
  inMatchVis.Set(true);
  matchEnded.Set(true);
  join.LeaveMatchVis();
  Frames(2);
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(inMatchVis.Value().value_or(true));  // the way to the main scene began
}

TEST_F(JoinTest, TheReasonNamesAStartSoonOnlyWithAClock) {
  current.Set(Match(model::MatchPhaseId::Announced));  // starts at 600 s
  join.ShowJoinUnavailableReason();
  now.Set(At(600'000 + 10 * 60'000));  // ten minutes after the start
  EXPECT_TRUE(join.MatchStartingSoon());
  join.ShowJoinUnavailableReason();
  now.Set(At(0));
  EXPECT_FALSE(join.MatchStartingSoon());  // ten minutes before it
  EXPECT_EQ(infoboxes, (std::vector<std::string>{"NotStarted", "Soon"}));
}

}  // namespace

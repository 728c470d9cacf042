// The bundled server's tutorial: a new team starts in it only when the server is started so, login carries the
// checkpoints passed, a checkpoint stored twice changes nothing, and completing it gives the team back. Between
// joining the tutorial match and finishing it, that match is the team's current one.
#include <gtest/gtest.h>

#include "../../server/server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

std::vector<int64_t> Checkpoints(const bj::object& state) {
  std::vector<int64_t> out;
  for (auto& v : state.at("tutorialCheckpoints").as_array()) out.push_back(v.as_int64());
  return out;
}

class TutorialServerTest : public ServerTest {
 protected:
  void Start(bool tutorial) {
    auto o = Options();
    o.newTeamsInTutorial = tutorial;
    server.reset();
    server = std::make_unique<Server>(o);
  }
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
};

TEST_F(TutorialServerTest, ANewTeamStartsInTheTutorialOnlyWhenTheServerAsks) {
  Signed plain = Login("tut-plain");
  auto s = Full(plain);
  EXPECT_FALSE(s["team"].as_object().contains("state") && s["team"].at("state") == "TUTORIAL");
  EXPECT_EQ(Checkpoints(s).size(), 18u);
  Start(true);
  Signed fresh = Login("tut-fresh");
  auto t = Full(fresh);
  EXPECT_EQ(t["team"].at("state"), "TUTORIAL");
  EXPECT_EQ(Checkpoints(t), (std::vector<int64_t>{0}));
}

TEST_F(TutorialServerTest, CheckpointsAreStoredOnceAndCompletingEndsTheTutorial) {
  Start(true);
  Signed me = Login("tut-steps");
  Answer first = Post("/tutorial/checkpoints/complete", R"({"checkpoints":[1,99]})", me);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(Checkpoints(Json(first)), (std::vector<int64_t>{0, 1, 99}));
  me.version = std::string(Json(first)["stateVersion"].as_string());
  // A repeat answers as the first did and moves nothing.
  Answer again = Post("/tutorial/checkpoints/complete", R"({"checkpoints":[99]})", me);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(std::string(Json(again)["stateVersion"].as_string()), me.version);
  for (const char* bad : {R"({"checkpoints":[]})", R"({"checkpoints":[-1]})", R"({"checkpoints":[100000]})"})
    EXPECT_EQ(Post("/tutorial/checkpoints/complete", bad, me).status, 400) << bad;
  Answer done = Post("/tutorial/complete", "", me);
  ASSERT_EQ(done.status, 200) << done.body;
  auto team = Json(done)["team"].as_object();
  EXPECT_FALSE(team.contains("state") && team.at("state") == "TUTORIAL");
  EXPECT_FALSE(Full(me)["team"].as_object().contains("state") && Full(me)["team"].at("state") == "TUTORIAL");
}

// The tutorial pays as it goes, each once: the match's coins as it is reported finished, then, when the guide has
// shown them (checkpoint 300), the first level's fame, whose level-up message is in the same answer.
TEST_F(TutorialServerTest, TheTutorialPaysTheMatchThenTheFirstLevelOnce) {
  Start(true);
  Signed me = Login("tut-pay");
  const int64_t vc = Full(me)["team"].at("vc").as_int64();
  Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[99]})", me);
  auto finished = Ok("/tutorial/match/finished", "", me);
  EXPECT_EQ(finished["team"].at("vc").as_int64(), vc + 400);
  EXPECT_EQ(finished["lastRewards"].as_array()[0].at("value").as_int64(), 400);
  auto levelUps = [](const bj::object& state) {
    int n = 0;
    for (auto& m : state.at("inbox").as_array()) n += m.at("templateId") == "LevelUp";
    return n;
  };
  auto shown = Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[300]})", me);
  EXPECT_EQ(shown["team"].at("fame").at("level").as_int64(), 2);
  ASSERT_TRUE(shown.contains("inbox"));
  EXPECT_EQ(levelUps(shown), 1);
  // Again, or a later look at the inbox, pays and tells nothing more.
  auto again = Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[300]})", me);
  EXPECT_FALSE(again.contains("inbox"));
  auto later = Full(me);
  EXPECT_EQ(later["team"].at("fame").at("level").as_int64(), 2);
  EXPECT_EQ(later["team"].at("vc").as_int64(), vc + 400);
  EXPECT_EQ(levelUps(later), 1);
}

// A club in the tutorial plays no league match: its season waits, and once the tutorial ends (finished or skipped,
// hours after the sign-up) the first match comes as long after that moment as a club without the tutorial has it
// after its sign-up.
TEST_F(TutorialServerTest, TheFirstLeagueMatchFollowsTheEndOfTheTutorial) {
  auto firstStart = [&](const Signed& who) {
    int64_t first = INT64_MAX;
    auto answer = Json(Post("/fixtures/get", "", who.session));
    for (auto& f : answer["fixtures"].as_array()) {
      EXPECT_NE(f.at("state"), "RANKED") << "settled before its time";
      first = std::min(first, f.at("startTime").as_int64());
    }
    return first;
  };
  Signed plain = Login("tut-league-plain");
  const int64_t wait = firstStart(plain) - clock->NowMs();
  ASSERT_GT(wait, 0);
  Start(true);
  Signed me = Login("tut-league");
  clock->Advance(5 * 3'600'000);
  EXPECT_GT(firstStart(me), clock->NowMs());
  const int64_t ended = clock->NowMs();
  // The answer names the first league match as the current one: home shows it at once.
  const auto done = Ok("/tutorial/complete", "", me);
  auto fixtures = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  ASSERT_FALSE(fixtures.empty());
  const auto first = std::ranges::min_element(
      fixtures, [](auto& a, auto& b) { return a.at("startTime").as_int64() < b.at("startTime").as_int64(); });
  ASSERT_TRUE(done.contains("currentMatchId"));
  EXPECT_EQ(done.at("currentMatchId").as_int64(), first->at("matchId").as_int64());
  EXPECT_EQ(firstStart(me), ended + wait);
  clock->Advance(wait - 60'000);
  EXPECT_EQ(firstStart(me), ended + wait);
}

// The season waits, the rest of the game does not: a scrim played in the tutorial is settled and paid.
TEST_F(TutorialServerTest, AScrimPlayedInTheTutorialIsSettledAndPaid) {
  Start(true);
  Signed me = Login("tut-scrim");
  auto s = Full(me);
  const int64_t vc = s["team"].at("vc").as_int64();
  const int64_t opponent = s["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(opponent) + R"(,"slotIndex":-1})", me);
  clock->Advance(16LL * 60'000);
  ASSERT_EQ(Post("/matchv3/currentMetadata/get", "", me).status, 200);
  EXPECT_GT(Full(me)["team"].at("vc").as_int64(), vc);
}

TEST_F(TutorialServerTest, TheTutorialMatchIsCurrentFromItsJoiningToItsEnd) {
  Start(true);
  Signed me = Login("tut-match");
  // Before the joining, the current match is whatever the league has.
  EXPECT_NE(IntOf(ServerTest::Full(me), "currentMatchId"), -1);
  auto joined = Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[99]})", me);
  EXPECT_EQ(IntOf(joined, "currentMatchId"), -1);
  // A start after the joining finds it too.
  EXPECT_EQ(IntOf(ServerTest::Full(me), "currentMatchId"), -1);
  auto meta = Json(Post("/matchv3/currentMetadata/get", "", me));
  EXPECT_EQ(IntOf(meta, "matchId"), -1);
  EXPECT_EQ(meta.at("type"), "TUTORIAL");
  EXPECT_EQ(meta.at("teamBlue").at("teamId"), meta.at("teamIdBlue"));
  EXPECT_EQ(IntOf(meta, "teamIdBlue"), me.userId);
  EXPECT_EQ(meta.at("teamRed").at("teamId"), meta.at("teamIdRed"));
  EXPECT_NE(IntOf(meta, "teamIdRed"), me.userId);

  auto finished = Ok("/tutorial/match/finished", "", me);
  EXPECT_EQ(Checkpoints(finished), (std::vector<int64_t>{0, 99, 299}));
  EXPECT_NE(IntOf(finished, "currentMatchId"), -1);
  auto after = Post("/matchv3/currentMetadata/get", "", me).body;
  EXPECT_TRUE(after == "null" || IntOf(bj::parse(after).as_object(), "matchId") > 0) << after.substr(0, 80);
  // The team stays in the tutorial: its end is the tutorial's own request.
  EXPECT_EQ(ServerTest::Full(me)["team"].at("state"), "TUTORIAL");
  // Told again later, it answers and changes nothing.
  Answer again = Post("/tutorial/match/finished", "{}", me);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(std::string(Json(again)["stateVersion"].as_string()), me.version);
  EXPECT_EQ(Checkpoints(ServerTest::Full(me)), (std::vector<int64_t>{0, 99, 299}));
}

TEST_F(TutorialServerTest, AFinishedTutorialMatchIsRefusedWithoutOneAndForAnyBody) {
  Start(true);
  Signed me = Login("tut-hostile"), other = Login("tut-other");
  // Not joined yet: there is nothing to finish.
  EXPECT_EQ(Post("/tutorial/match/finished", "", me).status, 409);
  Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[99]})", me);
  Ok("/tutorial/checkpoints/complete", R"({"checkpoints":[99]})", other);
  const std::string huge = R"({"matchId":")" + std::string(1 << 20, '7') + R"("})";
  for (const std::string& bad :
       {std::string(R"({"matchId":-1})"), std::string(R"({"matchId":"x"})"), std::string(R"({"checkpoints":[299]})"),
        std::string("[]"), std::string("-1"), std::string("99999999999999999999"), std::string("{"), huge}) {
    Answer a = Post("/tutorial/match/finished", bad, me);
    EXPECT_GE(a.status, 400) << bad.substr(0, 40);
    EXPECT_LT(a.status, 500) << bad.substr(0, 40);
  }
  EXPECT_EQ(IntOf(ServerTest::Full(me), "currentMatchId"), -1);
  // One team's end of its match is its own.
  Ok("/tutorial/match/finished", "", other);
  auto mine = ServerTest::Full(me);
  EXPECT_EQ(Checkpoints(mine), (std::vector<int64_t>{0, 99}));
  EXPECT_EQ(IntOf(mine, "currentMatchId"), -1);
  EXPECT_EQ(Post("/tutorial/match/finished", "", "not-a-session").status, 401);
}

}  // namespace
}  // namespace tolva::server::test

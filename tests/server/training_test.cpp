// The bundled server's trainings: the plans a club has, a training's cost and gains written into the players and
// tactics its matches are played with, the gains answered once, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/record.h"
#include "model/team.h"
#include "server/db.h"
#include "server/match/matchv3.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int kPrecisionDrill = 103, kTimingBootcamp = 121, kRecreation = 131, kTimingTactics = 145;

class TrainingTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  /// Posts and expects 200; takes the answer's state version.
  bj::object Ok(const std::string& path, const std::string& body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  static std::vector<int64_t> PlayerIds(const bj::object& state, size_t n = 99) {
    std::vector<int64_t> ids;
    for (auto& p : state.at("team").at("players").as_array())
      if (ids.size() < n) ids.push_back(p.at("playerId").as_int64());
    return ids;
  }
  static std::string Start(int plan, const std::vector<int64_t>& ids) {
    std::string list;
    for (auto id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    return R"({"configTrainingId":)" + std::to_string(plan) + R"(,"playerIds":[)" + list + R"(],"videoType":null})";
  }
  static int64_t Attribute(const bj::object& state, int64_t playerId, std::string_view type) {
    for (auto& p : state.at("team").at("players").as_array())
      if (p.at("playerId").as_int64() == playerId)
        for (auto& a : p.at("attributes").as_array())
          if (a.at("type").as_string() == type) return a.at("currentValue").as_int64();
    ADD_FAILURE() << "no attribute " << type << " of " << playerId;
    return -1;
  }
  static std::map<int64_t, int64_t> TacticLevels(const bj::object& state) {
    std::map<int64_t, int64_t> levels;
    for (auto& t : state.at("team").at("knownBaseTactics").as_array())
      levels[t.at("tacticId").as_int64()] = t.at("trainingLevel").as_int64();
    return levels;
  }
  static int32_t Power(const bj::object& state) {
    return model::ReadRecord<model::Team>(bj::serialize(state.at("team")))->TeamPower();
  }
  static bj::object PlanOf(const bj::object& state, int id) {
    for (auto& p : state.at("trainingPlans").as_array())
      if (p.at("configTrainingId").as_int64() == id) return p.as_object();
    ADD_FAILURE() << "no plan " << id;
    return {};
  }
  /// What a refused request must leave as it was: the team (players, tactics, balances) and the plans.
  static std::string Kept(const bj::object& s) {
    return bj::serialize(s.at("team")) + bj::serialize(s.at("trainingPlans"));
  }
};

// The catalogue as a club finds it: every plan's effects certain, attribute gains non-negative on real attributes,
// tactics plans three tactic gains beginning with an early tactic, one plan for each aspect's, condition costs
// negative, and the limited plans with their uses.
TEST_F(TrainingTest, ANewClubHasEveryPlanWithCertainEffectsAndTheLimitedPlansUses) {
  Signed me = Login("training-plans");
  auto s = Full(me);
  const std::set<std::string> attributes = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                            "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
  std::set<int64_t> earlyTactics;
  int limited = 0;
  ASSERT_GE(s.at("trainingPlans").as_array().size(), 10u);
  for (auto& entry : s.at("trainingPlans").as_array()) {
    auto& plan = entry.at("config").as_object();
    SCOPED_TRACE(bj::serialize(plan.at("name")));
    ASSERT_FALSE(plan.at("effects").as_array().empty());
    for (auto& e : plan.at("effects").as_array()) EXPECT_EQ(e.at("chance").to_number<double>(), 1.0);
    const auto& cost = plan.at("cost");
    if (cost.at("effectType") == "CONDITION") EXPECT_LT(cost.at("minValue").as_int64(), 0);
    const std::string session(plan.at("sessionType").as_string());
    if (session == "MECHANICS" || session == "PERSONALITY")
      for (auto& e : plan.at("effects").as_array()) {
        EXPECT_EQ(e.at("effectType"), "ATTRIBUTE");
        EXPECT_TRUE(attributes.count(std::string(e.at("subType").as_string())));
        EXPECT_GE(e.at("minValue").as_int64(), 0);
      }
    if (session == "TACTICS") {
      auto& effects = plan.at("effects").as_array();
      ASSERT_EQ(effects.size(), 3u);
      for (auto& e : effects) EXPECT_EQ(e.at("effectType"), "GAIN_TACTIC");
      earlyTactics.insert(std::stoll(std::string(effects[0].at("subType").as_string())));
    }
    if (plan.at("unlockCondition") == "LIMITED") {
      ++limited;
      EXPECT_EQ(entry.at("usagesLeft").as_int64(), 3);
    } else {
      EXPECT_EQ(entry.at("usagesLeft").as_int64(), -1);
    }
  }
  EXPECT_EQ(earlyTactics, (std::set<int64_t>{1, 2, 3, 4, 5})) << "the five early tactics, one per aspect";
  EXPECT_GE(limited, 1);
}

// More players than the plan needs all train: each gains what "lastRewards" says, once, pays the condition cost,
// and the team's power rises; the next answer carries no rewards.
TEST_F(TrainingTest, AnAttributePlanRaisesEveryPlayerNamedOnceAndTheTeamsPower) {
  Signed me = Login("training-attributes");
  auto before = Full(me);
  auto ids = PlayerIds(before, 4);
  auto after = Ok("/training/start", Start(kPrecisionDrill, ids), me);
  ASSERT_TRUE(after.contains("lastRewards"));
  auto& rewards = after.at("lastRewards").as_array();
  ASSERT_EQ(rewards.size(), ids.size());
  int64_t gained = 0;
  auto state = Full(me);
  for (auto& r : rewards) {
    EXPECT_EQ(r.at("effectType"), "ATTRIBUTE");
    EXPECT_EQ(r.at("subType"), "PRECISION");
    const int64_t id = r.at("playerId").as_int64(), v = r.at("value").as_int64();
    EXPECT_GE(v, 0);
    EXPECT_EQ(Attribute(state, id, "PRECISION"), Attribute(before, id, "PRECISION") + v) << id;
    gained += v;
  }
  ASSERT_GT(gained, 0);
  EXPECT_GT(Power(state), Power(before));
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(state.at("team").at("players").as_array()[i].at("condition").as_int64(),
              before.at("team").at("players").as_array()[i].at("condition").as_int64() - 10);
  EXPECT_FALSE(state.contains("lastRewards")) << "sent once";
  EXPECT_FALSE(Ok("/debug/ping", R"({"n":1})", me).contains("lastRewards"));
}

// A tactics plan raises its three tactics up to the level the analysts' room allows, the match then plays the
// trained level, and once all three are there the plan is refused.
TEST_F(TrainingTest, ATacticsPlanRaisesTheLevelsTheMatchPlaysUpToTheAnalystsLimit) {
  Signed me = Login("training-tactics");
  auto before = Full(me);
  auto ids = PlayerIds(before);
  ASSERT_EQ(TacticLevels(before)[1], 1);
  auto first = Ok("/training/start", Start(kTimingTactics, ids), me);
  ASSERT_EQ(first.at("lastRewards").as_array().size(), 3u);
  for (auto& r : first.at("lastRewards").as_array()) {
    EXPECT_EQ(r.at("effectType"), "GAIN_TACTIC");
    EXPECT_EQ(r.at("value").as_int64(), 1);
  }
  auto levels = TacticLevels(Full(me));
  EXPECT_EQ(levels[1], 2);
  EXPECT_EQ(levels[9], 1) << "a tactic the team did not know can now be chosen";
  EXPECT_EQ(levels[15], 1);

  auto second = Ok("/training/start", Start(kTimingTactics, ids), me);
  EXPECT_EQ(second.at("lastRewards").as_array()[0].at("value").as_int64(), 0) << "at the limit of a closed room";
  auto full = Full(me);
  EXPECT_EQ(Post("/training/start", Start(kTimingTactics, ids), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(full));

  // The scrim plays the early tactic (1) at the level trained.
  auto offer = full.at("scrimOpponents").at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  const int64_t scrim = Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(offer) + "}", me)["currentMatchId"]
                            .to_number<int64_t>();
  auto meta = Json(Post("/1-0/matchv3/getMetadata", R"({"matchId":)" + std::to_string(scrim) + "}", me));
  clock->Set(meta["matchMetadata"].at("startTime").to_number<int64_t>() + 1000);
  Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(scrim) + "}", me);
  Db reader(dir.path / "data" / "server.db");
  auto input = match::WatchedInput(reader, scrim);
  ASSERT_TRUE(input);
  const bool ownBlue =
      meta["matchMetadata"].at("teamIdBlue").to_number<int64_t>() == full.at("team").at("teamId").as_int64();
  int early = 0;
  for (auto& t : input->tactics())
    if ((t.side() == proto::SIDE_BLUE) == ownBlue && t.metaphase() == proto::META_PHASE_EARLY) early = t.tactic_level();
  EXPECT_EQ(early, 2);
}

// The team tells the client the tactic level its trainings stop at: the analysts' room's limit, which a tactics
// plan reaches before its refusal and which the room's next level raises.
TEST_F(TrainingTest, TheTeamCarriesTheTacticLevelItsTrainingsStopAt) {
  Signed me = Login("training-tactic-cap");
  auto cap = [](const bj::object& s) { return s.at("team").at("tacticMaxLevel").as_int64(); };
  auto before = Full(me);
  auto ids = PlayerIds(before);
  ASSERT_EQ(cap(before), 2) << "a closed analysts' room";
  Ok("/training/start", Start(kTimingTactics, ids), me);
  auto atCap = Ok("/training/start", Start(kTimingTactics, ids), me);
  EXPECT_EQ(cap(atCap), 2);
  for (auto id : {1, 9, 15}) EXPECT_EQ(TacticLevels(atCap)[id], cap(atCap)) << "tactic " << id;
  EXPECT_EQ(Post("/training/start", Start(kTimingTactics, ids), me).status, 409);

  const auto room = [](const char* type) { return R"({"type":")" + std::string(type) + "\"}"; };
  auto upgrade = [&](const char* r) {
    Ok("/gaminghouse/upgrade", room(r), me);
    Ok("/gaminghouse/upgrade/skip", room(r), me);
    return Ok("/gaminghouse/upgrade/collect", room(r), me);
  };
  upgrade("OFFICE");  // opens the analysts' room
  EXPECT_EQ(cap(Full(me)), 2);
  Ok("/unlocks/confirm", R"({"feature":"ANALYSTS_ROOM"})", me);
  EXPECT_EQ(cap(upgrade("ANALYSTS")), 3) << "answered with the room's new level";
  EXPECT_EQ(cap(Full(me)), 3);
  auto raised = Ok("/training/start", Start(kTimingTactics, ids), me);
  EXPECT_EQ(TacticLevels(raised)[1], 3);
}

// A recreation is refused to a team in full condition; after a training it restores the condition for hard
// currency. A limited plan stays among the plans after its last use and is refused then.
TEST_F(TrainingTest, ARecreationRestoresConditionForGemsAndALimitedPlanEndsWithItsUses) {
  Signed me = Login("training-recreation");
  auto before = Full(me);
  auto ids = PlayerIds(before);
  EXPECT_EQ(Post("/training/start", Start(kRecreation, ids), me).status, 409) << "the team is in full condition";
  for (int use = 0; use < 3; ++use) Ok("/training/start", Start(kTimingBootcamp, ids), me);
  auto tired = Full(me);
  EXPECT_EQ(PlanOf(tired, kTimingBootcamp).at("usagesLeft").as_int64(), 0);
  EXPECT_EQ(Post("/training/start", Start(kTimingBootcamp, ids), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(tired));

  auto rested = Ok("/training/start", Start(kRecreation, ids), me);
  EXPECT_EQ(rested.at("team").at("hc").as_int64(), tired.at("team").at("hc").as_int64() - 30);
  auto& rewards = rested.at("lastRewards").as_array();
  ASSERT_EQ(rewards.size(), ids.size());
  auto now = Full(me);
  for (size_t i = 0; i < ids.size(); ++i) {
    const int64_t was = tired.at("team").at("players").as_array()[i].at("condition").as_int64();
    EXPECT_EQ(rewards[i].at("effectType"), "CONDITION");
    EXPECT_EQ(rewards[i].at("value").as_int64(), std::min<int64_t>(40, 100 - was));
    EXPECT_EQ(now.at("team").at("players").as_array()[i].at("condition").as_int64(), std::min<int64_t>(100, was + 40));
  }
}

// A recreation paid by video costs no gems and one of the day's watches, which the video limits count down; the
// same transaction is paid once, a video start without one is refused, and once the watches are spent a video pays
// nothing more.
TEST_F(TrainingTest, ARecreationPaidByVideoSpendsAWatchOncePerTransaction) {
  Signed me = Login("training-video");
  auto ids = PlayerIds(Full(me));
  auto watches = [&](const bj::object& state) {
    for (auto& l : state.at("videoLimits").as_array())
      if (l.at("type") == "RECREATION_COST") return l.at("currentValue").as_int64();
    return int64_t{-1};
  };
  auto byVideo = [&](const std::string& transaction) {
    std::string body = Start(kRecreation, ids);
    body.replace(body.find("\"videoType\":null"), 16,
                 R"("videoType":"RECREATION_COST","transactionId":")" + transaction + "\"");
    return body;
  };
  EXPECT_EQ(watches(Full(me)), 3);
  for (int use = 0; use < 3; ++use) Ok("/training/start", Start(kTimingBootcamp, ids), me);
  auto tired = Full(me);
  EXPECT_EQ(Post("/training/start", byVideo(""), me).status, 400) << "a video start names its transaction";
  auto rested = Ok("/training/start", byVideo("100_7"), me);
  EXPECT_EQ(rested.at("team").at("hc").as_int64(), tired.at("team").at("hc").as_int64()) << "no gems";
  EXPECT_EQ(watches(rested), 2);
  EXPECT_EQ(watches(Full(me)), 2);
  EXPECT_EQ(Post("/training/start", byVideo("100_7"), me).status, 409) << "paid once";
  for (const char* t : {"101_7", "102_7"}) {
    // Each recreation needs a tired team: one more bootcamp is not left, so the condition is spent by hand.
    Db(dir.path / "data" / "server.db")
        .Prepare("UPDATE game_teams SET body = json_set(body, '$.players[0].condition', 10) WHERE team_id = ?1")
        .Bind(tired.at("team").at("teamId").as_int64())
        .Run();
    Ok("/training/start", byVideo(t), me);
  }
  EXPECT_EQ(watches(Full(me)), 0);
  Db(dir.path / "data" / "server.db")
      .Prepare("UPDATE game_teams SET body = json_set(body, '$.players[0].condition', 10) WHERE team_id = ?1")
      .Bind(tired.at("team").at("teamId").as_int64())
      .Run();
  auto spent = Full(me);
  EXPECT_EQ(Post("/training/start", byVideo("103_7"), me).status, 409) << "no watches left";
  EXPECT_EQ(Kept(Full(me)), Kept(spent));
}

// A resent start gets its first answer and trains once.
TEST_F(TrainingTest, AResentStartGetsItsFirstAnswerAndTrainsOnce) {
  Signed me = Login("training-resend");
  auto ids = PlayerIds(Full(me), 3);
  const std::string version = me.version;
  Answer first = Post("/training/start", Start(kPrecisionDrill, ids), me);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(Post("/training/start", Start(kPrecisionDrill, ids), me.session, version).body, first.body);
  auto s = Full(me);
  EXPECT_EQ(s.at("team").at("players").as_array()[0].at("condition").as_int64(), 90) << "charged once";
}

// Hostile and unfit starts are refused with a 4xx and change nothing: bad types, unknown ids, too few, repeated,
// negative and huge numbers, a megabyte, a video nobody watched, a player at full potential or in a match, and
// another club's session naming this club's players.
TEST_F(TrainingTest, RefusedStartsChangeNothing) {
  Signed me = Login("training-hostile"), theirs = Login("training-theirs");
  auto before = Full(me);
  auto ids = PlayerIds(before);
  const std::string id = std::to_string(ids[0]);
  const std::vector<std::string> bodies = {
      "{}",
      "[]",
      "not json",
      R"({"configTrainingId":"103","playerIds":[)" + id + "]}",
      R"({"configTrainingId":103,"playerIds":)" + id + "}",
      R"({"configTrainingId":103,"playerIds":["x"]})",
      R"({"configTrainingId":103,"playerIds":null})",
      R"({"configTrainingId":-103,"playerIds":[)" + id + "]}",
      R"({"configTrainingId":99999999999,"playerIds":[)" + id + "]}",
      R"({"configTrainingId":424242,"playerIds":[)" + id + "]}",
      R"({"configTrainingId":103,"playerIds":[-1,-2,-3]})",
      R"({"configTrainingId":103,"playerIds":[99999999999]})",
      Start(kPrecisionDrill, {ids[0], ids[1]}),
      Start(kPrecisionDrill, {ids[0], ids[0], ids[1]}),
      Start(kTimingTactics, {ids[0], ids[1], ids[2], ids[3]}),
      R"({"configTrainingId":103,"playerIds":[)" + id + "," + std::to_string(ids[1]) + "," + std::to_string(ids[2]) +
          R"(],"videoType":"RECREATION_COST"})",
      R"({"configTrainingId":103,"playerIds":[)" + id + R"(],"videoType":7})",
      "{\"configTrainingId\":103,\"playerIds\":[" + id + "],\"x\":\"" + std::string(1 << 20, 'A') + "\"}",
  };
  for (auto& body : bodies) {
    Answer a = Post("/training/start", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 80);
    EXPECT_LT(a.status, 500) << body.substr(0, 80);
  }
  EXPECT_EQ(Post("/training/start", Start(kPrecisionDrill, {ids[0], ids[1], ids[2]}), theirs).status, 400);
  EXPECT_EQ(Kept(Full(me)), Kept(before));

  // A player at full potential takes no individual plan.
  Db(dir.path / "data" / "server.db")
      .Prepare("UPDATE game_teams SET body = json_set(body, '$.players[0].powerPotential', 1) WHERE team_id = ?1")
      .Bind(before.at("team").at("teamId").as_int64())
      .Run();
  auto capped = Full(me);
  EXPECT_EQ(Post("/training/start", Start(kPrecisionDrill, {ids[0], ids[1], ids[2]}), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(capped));

  // A fielded player trains nothing while a scrim runs.
  auto offer = capped.at("scrimOpponents").at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(offer) + "}", me);
  auto playing = Full(me);
  EXPECT_EQ(Post("/training/start", Start(kPrecisionDrill, {ids[1], ids[2], ids[3]}), me).status, 409);
  EXPECT_EQ(Kept(Full(me)), Kept(playing));
}

}  // namespace
}  // namespace tolva::server::test

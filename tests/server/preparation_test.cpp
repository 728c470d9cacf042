// The match preparation through the server's paths: what the set-up requests accept and answer, and what
// they saved reaching the match the coach then watches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/build_paths.h"
#include "model/record.h"
#include "model/team.h"
#include "proto/match.h"
#include "rules/archetype.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/league_matches.h"
#include "server/match/league_runner.h"
#include "server/match/matchv3.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;
namespace pm = proto::matchcalc;

// Each test signs in one coach as me and sends requests through these helpers. Ok stores the
// stateVersion of an answer in me, and the next Post that is handed me works from that value, so a
// change sent by other means leaves me.version behind.
class PreparationTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    me = Login("prep-coach");
  }
  // Sends only the session and leaves me.version as it was, unlike Ok.
  bj::object Full() { return Json(Post("/state/get", "", me.session)); }
  // A wrong status is recorded but does not stop the test: the body is still parsed and returned,
  // so a refused request may show up again in the caller's own checks.
  bj::object Ok(const std::string& path, const std::string& body) {
    Answer a = Post(path, body, me);
    EXPECT_EQ(a.status, 200) << path << " " << a.body;
    auto o = Json(a);
    if (o.contains("stateVersion")) me.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  // as_object throws when matchMetadata is absent or null, so a refused request ends the test here
  // instead of handing back an empty object.
  bj::object Metadata(int64_t id) {
    return Json(Post("/1-0/matchv3/getMetadata", R"({"matchId":)" + std::to_string(id) + "}", me))["matchMetadata"]
        .as_object();
  }
  /// The match as revealed a moment after its start: its picks and bans, and the input frozen then.
  std::pair<pm::MatchOutput, pm::MatchInput> Started(int64_t id) {
    // startTime is in milliseconds, so this is one second past the start. The clock is set to an
    // absolute time, not advanced, and must be there before the details are asked for.
    clock->Set(Metadata(id)["startTime"].to_number<int64_t>() + 1000);
    pm::MatchOutput out;
    EXPECT_TRUE(
        out.ParseFromString(Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(id) + "}", me).body));
    // The details answer carries the output alone, so the input is read from the server's database
    // file over a connection of the test's own.
    Db reader(dir.path / "data" / "server.db");
    auto input = match::WatchedInput(reader, id);
    EXPECT_TRUE(input) << "the input is frozen at the start";
    // Without a stored input the caller gets an empty one: the failure is already recorded, and
    // checks for a fielded player fail instead of reading through an empty optional.
    return {out, input ? *input : pm::MatchInput{}};
  }
  /// The first reserve of the own team and the player fielded in the role it moves into.
  std::pair<int64_t, int64_t> ReserveAndItsRival() {
    // auto copies the array, which is needed because the state returned by Full() is a temporary.
    auto players = Full()["team"].at("players").as_array();
    for (auto& p : players) {
      // An empty currentRole marks a player on the bench.
      if (!p.at("currentRole").as_string().empty()) continue;
      std::string role;
      // Only the first ROLE entry counts, so the order of the proficiencies decides the role. A
      // player listed with TOP and then SUPPORT gives TOP.
      for (auto& prof : p.at("proficiencies").as_array())
        if (prof.at("type") == "ROLE" && role.empty()) role = prof.at("specifier").as_string();
      for (auto& q : players)
        if (q.at("currentRole").as_string() == role) return {p.at("playerId").as_int64(), q.at("playerId").as_int64()};
    }
    // Callers go on with the ids 0 and 0 after this, so later failures in the same test may only
    // follow from this one.
    ADD_FAILURE() << "no reserve";
    return {0, 0};
  }

  Signed me;
};

// The guest's bans, lineup, preset and lane are what the scrim and the league match then play with: exactly
// the bans saved, no banned champion picked by either side, the benched player absent, the lane chosen.
TEST_F(PreparationTest, TheSavedBansLineupPresetAndLaneReachScrimsAndLeagueMatches) {
  // Kept in the order sent, because the comparison with the match's bans further down is by
  // position as well as by value.
  const std::vector<int> saved = {3, 9, 14, 21, 28};
  Ok("/setup/bans", R"({"bans":[3,9,14,21,28]})");
  // Has to come before the swap: once the reserve holds a role it is no longer found as one.
  auto [reserve, benched] = ReserveAndItsRival();
  Ok("/setup/swap", R"({"playerId1":)" + std::to_string(reserve) + "}");
  Ok("/setup/picks", R"({"presetId":3})");
  Ok("/setup/priorityLane", R"({"priorityLane":"TOP"})");
  const int64_t ownId = Full()["team"].at("teamId").as_int64();
  // Read before the scrim is made, because the create request answers the scrim's id under this
  // same key.
  const int64_t league = Full()["currentMatchId"].to_number<int64_t>();

  auto offer = Full()["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  const int64_t scrim =
      Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(offer) + "}")["currentMatchId"].to_number<int64_t>();
  for (int64_t id : {scrim, league}) {
    SCOPED_TRACE(id == scrim ? "scrim" : "league match");
    // Looked up for each match, since the own team need not be on the same side in both.
    const bool ownBlue = Metadata(id)["teamIdBlue"].to_number<int64_t>() == ownId;
    auto [out, input] = Started(id);
    ASSERT_EQ(out.picks_and_bans_size(), 10);
    std::vector<int> ownBans;
    std::set<int> allBans, picks;
    for (const auto& pb : out.picks_and_bans()) {
      // Relies on the entity numbers of Blue all lying below the first one of Red.
      const bool blue = pb.entity() < pm::ENTITY_ID_RED_TOP;
      // True for the own side whichever colour it has: when the own team is Red, ownBlue is false,
      // and a Red entry has blue false too, so the two are equal.
      if (blue == ownBlue) ownBans.push_back(pb.banned_champion());
      allBans.insert(pb.banned_champion());
      picks.insert(pb.picked_champion());
    }
    EXPECT_EQ(ownBans, saved);
    // A set drops repeats, so ten entries with ten different values mean the opponent repeated
    // none of the own bans.
    EXPECT_EQ(allBans.size(), 10u) << "ten distinct bans";
    for (int c : picks) EXPECT_FALSE(allBans.count(c)) << "banned champion " << c << " picked";
    EXPECT_EQ(picks.size(), 10u);
    std::set<uint64_t> fielded;
    for (const auto& p : input.players())
      if ((p.side() == proto::SIDE_BLUE) == ownBlue) fielded.insert(p.player_id());
    EXPECT_TRUE(fielded.count(static_cast<uint64_t>(reserve)));
    EXPECT_FALSE(fielded.count(static_cast<uint64_t>(benched))) << "the benched player plays";
    // The own side must show the lane saved above, while the opponent is expected to keep MID.
    for (const auto& lane : out.default_priority_lane())
      EXPECT_EQ(lane.prioritylane(), (lane.side() == proto::SIDE_BLUE) == ownBlue ? pm::LANE_TOP : pm::LANE_MID);
  }
}

// A league match that the coach never watched is reported as it was played: the roster of its day and the
// winner the table counted, even after the lineup changed.
TEST_F(PreparationTest, AnUnwatchedMatchIsReportedWithTheRosterItWasPlayedWith) {
  // The same data with the calculator deciding the league.
  server.reset();
  ServerOptions options = Options();
  options.matchRunner = match::CalculatedMatches(tolva::build_paths::SourceDir() / "content");
  // The earlier server is released before this one is made, so two never run on the same data at
  // once. The session in me dates from before the restart and is used on with the new server.
  server = std::make_unique<Server>(options);
  auto [reserve, benched] = ReserveAndItsRival();
  const int64_t league = Full()["currentMatchId"].to_number<int64_t>();
  // One hour past the start, by which time the metadata must give the phase as Ended.
  clock->Set(Metadata(league)["startTime"].to_number<int64_t>() + int64_t{3600} * 1000);
  // The answer is not used. The request comes after the match's time but before the swap, while
  // the old lineup still stands; with the two calls exchanged, the roster checks below would no
  // longer tell the lineups apart.
  Full();
  Ok("/setup/swap", R"({"playerId1":)" + std::to_string(reserve) + "}");

  auto md = Metadata(league);
  EXPECT_EQ(md["currentPhase"].as_string(), "Ended");
  pm::MatchOutput out;
  Answer details = Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(league) + "}", me);
  ASSERT_EQ(details.status, 200);
  ASSERT_TRUE(out.ParseFromString(details.body));
  Db reader(dir.path / "data" / "server.db");
  auto row = FindMatch(reader, league);
  ASSERT_TRUE(row);
  // The output names a side and the table a team id, so the side is turned into an id through the
  // row before the two are compared.
  const int32_t winner = out.winner() == proto::SIDE_BLUE ? row->blueTeamId : row->redTeamId;
  EXPECT_EQ(winner, row->winnerTeamId) << "the report shows another result than the table";
  EXPECT_EQ(md["teamIdWinner"].to_number<int32_t>(), row->winnerTeamId);
  auto input = match::WatchedInput(reader, league);
  ASSERT_TRUE(input) << "the input was not kept when the match was played";
  std::set<uint64_t> fielded;
  for (const auto& p : input->players()) fielded.insert(p.player_id());
  EXPECT_TRUE(fielded.count(static_cast<uint64_t>(benched))) << "the player of the match day is missing";
  EXPECT_FALSE(fielded.count(static_cast<uint64_t>(reserve))) << "the later lineup replaced the match's";
  // The same id was answered with 200 for the match's own coach, so the 403 depends on who asks
  // and not on the match.
  const Signed other = Login("another-coach");
  for (const char* path : {"/1-0/matchv3/getMetadata", "/1-0/matchv3/getDetails"})
    EXPECT_EQ(Post(path, R"({"matchId":)" + std::to_string(league) + "}", other).status, 403) << path;
}

// A set-up body that does not fit the own team is refused with a 4xx and changes nothing; each accepted one
// answers the parts the client applies.
TEST_F(PreparationTest, SetupRequestsRefuseWhatDoesNotFitTheTeamAndAnswerTheirParts) {
  auto [reserve, rival] = ReserveAndItsRival();
  const std::string fielded = std::to_string(rival);
  struct Case {
    const char* path;
    std::string body;
  };
  // Most cases sit next to an accepted value. Presets 0 and 6 lie just outside, and the bans come
  // as four, six or with 9 twice. 4294967299 is 2^32 + 3 and would turn into champion 3 if cut to
  // 32 bits, as 4294967297 would turn into player 1. 28.0 and 28e0 equal 28 but are not written as
  // integers, and are refused for that.
  const Case bad[] = {
      {"/setup/picks", R"({"presetId":0})"},
      {"/setup/picks", R"({"presetId":6})"},
      {"/setup/picks", R"({"presetId":"3"})"},
      {"/setup/bans", R"({"bans":[3,9,14,21]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,28,2]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,9]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,-4]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,31]})"},
      {"/setup/bans", R"({"bans":[1,2,4,5,4294967299]})"},
      {"/setup/bans", R"({"bans":[1,2,4,5,2.5]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,28.0]})"},
      {"/setup/bans", R"({"bans":[3,9,14,21,28e0]})"},
      {"/setup/bans", R"({"bans":null})"},
      {"/setup/swap", R"({"playerId1":999})"},
      {"/setup/swap", R"({})"},
      {"/setup/swap", R"({"playerId1":4294967297})"},
      {"/player/seen", R"({"playerId":999})"},
      {"/player/seen", R"({"playerId":-1})"},
  };
  // One snapshot serves all the refusals: the team is compared as text after the last of them, so
  // a change made by any case would show.
  const std::string before = bj::serialize(Full()["team"]);
  for (const auto& c : bad) {
    // Post and not Ok, which would count the refusal as a failure.
    Answer a = Post(c.path, c.body, me);
    EXPECT_GE(a.status, 400) << c.path << " " << c.body;
    EXPECT_LT(a.status, 500) << c.path << " " << c.body;
  }
  EXPECT_EQ(bj::serialize(Full()["team"]), before);

  const struct {
    const char* path;
    std::string body;
    // Keys the answer has to contain; further keys do not fail the test.
    std::vector<const char*> parts;
  } good[] = {
      {"/setup/picks", R"({"presetId":5})", {"team"}},
      {"/setup/bans", R"({"bans":[3,0,14,0,28]})", {"banSetup", "team"}},
      // The client sends a lane left unset under its name.
      {"/setup/priorityLane", R"({"priorityLane":"UNSPECIFIED"})", {"priorityLane"}},
      {"/setup/swap", R"({"playerId1":)" + std::to_string(reserve) + "}", {"players", "team"}},
      {"/player/seen", R"({"playerId":)" + fielded + "}", {"players"}},
  };
  for (const auto& c : good) {
    auto answer = Ok(c.path, c.body);
    for (const char* part : c.parts) EXPECT_TRUE(answer.contains(part)) << c.path << " answers no " << part;
  }
  auto team = Full()["team"].as_object();
  EXPECT_EQ(team["pickPresetId"], 5);
  // Compared as text, so the positions count too. 0 may stand twice and keeps its places, whereas
  // 9 given twice was refused above.
  EXPECT_EQ(bj::serialize(team["activeMatchSetup"].at("pickAndBanSetup").at("bans")), "[3,0,14,0,28]");
}

// Scouting reaches every team the coach meets, league bots and scrim bots included, by team id or by bot id
// alone; any other team is unknown.
TEST_F(PreparationTest, EveryOpponentCanBeScoutedAndNoOtherTeam) {
  auto state = Full();
  const int64_t league = state["currentMatchId"].to_number<int64_t>();
  // The opponent is whichever side does not carry the own team's id.
  const auto leagueBot = Metadata(league)["teamIdRed"].to_number<int64_t>() == state["team"].at("teamId").as_int64()
                             ? Metadata(league)["teamBlue"].as_object()
                             : Metadata(league)["teamRed"].as_object();
  const auto scrimBot = state["scrimOpponents"].at("opponents").as_array()[2].at("scrimTeam").as_object();
  // The bot id is serialized as JSON, which adds the quotes: ref(0, "") gives
  // {"teamId":0,"botId":""}.
  auto ref = [](int64_t id, const bj::value& bot) {
    return R"({"teamId":)" + std::to_string(id) + R"(,"botId":)" + bj::serialize(bot) + "}";
  };
  // The ways to name a team: both ids, the bot id with team id 0, the team id with an empty bot
  // id, and the own team with no botId key at all.
  const std::string met[] = {
      ref(leagueBot.at("teamId").as_int64(), leagueBot.at("botId")),
      ref(0, scrimBot.at("botId")),
      ref(scrimBot.at("teamId").as_int64(), ""),
      R"({"teamId":)" + std::to_string(state["team"].at("teamId").as_int64()) + "}",
  };
  for (const auto& body : met) {
    Answer showcase = Post("/showcase/scout", body, me);
    EXPECT_EQ(showcase.status, 200) << body;
    EXPECT_TRUE(Json(showcase)["slots"].is_array()) << body;
    Answer team = Post("/team/get", body, me);
    ASSERT_EQ(team.status, 200) << body;
    EXPECT_EQ(Json(team)["team"].at("players").as_array().size() >= 5, true) << body;
  }
  Signed other = Login("prep-other");
  const int64_t othersBot = Json(Post("/state/get", "", other.session))["scrimOpponents"]
                                .at("opponents")
                                .as_array()[0]
                                .at("scrimTeam")
                                .at("teamId")
                                .as_int64();
  // The fourth body joins a scrim bot's team id with the league bot's bot id. Each is known by
  // itself, but they name different teams, so the pair must be unknown.
  const std::string unmet[] = {R"({"teamId":987654})", ref(0, "L0-1-1"), ref(0, ""),
                               ref(scrimBot.at("teamId").as_int64(), leagueBot.at("botId")),
                               R"({"teamId":)" + std::to_string(othersBot + 1000) + "}"};
  for (const auto& body : unmet) EXPECT_EQ(Post("/showcase/scout", body, me).status, 404) << body;
}

// What scouting and the champion details read of an opponent, for the league's and the scrims' bots alike:
// five fielded players with a role and a class, a reserve, gear that adds power, a potential above the power.
TEST_F(PreparationTest, OpponentsCarryWhatScoutingShows) {
  auto state = Full();
  const auto ownId = state["team"].at("teamId").as_int64();
  auto md = Metadata(state["currentMatchId"].to_number<int64_t>());
  // This and scrimBot are references into md and state, so both objects must outlive the loop
  // below.
  const auto& leagueBot = md["teamIdBlue"].to_number<int64_t>() == ownId ? md["teamRed"] : md["teamBlue"];
  const auto& scrimBot = state["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam");
  for (const bj::value* json : {&leagueBot, &scrimBot}) {
    // The JSON sent to the client is read back into the model, so the checks below run on the
    // model's own calculations.
    auto team = model::ReadRecord<model::Team>(bj::serialize(*json));
    SCOPED_TRACE(*team->name);
    ASSERT_EQ(team->GetParticipatingPlayers().size(), 5u);
    EXPECT_GE(team->GetReservePlayers().size(), 1u);
    for (const auto& p : team->GetParticipatingPlayers()) {
      EXPECT_EQ(proto::TextName(p->GetProficiencyRole()), proto::TextName(rules::RoleFromGameText(*p->currentRole)));
      EXPECT_TRUE(p->GetAllProficiencyClasses() && !p->GetAllProficiencyClasses()->empty());
      // Both sides use the same stat modifiers, so the difference does not come from the gear.
      EXPECT_GT(p->GetPowerPotential(team->StatMods().get()), p->GetPowerLevel(team->StatMods().get(), true));
    }
    EXPECT_GT(team->TeamPower(), team->BaseTeamPower()) << "no gear power";
    // The second call passes no modifiers, so each of these aspects must grow strictly through
    // them.
    for (auto aspect : {proto::ASPECT_PER_KNW, proto::ASPECT_TME_CRE})
      EXPECT_GT(team->GetTeamAspect(aspect, team->StatMods().get()), team->GetTeamAspect(aspect, nullptr));
  }
}

// A reserve with two lineup roles moves into its first one; the player there goes to the bench.
TEST_F(PreparationTest, ASwapMovesTheReserveIntoItsFirstRole) {
  const int32_t ownId = static_cast<int32_t>(Full()["team"].at("teamId").as_int64());
  // The rival is found before a role is added, so it is the player in the role that becomes the
  // reserve's second.
  auto [reserve, rival] = ReserveAndItsRival();
  int64_t displaced = 0;
  std::string first;
  {
    // The block closes this connection before the server is asked for the swap.
    Db db(dir.path / "data" / "server.db");
    auto team = store::LoadTeam(db, ownId, ownId);
    auto player = team->GetPlayerByPlayerId(reserve);
    // The added role must differ from the one the reserve has: a support gets TOP, any other
    // player gets SUPPORT.
    const bool support = player->GetProficiencyRole() == proto::ROLE_SUP;
    first = support ? "TOP" : "SUPPORT";
    // Inserted at the front because the order decides. At the back it would be the second role,
    // and the rival would be the one to leave.
    player->proficiencies->insert(player->proficiencies->begin(),
                                  model::PlayerProficiency::Make(model::PlayerProficiencyType::ROLE, first));
    displaced = team->GetPlayerByRole(support ? proto::ROLE_TOP : proto::ROLE_SUP)->playerId;
    // Written straight to the database, so the swap gives the expected role only if the server
    // works from the saved team.
    store::SaveTeam(db, ownId, *team, store::kOwn, 1);
  }
  auto players = Ok("/setup/swap", R"({"playerId1":)" + std::to_string(reserve) + "}")["players"].as_array();
  for (auto& p : players) {
    const int64_t id = p.at("playerId").as_int64();
    if (id == reserve) EXPECT_EQ(p.at("currentRole").as_string(), first);
    // An empty role means the bench, so the player in the added role has left the lineup.
    if (id == displaced) EXPECT_EQ(p.at("currentRole").as_string(), "");
    if (id == rival) EXPECT_NE(p.at("currentRole").as_string(), "") << "the player of its second role stays";
  }
}

}  // namespace
}  // namespace tolva::server::test

// The matchv3 paths on an in-process server whose clock the test moves.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "server/db.h"
#include "server/match/calculator.h"
#include "server/match/invariants.h"
#include "server/match/league_runner.h"
#include "server/match/matchv3.h"
#include "tests/server/match/match_fixture.h"
#include "tests/server/server_fixture.h"

namespace tolva::server::match {
namespace {

namespace pm = proto::matchcalc;

using test::ServerTest;
using test::Signed;

// Gives each test a signed-in player and a match made through the debug endpoint, starting at the
// clock's present time. Tests move the clock with At and then ask the server again, so what they
// see depends on the clock and on the requests made so far.
class MatchV3Test : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    who = Login("matchv3-player");
    start = clock->NowMs();
    // The start goes over in milliseconds of the server's own clock, which makes second 0 of the
    // schedule the moment of this request.
    Answer a = Post("/debug/matchv3/create", R"({"startAt":)" + std::to_string(start) + "}", who);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a match
    // id of 0.
    ASSERT_EQ(a.status, 200) << a.body;
    matchId = Json(a)["currentMatchId"].as_int64();
  }
  std::string Id() const { return R"({"matchId":)" + std::to_string(matchId) + "}"; }
  // Takes seconds from the match's start, as Schedule gives them, and cuts them to whole
  // milliseconds: At(2.5f) sets start + 2500. The time is counted from start and not from the last
  // call, so calls do not add up.
  void At(float seconds) { clock->Set(start + static_cast<int64_t>(seconds * 1000)); }
  // The body is a serialized protobuf message, not JSON. The checks here are EXPECT because
  // gtest's fatal ones need a function that returns void; after a failure the caller goes on with
  // whatever was parsed.
  pm::MatchOutput Details() {
    Answer a = Post("/1-0/matchv3/getDetails", Id(), who);
    EXPECT_EQ(a.status, 200) << a.body;
    pm::MatchOutput out;
    EXPECT_TRUE(out.ParseFromString(a.body));
    return out;
  }
  // Returns the status alone, as the tests tell an accepted choice from a refused one by it. The
  // role is put into the JSON unescaped, so it must be a plain name.
  int Choose(int phase, const std::string& role, int variant) {
    return Post("/1-0/matchv3/setup/play",
                R"({"matchId":)" + std::to_string(matchId) + R"(,"setup":{"role":")" + role + R"(","phase":)" +
                    std::to_string(phase) + R"(,"variant":)" + std::to_string(variant) + "}}",
                who)
        .status;
  }

  Signed who;
  int64_t start = 0;
  int64_t matchId = 0;
};

// The owner's 200 in the middle shows that the match id is good, so the refusals after it hang on
// who asks.
TEST_F(MatchV3Test, UnavailableMatchesAnswer403) {
  EXPECT_EQ(Post("/1-0/matchv3/getMetadata", R"({"matchId":999})", who).status, 403);
  EXPECT_EQ(Post("/1-0/matchv3/getMetadata", Id(), who).status, 200);
  Signed other = Login("someone-else");
  for (const char* path : {"/1-0/matchv3/getMetadata", "/1-0/matchv3/getDetails"})
    EXPECT_EQ(Post(path, Id(), other).status, 403) << path;
}

// Walks the match phase by phase with two looks at each: just before the deadline the phase must
// be missing, and at its load time it must be there. Each answer is also checked against the one
// before it.
TEST_F(MatchV3Test, RevealsEachPhaseBetweenItsDeadlineAndItsLoad) {
  const auto& cat = *testing::ShippedCatalogue();
  pm::MatchOutput previous = Details();
  EXPECT_EQ(previous.match().phases_size(), 0);
  // A match can be decided before kMaxPhases, so the walk ends at the first answer that names a
  // winner; the last check of the test makes sure that one did.
  for (int phase = 0; phase < kMaxPhases && previous.winner() == proto::SIDE_UNSPECIFIED; ++phase) {
    At(Schedule::Deadline(phase) - 0.1f);
    // Phases count from 0, so the index is also the number already out: before the deadline of
    // phase 2 there are two, 0 and 1, and at its load there are three.
    EXPECT_EQ(Details().match().phases_size(), phase) << "revealed before its deadline";
    At(Schedule::Load(phase));
    auto out = Details();
    ASSERT_EQ(out.match().phases_size(), phase + 1);
    auto broken = CheckMatchOutput(out, {.catalogue = &cat, .previous = &previous, .now = Schedule::Load(phase)});
    ASSERT_TRUE(broken.empty()) << Describe(broken);
    // Moved on only after the check, which needs the older answer to compare with.
    previous = out;
  }
  EXPECT_NE(previous.winner(), proto::SIDE_UNSPECIFIED);
}

// Sends four choices for phase 1: one accepted, a second that replaces it, one with an unknown
// role and one past the deadline. The plays of phase 1 then show which of them counted.
TEST_F(MatchV3Test, TheLastChoiceBeforeTheDeadlineWinsAndLaterOnesAre408) {
  // The options are read from the record of phase 0, which is out only from its load time on.
  At(Schedule::Load(0));
  auto before = Details();
  const pm::PowerPlayOption* offered = nullptr;
  // Blue's players come first among the entities, so the bound at Blue's support leaves Red out.
  // The first match is kept; it points into before, which therefore has to outlive it.
  for (const auto& o : before.match().phases(0).power_play_options())
    if (o.entity() <= pm::ENTITY_ID_BLUE_SUP && !offered) offered = &o;
  ASSERT_NE(offered, nullptr) << "no option for the own side";
  // The distance from Blue's top player is the index into kRoles: an entity two further on gives
  // 2, which is MID.
  int role = offered->entity() - pm::ENTITY_ID_BLUE_TOP;
  static const char* kRoles[] = {"TOP", "JNG", "MID", "BOT", "SUP"};
  At(Schedule::Select(1));
  // The modulo wraps round, so this is another role than the offered one even for SUP: (4 + 1) % 5
  // is 0, TOP.
  EXPECT_EQ(Choose(1, kRoles[(role + 1) % 5], 0), 200);
  EXPECT_EQ(Choose(1, kRoles[role], offered->lane_variants(0).variant()), 200);
  // Sent after the valid choice, so the playmaker check below also shows that a refused request
  // leaves the saved choice alone.
  EXPECT_EQ(Choose(1, "NOT_A_ROLE", 0), 400);
  At(Schedule::Deadline(1) + 0.01f);
  EXPECT_EQ(Choose(1, kRoles[(role + 2) % 5], 0), 408);
  At(Schedule::Load(1));
  auto out = Details();
  ASSERT_GE(out.match().phases_size(), 2);
  int powerPlays = 0;
  // Counts over the plays of both sides: exactly one power play means that the replaced choice and
  // the late one left no play of their own.
  for (const auto& play : out.match().phases(1).plays())
    if (play.is_power_play()) {
      ++powerPlays;
      EXPECT_EQ(play.playmaker(), offered->entity());
    }
  EXPECT_EQ(powerPlays, 1);
}

TEST_F(MatchV3Test, AChoiceThatNamesNoPlayIsRefusedAndWhatTheClientSendsIsTaken) {
  // Phase 1 is still open for choices at this time, so a refusal below is for the body (400) and
  // not for the deadline (408).
  At(Schedule::Select(0));
  // Left without its closing brace on purpose: each rest below completes the object, the shortest
  // with the brace alone.
  const std::string id = R"({"matchId":)" + std::to_string(matchId);
  // In turn: no setup, a null one, an empty one, no role, an empty role, and a phase written as a
  // floating-point number.
  for (const char* rest : {"}", R"(,"setup":null})", R"(,"setup":{}})", R"(,"setup":{"phase":1,"variant":2}})",
                           R"(,"setup":{"role":"","phase":1}})", R"(,"setup":{"role":"MID","phase":1.0}})"})
    EXPECT_EQ(Post("/1-0/matchv3/setup/play", id + rest, who).status, 400) << rest;
  // As the client writes them: members at their default left out, a lane play as the unspecified role.
  for (const char* rest : {R"(,"setup":{"role":"UNSPECIFIED","phase":1,"priorityLane":"BOT"}})",
                           R"(,"setup":{"role":"JNG","phase":1,"variant":2,"priorityLane":"UNSPECIFIED"}})"})
    EXPECT_EQ(Post("/1-0/matchv3/setup/play", id + rest, who).status, 200) << rest;
}

// Watches the league match that sign-up schedules, played by the real calculator. SetUp builds the
// server itself instead of calling the base's, because the runner has to be in the options the
// server is made from, and the login needs that server.
class LeagueMatchViewTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerOptions o = Options();
    o.matchRunner = CalculatedMatches(tolva::build_paths::SourceDir() / "content");
    server = std::make_unique<Server>(o);
    who = Login("league-watcher");
  }
  boost::json::object Metadata(int64_t id) {
    Answer a = Post("/1-0/matchv3/getMetadata", R"({"matchId":)" + std::to_string(id) + "}", who);
    EXPECT_EQ(a.status, 200) << a.body;
    return Json(a)["matchMetadata"].as_object();
  }
  Signed who;
};

// Follows one match from its announcement to its result and checks that state, metadata, details
// and fixtures speak of the same match and the same winner.
TEST_F(LeagueMatchViewTest, TheLeagueRecordsTheMatchThePlayerWatched) {
  int64_t id = Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>();
  ASSERT_GT(id, 0) << "the first league match is announced at sign-up";
  auto md = Metadata(id);
  EXPECT_EQ(md["matchType"], "SEASON_GROUP");
  Answer current = Post("/1-0/matchv3/currentMetadata/get", "", who);
  ASSERT_EQ(current.status, 200);
  EXPECT_EQ(Json(current)["matchId"].to_number<int64_t>(), id) << "the current match is the one announced";
  EXPECT_EQ(md["currentPhase"], "Announced");
  int64_t start = md["startTime"].to_number<int64_t>();

  clock->Set(start + static_cast<int64_t>(Schedule::Select(1) * 1000));
  EXPECT_EQ(Metadata(id)["currentPhase"], "Early1");
  std::string play = R"({"matchId":)" + std::to_string(id) + R"(,"setup":{"role":"MID","phase":1,"variant":2}})";
  EXPECT_EQ(Post("/1-0/matchv3/setup/play", play, who).status, 200);

  // Sixteen minutes is past the whole schedule, so the details must name a winner by now.
  clock->Set(start + 16 * 60'000);
  Answer a = Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(id) + "}", who);
  ASSERT_EQ(a.status, 200);
  pm::MatchOutput out;
  ASSERT_TRUE(out.ParseFromString(a.body));
  ASSERT_NE(out.winner(), proto::SIDE_UNSPECIFIED);
  auto fixtures = Json(Post("/fixtures/get", "", who))["fixtures"].as_array();
  // Without this flag a list that lacks the match would pass, as the checks in the loop would
  // never run.
  bool found = false;
  for (auto& f : fixtures)
    if (f.at("matchId").to_number<int64_t>() == id) {
      found = true;
      EXPECT_EQ(f.at("state"), "RANKED");
      // The details name a side and the fixture a team, so the side is translated through the
      // fixture's own two team ids.
      EXPECT_EQ(f.at("teamIdWinner"), out.winner() == proto::SIDE_BLUE ? f.at("teamIdBlue") : f.at("teamIdRed"));
    }
  EXPECT_TRUE(found);
}

// A match is over the moment its core falls, not when the schedule's fifteen minutes run out: from then on the
// match record, the fixtures, the league table, the current match and the team's coins agree, and until then
// none of them tells the result, though the last phase is out already.
TEST_F(LeagueMatchViewTest, AMatchIsOverWhenItsLastPhaseHasBeenPlayed) {
  int64_t id = Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>();
  int64_t start = Metadata(id)["startTime"].to_number<int64_t>();
  const int64_t ownId = Json(Post("/state/get", "", who.session))["team"].at("teamId").to_number<int64_t>();
  const std::string body = R"({"matchId":)" + std::to_string(id) + "}";
  // At the end of the last possible phase the details hold the whole match, from which the moment
  // of its decision is read. The clock is then set by that moment, and the checks start one second
  // before it.
  clock->Set(start + static_cast<int64_t>(Schedule::PhaseEnd(kMaxPhases - 1) * 1000));
  pm::MatchOutput out;
  ASSERT_TRUE(out.ParseFromString(Post("/1-0/matchv3/getDetails", body, who).body));
  auto seconds = DecidedAt(out);
  ASSERT_TRUE(seconds);
  // Rounded up so that the decision has passed at this millisecond: 612.3456 s gives 612346, while
  // cutting would give 612345, just too early.
  const int64_t over = start + static_cast<int64_t>(std::ceil(*seconds * 1000));
  // Needed for the test to mean anything: only a match that ends early tells the fall of the core
  // from the end of the schedule.
  ASSERT_LT(over, start + 15 * 60'000);

  // The return type is spelled out because the two returns differ. The object is copied out of the
  // local answer, and an empty one after the failure makes the caller's comparison fail too.
  auto fixture = [&]() -> boost::json::object {
    auto answer = Json(Post("/fixtures/get", "", who));
    for (auto& f : answer["fixtures"].as_array())
      if (f.at("matchId").to_number<int64_t>() == id) return f.as_object();
    ADD_FAILURE() << "no fixture of the match";
    return {};
  };
  // The -1 tells a team missing from the table from one that stands at 0 points.
  auto ownPoints = [&] {
    int points = -1;
    auto league = Json(Post("/league/get", "", who));
    for (auto& row : league["league"].at("rankings").as_array())
      if (row.at("teamId").to_number<int64_t>() == ownId) points = row.at("seasonPoints").to_number<int>();
    return points;
  };
  auto coins = [&] { return Json(Post("/state/get", "", who.session))["team"].at("vc").to_number<int64_t>(); };

  clock->Set(over - 1000);
  // Read before the end, so that the later difference is what the match paid.
  const int64_t coinsBefore = coins();
  auto open = Metadata(id);
  EXPECT_NE(open["currentPhase"], "Ended");
  EXPECT_EQ(open["teamIdWinner"], 0);
  EXPECT_EQ(open["nextUpdateTime"].to_number<int64_t>(), over) << "the client looks again the moment it is over";
  EXPECT_EQ(fixture()["state"], "SCHEDULED");
  EXPECT_EQ(ownPoints(), 0);
  EXPECT_EQ(Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>(), id);

  // Exactly the computed end, with no margin, so the boundary itself has to count as over.
  clock->Set(over);
  // The first request after the end, so the change to the next match may not depend on the state
  // or the fixtures being read before.
  auto current = Json(Post("/1-0/matchv3/currentMetadata/get", "", who));
  EXPECT_NE(current["matchId"].to_number<int64_t>(), id) << "the next match is current";
  auto ended = Metadata(id);
  EXPECT_EQ(ended["currentPhase"], "Ended");
  EXPECT_EQ(ended["state"], "RANKED");
  auto f = fixture();
  EXPECT_EQ(f["state"], "RANKED");
  EXPECT_EQ(f["teamIdWinner"], ended["teamIdWinner"]);
  EXPECT_EQ(Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>(),
            current["matchId"].to_number<int64_t>());
  // The test does not fix who wins; it holds for both results, with 3 points for a win and none
  // for a loss.
  const bool won = ended["teamIdWinner"].to_number<int64_t>() == ownId;
  EXPECT_EQ(ownPoints(), won ? 3 : 0);
  EXPECT_GT(coins(), coinsBefore) << "the match's coins are paid as it ends";
  // The record says what was paid and what each fielded player spent: the coins gained, and the condition lost.
  auto rewards = ended["rewards"].as_array();
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].at("effectType"), "CURRENCY");
  EXPECT_EQ(rewards[0].at("subType"), "VC");
  EXPECT_EQ(rewards[0].at("value").to_number<int64_t>(), coins() - coinsBefore);
  auto team = Json(Post("/state/get", "", who.session))["team"];
  int fielded = 0;
  // A player without a place may lack the role, or have it null or empty. The order of the tests
  // matters, as the text is read only once it is known to be a string.
  for (auto& p : team.at("players").as_array())
    if (p.as_object().contains("currentRole") && p.at("currentRole").is_string() &&
        !p.at("currentRole").as_string().empty()) {
      ++fielded;
      // Counted from a full 100: a cost of 12, say, must leave each fielded player at 88.
      EXPECT_EQ(p.at("condition").to_number<int>(), 100 - ended["conditionCost"].to_number<int>());
    }
  EXPECT_EQ(fielded, 5);
  // With a cost of 0 the check above would pass for players whom the match never touched.
  EXPECT_GT(ended["conditionCost"].to_number<int>(), 0);
}

// A matchday's results arrive together: the moment the own match is over, the other matches of its slot are
// settled too, so that the table never counts the own result alone.
TEST_F(LeagueMatchViewTest, AMatchdaysOtherMatchesAreSettledWithTheOwnMatch) {
  const int64_t id = Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>();
  const int64_t start = Metadata(id)["startTime"].to_number<int64_t>();
  clock->Set(start + static_cast<int64_t>(Schedule::PhaseEnd(kMaxPhases - 1) * 1000));
  pm::MatchOutput out;
  ASSERT_TRUE(
      out.ParseFromString(Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(id) + "}", who).body));
  auto seconds = DecidedAt(out);
  ASSERT_TRUE(seconds);
  const int64_t over = start + static_cast<int64_t>(std::ceil(*seconds * 1000));
  // The states of the slot's matches, and the matches the table counts.
  auto slot = [&] {
    std::vector<std::string> states;
    auto league = Json(Post("/league/get", "", who))["league"].as_object();
    for (auto& m : league.at("schedule").as_array())
      if (m.at("startTime").to_number<int64_t>() == start) states.emplace_back(m.at("state").as_string());
    int played = 0;
    for (auto& row : league.at("rankings").as_array())
      for (const char* count : {"wins", "losses"})
        if (auto* n = row.as_object().if_contains(count)) played += n->to_number<int>();
    return std::pair{states, played};
  };
  clock->Set(over - 1000);
  auto [before, playedBefore] = slot();
  ASSERT_EQ(before.size(), 4u) << "four matches a matchday";
  EXPECT_EQ(before, std::vector<std::string>(4, "SCHEDULED"));
  EXPECT_EQ(playedBefore, 0);
  clock->Set(over);
  // A single league request at the exact end must already show all four results.
  auto [after, playedAfter] = slot();
  EXPECT_EQ(after, std::vector<std::string>(4, "RANKED"));
  // Each match adds a win to one row and a loss to another, so four matches make 8.
  EXPECT_EQ(playedAfter, 8) << "every team has played once";
}

// A match is calculated with its schedule's seed, which depends only on its account's data, and frozen with it.
// One frozen while matches were seeded by their id keeps that seed when the table gains its column: the report
// and the table still tell the same match.
TEST_F(LeagueMatchViewTest, AMatchFrozenBeforeMatchesHadSeedsOfTheirOwnKeepsItsId) {
  const int64_t id = Json(Post("/state/get", "", who.session))["currentMatchId"].to_number<int64_t>();
  const int64_t start = Metadata(id)["startTime"].to_number<int64_t>();
  clock->Set(start + 1000);
  // The request is made for its effect and the answer dropped: after it the database must hold the
  // match's frozen input.
  Metadata(id);
  const std::filesystem::path file = dir.path / "data" / "server.db";
  {
    Db db(file);
    auto frozen = Watched(db, id);
    ASSERT_TRUE(frozen) << "the input is frozen at the start";
    // If seed and id were equal, the rest of the test could not tell which of them was used.
    ASSERT_NE(frozen->seed, static_cast<uint64_t>(id));
    EXPECT_EQ(frozen->seed, FindMatch(db, id)->seed) << "frozen with the schedule's seed";
    // The row stays and only its seed is lost, which leaves the id as the value to fall back on.
    db.Script("ALTER TABLE matchv3_matches DROP COLUMN seed;");  // the layout it was frozen in
  }
  clock->Set(start + 16 * 60'000);
  Json(Post("/state/get", "", who.session));  // read first, on a connection that may not add the column
  pm::MatchOutput out;
  ASSERT_TRUE(
      out.ParseFromString(Post("/1-0/matchv3/getDetails", R"({"matchId":)" + std::to_string(id) + "}", who).body));
  Db db(file);
  auto row = FindMatch(db, id);
  auto frozen = Watched(db, id);
  ASSERT_TRUE(row && frozen);
  ASSERT_EQ(row->state, "RANKED");
  EXPECT_EQ(frozen->seed, static_cast<uint64_t>(id));
  // Calculates the match again from the frozen input with the id as seed; equal bytes show that
  // the server's report came from that same seed.
  const auto byId = CalculateMatch(*testing::ShippedCatalogue(), frozen->input, static_cast<uint64_t>(id));
  EXPECT_EQ(out.backend_data().SerializeAsString(), byId.backend_data().SerializeAsString());
  EXPECT_EQ(row->winnerTeamId, out.winner() == proto::SIDE_BLUE ? row->blueTeamId : row->redTeamId);
  // The table keeps the statistics as JSON text, so its kills and phases are compared with the
  // details one by one.
  const auto stats = boost::json::parse(row->stats).as_object();
  EXPECT_EQ(stats.at("killsBlue").to_number<int>(), out.backend_data().task_completions_blue().champions_killed());
  EXPECT_EQ(stats.at("killsRed").to_number<int>(), out.backend_data().task_completions_red().champions_killed());
  EXPECT_EQ(stats.at("phases").to_number<int>(), out.match().phases_size());
}

}  // namespace
}  // namespace tolva::server::match

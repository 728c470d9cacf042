// The bundled server's global ranking and ranking events: the own row always present and every row with its
// team, each level's ranking, the value a won match adds, an event that has no rows yet, an event's prize paid once
// at the first request after its end, and refusals and other sessions that change nothing.
#include <gtest/gtest.h>

#include <set>

#include "server/db.h"
#include "server/league_matches.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int64_t kHourMs = 3'600'000;

/// Every match of the own team goes its way.
struct OwnTeamWins : MatchRunner {
  int64_t own = 0;
  MatchResult Run(Db&, int64_t, const model::Team& blue, const model::Team& red, uint64_t) override {
    return {blue.teamId == own ? blue.teamId : red.teamId, "{}"};
  }
};

class RankingsTest : public ServerTest {
 protected:
  void TearDown() override { InstallMatchRunner(nullptr); }
  bj::object Full(Signed& who) {
    auto o = Json(Post("/state/get", "", who.session));
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body << ": " << a.body;
    return a.status == 200 ? Json(a) : bj::object{};
  }
  static int64_t IntOf(const bj::object& o, std::string_view key) {
    return o.contains(key) && !o.at(key).is_null() ? o.at(key).as_int64() : 0;
  }
  static int64_t TeamIdOf(const bj::value& row) { return IntOf(row.at("team").as_object(), "teamId"); }
  struct Balances {
    int64_t vc, hc;
    bool operator==(const Balances&) const = default;
  };
  static Balances Of(const bj::object& state) {
    auto& t = state.at("team").as_object();
    return {IntOf(t, "vc"), IntOf(t, "hc")};
  }
  /// The rows of a ranking answer, top then other, each checked to have a team and the rank of its place.
  static std::vector<bj::object> Rows(const bj::object& answer) {
    std::vector<bj::object> rows;
    for (const char* part : {"top", "other"}) {
      if (!answer.contains(part)) continue;
      for (auto& r : answer.at(part).as_array()) {
        EXPECT_TRUE(r.as_object().contains("team") && r.at("team").is_object()) << bj::serialize(r);
        if (!rows.empty()) EXPECT_GT(IntOf(r.as_object(), "rank"), IntOf(rows.back(), "rank"));
        rows.push_back(r.as_object());
      }
    }
    return rows;
  }
  /// A team that wins each of its matches from now on.
  Signed Winner(const std::string& authId) {
    Signed me = Login(authId);
    runner->own = Full(me)["team"].at("teamId").as_int64();
    return me;
  }
  std::shared_ptr<OwnTeamWins> runner = std::make_shared<OwnTeamWins>();
  void SetUp() override {
    ServerTest::SetUp();
    InstallMatchRunner(runner);
  }
};

// A new team stands below every ranked team of its level, its row sent beside the top; each level's ranking holds
// only that level's teams, ranked from 1, the own team's rows among those of its level.
TEST_F(RankingsTest, TheOverviewAlwaysSendsTheOwnRowAndEveryLevelHasItsTeams) {
  Signed me = Login("ranking-own");
  const int64_t ownId = Full(me)["team"].at("teamId").as_int64();
  auto overview = Ok("/ranking/overview", "", me);
  ASSERT_TRUE(overview.contains("own") && overview["own"].is_object());
  auto& own = overview["own"].as_object();
  EXPECT_EQ(TeamIdOf(own), ownId);
  EXPECT_EQ(IntOf(own, "rankingValue"), 0);
  EXPECT_EQ(IntOf(own, "league"), 1);
  const auto top = Rows(overview);
  ASSERT_EQ(top.size(), 100u);
  EXPECT_EQ(IntOf(top.front(), "rank"), 1);
  EXPECT_GT(IntOf(own, "rank"), 100) << "a new team starts below the world's ranked teams";

  std::set<int64_t> seen;
  for (int level = 1; level <= 5; ++level) {
    auto answer = Ok("/ranking/get", R"({"leagueLevel":)" + std::to_string(level) + "}", me);
    const auto rows = Rows(answer);
    ASSERT_GE(rows.size(), 60u) << level;
    EXPECT_EQ(answer["top"].as_array().size(), 10u);
    bool ownSeen = false;
    for (auto& r : rows) {
      EXPECT_EQ(IntOf(r, "league"), level);
      EXPECT_TRUE(seen.insert(TeamIdOf(r)).second || TeamIdOf(r) == ownId) << "a team in two levels";
      ownSeen |= TeamIdOf(r) == ownId;
    }
    EXPECT_EQ(ownSeen, level == 1) << level;
  }
}

// Each won match adds its points to the own ranking value and moves the team up; a scrim adds nothing.
TEST_F(RankingsTest, AWonMatchRaisesTheOwnValueAndRank) {
  Signed me = Winner("ranking-win");
  const auto before = Ok("/ranking/overview", "", me)["own"].as_object();
  // A scrim, won before the first league match, adds nothing.
  auto state = Full(me);
  ASSERT_TRUE(state.contains("scrimOpponents"));
  const int64_t scrim = state["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(scrim) + "}", me);
  clock->Advance(20 * 60'000);
  bool scrimWon = false;
  auto fixtures = Ok("/fixtures/get", "", me);
  for (auto& f : fixtures["fixtures"].as_array())
    scrimWon |=
        f.at("type") == "SCRIM" && f.at("state") == "RANKED" && IntOf(f.as_object(), "teamIdWinner") == runner->own;
  EXPECT_TRUE(scrimWon);
  EXPECT_EQ(IntOf(Ok("/ranking/overview", "", me)["own"].as_object(), "rankingValue"), 0);
  clock->Advance(4 * kHourMs);
  const auto after = Ok("/ranking/overview", "", me)["own"].as_object();
  EXPECT_EQ(IntOf(after, "rankingValue"), 30) << "one win at level 1";
  EXPECT_LT(IntOf(after, "rank"), IntOf(before, "rank"));
  clock->Advance(4 * kHourMs);
  EXPECT_EQ(IntOf(Ok("/ranking/overview", "", me)["own"].as_object(), "rankingValue"), 60);
}

// The next event has not started: its ranking has no rows and the team no rank or value in it; the running one
// counts the wins of the window.
TEST_F(RankingsTest, AnEventNotStartedHasAnEmptyRankingAndTheRunningOneCountsWins) {
  Signed me = Winner("ranking-empty");
  auto list = Ok("/rankingEvent/get", "", me)["events"].as_array();
  ASSERT_EQ(list.size(), 2u) << "the first event runs, the second is next";
  const int64_t running = IntOf(list[0].as_object(), "eventId"), next = IntOf(list[1].as_object(), "eventId");
  const std::string nextBody = R"({"eventId":)" + std::to_string(next) + "}";
  auto empty = Ok("/rankingEvent/ranking", nextBody, me);
  EXPECT_TRUE(Rows(empty).empty());
  auto details = Ok("/rankingEvent/details", nextBody, me);
  EXPECT_TRUE(!details.contains("rank") || details["rank"].is_null());
  EXPECT_EQ(IntOf(details, "rankingValue"), 0);

  clock->Advance(4 * kHourMs);
  const std::string body = R"({"eventId":)" + std::to_string(running) + "}";
  details = Ok("/rankingEvent/details", body, me);
  EXPECT_EQ(IntOf(details, "rankingValue"), 1) << "one win";
  EXPECT_GT(IntOf(details, "rank"), 0);
  EXPECT_FALSE(details["description"].as_object().empty());
  EXPECT_FALSE(details["criteria"].as_string().empty());
  bool found = false;
  for (auto& r : Rows(Ok("/rankingEvent/ranking", body, me)))
    if (TeamIdOf(r) == runner->own) found = IntOf(r, "rank") == IntOf(details, "rank");
  EXPECT_TRUE(found) << "the own row at the rank its details give";
}

// The prize of the final place is settled at the first request after the end, once, into a result message that
// pays it when collected; another team's requests neither pay it nor take it, and pay that team nothing for an
// event it gained nothing in.
TEST_F(RankingsTest, AnEventsPrizeIsSettledOnceAtTheFirstRequestAfterItsEndAndPaidOnCollect) {
  Signed me = Winner("ranking-prize");
  auto list = Ok("/rankingEvent/get", "", me)["events"].as_array();
  const int64_t first = IntOf(list[0].as_object(), "eventId");
  const int64_t endMs = IntOf(list[0].as_object(), "endDate");
  clock->Set(endMs + kHourMs);
  const Balances settled = Of(Full(me));
  Signed other = Login("ranking-other");  // too late to gain anything in the event
  const Balances theirs = Of(Full(other));

  Ok("/rankingEvent/get", "", other);
  Ok("/rankingEvent/details", R"({"eventId":)" + std::to_string(first) + "}", other);
  EXPECT_EQ(Of(Full(me)), settled) << "another team's request pays this team nothing";
  EXPECT_EQ(Of(Full(other)), theirs) << "a team that gained nothing is paid nothing";

  auto events = Ok("/rankingEvent/get", "", me)["events"].as_array();
  int64_t place = 0;
  for (auto& e : events)
    if (IntOf(e.as_object(), "eventId") == first) place = IntOf(e.as_object(), "rank");
  ASSERT_GT(place, 0);
  const Balances prize = place == 1    ? Balances{0, 100}
                         : place <= 3  ? Balances{0, 50}
                         : place <= 10 ? Balances{2000, 0}
                                       : Balances{500, 0};
  // The prize waits in the event's result message, with the place; collecting it pays it.
  auto results = [](const bj::object& state) {
    std::vector<bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == "RankingEventEnded") out.push_back(m.as_object());
    return out;
  };
  auto state = Full(me);
  EXPECT_EQ(Of(state), settled) << "nothing is paid before the message is collected";
  auto told = results(state);
  ASSERT_EQ(told.size(), 1u);
  const auto data = bj::parse(told[0].at("data").as_string()).as_object();
  EXPECT_EQ(IntOf(data, "rank"), place);
  Balances held{0, 0};
  for (auto& r : data.at("rewards").as_array())
    (r.at("subType") == "HC" ? held.hc : held.vc) += r.at("value").as_int64();
  EXPECT_EQ(held, prize) << "place " << place;
  const Balances paid =
      Of(Ok("/inbox/collect", R"({"messageId":)" + std::to_string(told[0].at("id").as_int64()) + "}", me));
  EXPECT_EQ(paid.vc - settled.vc, prize.vc) << "place " << place;
  EXPECT_EQ(paid.hc - settled.hc, prize.hc) << "place " << place;

  Ok("/rankingEvent/get", "", me);
  Ok("/ranking/overview", "", me);
  state = Full(me);
  EXPECT_EQ(Of(state), paid) << "paid once";
  EXPECT_TRUE(results(state).empty()) << "told once";
  Db reader(dir.path / "data" / "server.db");
  auto& q = reader.Prepare("SELECT count(*) FROM ranking_event_payouts WHERE account_id = ?1");
  q.Bind(me.userId).Step();
  EXPECT_EQ(q.Int(0), 1);
}

// A club that never opens the rankings still hears of its events: the one running when it was made is no news,
// the next is told once as it begins, and each one's result comes with its prize as the club next looks.
TEST_F(RankingsTest, AnEventsStartAndItsResultReachTheInboxWithoutALookAtTheRankings) {
  Signed me = Winner("ranking-inbox");
  auto of = [](const bj::object& state, const char* templateId) {
    std::vector<bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == templateId) out.push_back(m.as_object());
    return out;
  };
  EXPECT_TRUE(of(Full(me), "RankingEventStarted").empty()) << "the event running when the club was made";

  // Ask the server only once, for the windows; then nothing but the state.
  auto list = Ok("/rankingEvent/get", "", me)["events"].as_array();
  const int64_t endMs = IntOf(list[0].as_object(), "endDate");
  const int64_t nextStart = IntOf(list[1].as_object(), "startDate");
  clock->Set(endMs + kHourMs);
  auto ended = Full(me);
  ASSERT_EQ(of(ended, "RankingEventEnded").size(), 1u) << "the result, with no look at the rankings";
  EXPECT_EQ(of(ended, "RankingEventEnded")[0].at("createdAt").as_int64(), endMs) << "dated when it ended";
  EXPECT_FALSE(bj::parse(of(ended, "RankingEventEnded")[0].at("data").as_string()).at("rewards").as_array().empty())
      << "with its prize";

  clock->Set(nextStart + kHourMs);
  auto began = Full(me);
  auto told = of(began, "RankingEventStarted");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].at("createdAt").as_int64(), nextStart) << "dated when it began";
  const auto data = bj::parse(told[0].at("data").as_string()).as_object();
  EXPECT_FALSE(data.at("description").at("text").as_string().empty());
  clock->Advance(kHourMs);
  EXPECT_EQ(of(Full(me), "RankingEventStarted").size(), 1u) << "told once";
}

// Any team of a ranking can be scouted: a world team, the same on every look, and another player's team as it is;
// a world team's id with another bot id, or an id nobody has, is unknown.
TEST_F(RankingsTest, EveryTeamOfARankingCanBeScouted) {
  Signed me = Login("ranking-scout");
  Signed other = Login("ranking-scouted");
  const int64_t theirs = Full(other)["team"].at("teamId").as_int64();
  Ok("/ranking/overview", "", other);
  const auto top = Ok("/ranking/overview", "", me)["top"].as_array();
  auto& world = top[0].at("team").as_object();
  const std::string worldBody = R"({"teamId":)" + std::to_string(IntOf(world, "teamId")) + R"(,"botId":")" +
                                std::string(world.at("botId").as_string()) + "\"}";
  auto first = Ok("/team/get", worldBody, me);
  ASSERT_TRUE(first.contains("team"));
  EXPECT_EQ(first["team"].at("name"), world.at("name"));
  EXPECT_EQ(bj::serialize(Ok("/team/get", worldBody, me)), bj::serialize(first));
  auto player = Ok("/team/get", R"({"teamId":)" + std::to_string(theirs) + "}", me);
  EXPECT_EQ(player["team"].at("name"), Full(other)["team"].at("name"));
  for (const std::string& body :
       {R"({"teamId":)" + std::to_string(IntOf(world, "teamId")) + R"(,"botId":"G9-9"})",
        std::string(R"({"teamId":-1999999,"botId":"G1-0"})"), std::string(R"({"teamId":987654})")}) {
    Answer a = Post("/team/get", body, me);
    EXPECT_EQ(a.status, 400) << body;
  }
}

TEST_F(RankingsTest, HostileBodiesAndUnknownIdsAreRefusedWithoutAChange) {
  Signed me = Winner("ranking-hostile");
  clock->Advance(4 * kHourMs);
  const auto state = Full(me);
  const std::string before = bj::serialize(Ok("/ranking/overview", "", me)["own"]);
  const std::string huge(1 << 20, 'x');
  struct Case {
    const char* path;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/ranking/get", R"({"leagueLevel":0})"},
      {"/ranking/get", R"({"leagueLevel":6})"},
      {"/ranking/get", R"({"leagueLevel":-3})"},
      {"/ranking/get", R"({"leagueLevel":"1"})"},
      {"/ranking/get", R"({"leagueLevel":1099511627776})"},
      {"/ranking/get", R"({"leagueLevel":1.5})"},
      {"/ranking/get", R"([1])"},
      {"/ranking/get", R"({"leagueLevel":1,"pad":")" + huge + "\"}"},
      {"/rankingEvent/details", R"({"eventId":0})"},
      {"/rankingEvent/details", R"({"eventId":-1})"},
      {"/rankingEvent/details", R"({"eventId":999999})"},
      {"/rankingEvent/details", R"({"eventId":9223372036854775807})"},
      {"/rankingEvent/details", R"({"eventId":"1"})"},
      {"/rankingEvent/details", R"({"eventId":{"a":1}})"},
      {"/rankingEvent/ranking", R"({"eventId":-9223372036854775808})"},
      {"/rankingEvent/ranking", R"({"eventId":3})"},
      {"/rankingEvent/ranking", R"({"eventId":1,"pad":")" + huge + "\"}"},
      {"/rankingEvent/ranking", "not json"},
  };
  for (const Case& c : cases) {
    Answer a = Post(c.path, c.body, me);
    EXPECT_GE(a.status, 400) << c.path << " " << c.body.substr(0, 60);
    EXPECT_LT(a.status, 500) << c.path << " " << c.body.substr(0, 60);
  }
  EXPECT_EQ(bj::serialize(Full(me)["team"]), bj::serialize(state.at("team")));
  EXPECT_EQ(bj::serialize(Ok("/ranking/overview", "", me)["own"]), before);
}

}  // namespace
}  // namespace tolva::server::test

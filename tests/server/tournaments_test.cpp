// The bundled server's season tournaments: the season's table with its rounds and entry cost, sign-ups paid with
// tickets once, the refusals that charge nothing, brackets that play out on the server's clock while the game is
// closed and pay the club's place once, and the tickets a club earns.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/services/files.h"
#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int64_t kMinute = 60'000, kHour = 60 * kMinute;

class TournamentsTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  bj::object Tournaments(const Signed& who) {
    Answer a = Post("/tournaments/get", "", who);
    EXPECT_EQ(a.status, 200) << a.body;
    return Json(a);
  }
  static int64_t Tickets(const bj::object& state) {
    for (auto& t : state.at("tickets").as_array())
      if (t.at("ticketType").as_string() == "BASIC_TICKET") return t.at("amount").as_int64();
    return 0;
  }
  int64_t Tickets(const Signed& who) { return Tickets(Full(who)); }
  static bj::object Find(const bj::object& answer, std::string_view list, std::string_view id) {
    for (auto& t : answer.at(list).as_array())
      if (t.at("id").as_string() == id) return t.as_object();
    ADD_FAILURE() << "no tournament " << id << " in " << list;
    return {};
  }
  static bool SignedUp(const bj::object& t) { return t.contains("signedUp") && t.at("signedUp").as_bool(); }
  static int64_t IntOf(const bj::object& o, std::string_view key) { return o.contains(key) ? o.at(key).as_int64() : 0; }
  static std::string Id(std::string_view id) { return R"({"id":")" + std::string(id) + "\"}"; }
  void SetTickets(int amount) {
    Db(dir.path / "data" / "server.db")
        .Prepare("UPDATE game_teams SET body = json_set(body, '$.tournamentTickets', ?1) WHERE kind = 'OWN'")
        .Bind(amount)
        .Run();
  }
  /// What a refused request must leave as it was: the tickets, the currencies and every sign-up.
  std::string Kept(const Signed& who) {
    auto s = Full(who);
    std::string out = std::to_string(Tickets(s)) + "/" + std::to_string(s.at("team").at("vc").as_int64());
    const bj::object tournaments = Tournaments(who);
    for (auto& t : tournaments.at("upcoming").as_array())
      out += " " + std::string(t.at("id").as_string()) + (SignedUp(t.as_object()) ? "+" : "-");
    return out;
  }
};

// A new club finds its level's two tournaments of the season ahead, each with rounds numbered from 0 that start
// one after another, its entry cost in tickets and its rewards by place, and holds the tickets for the first.
TEST_F(TournamentsTest, ANewClubFindsTheSeasonsTournamentsAndTicketsForTheFirst) {
  Signed me = Login("tournaments-new");
  EXPECT_EQ(Tickets(me), 3);
  const auto boxes = bj::parse(files::ReadText(DefaultContentDir() / "server" / "cdn" / "gear_lootboxes.json"))
                         .at("lootboxes")
                         .as_object();
  auto a = Tournaments(me);
  EXPECT_TRUE(a.at("past").as_array().empty());
  auto& upcoming = a.at("upcoming").as_array();
  ASSERT_EQ(upcoming.size(), 2u);
  int64_t lastStart = 0;
  for (auto& v : upcoming) {
    const auto& t = v.as_object();
    EXPECT_FALSE(SignedUp(t));
    EXPECT_EQ(t.at("entryCost").at("ticketType").as_string(), "BASIC_TICKET");
    EXPECT_GE(t.at("entryCost").at("amount").as_int64(), 1);
    EXPECT_GT(t.at("startAt").as_int64(), clock->NowMs());
    EXPECT_GT(t.at("startAt").as_int64(), lastStart);
    lastStart = t.at("startAt").as_int64();
    auto& rounds = t.at("rounds").as_array();
    ASSERT_EQ(rounds.size(), 3u);
    for (size_t r = 0; r < rounds.size(); ++r) EXPECT_EQ(IntOf(rounds[r].as_object(), "number"), int64_t(r));
    EXPECT_EQ(t.at("schedule").as_array().size(), 7u);
    std::vector<int64_t> places;
    for (auto& r : t.at("rewards").as_array()) places.push_back(r.at("placement").as_int64());
    EXPECT_EQ(places, (std::vector<int64_t>{1, 2, 3, 5}));
    // The winner's gear is shown as a loot box of the gear table, so its chip has a picture.
    const auto gear = std::ranges::find_if(t.at("rewards").at(0).at("rewards").as_array(),
                                           [](const bj::value& r) { return r.at("effectType") == "RANDOM_GEAR"; });
    ASSERT_NE(gear, t.at("rewards").at(0).at("rewards").as_array().end());
    ASSERT_TRUE(gear->as_object().contains("subType"));
    EXPECT_TRUE(boxes.contains(gear->at("subType").as_string())) << gear->at("subType");
  }
  // The first starts two and a half hours in, its start sent relative to now.
  EXPECT_EQ(upcoming[0].at("startIn").as_string(), "PT2H30M");
  clock->Advance(3 * kHour);
  EXPECT_EQ(Find(Tournaments(me), "upcoming", "T1-1").at("startIn").as_string(), "-PT30M");
}

// A sign-up takes the tournament's tickets once: the following state carries the new balance, a resend of the
// same request gets its first answer and is not charged again, and a second sign-up is refused. The club then
// stands in the bracket's first round.
TEST_F(TournamentsTest, ASignUpIsPaidOnceAndPutsTheClubInTheBracket) {
  Signed me = Login("tournaments-signup");
  auto state = Full(me);
  me.version = std::string(state.at("stateVersion").as_string());
  Answer first = Post("/tournaments/signup", Id("T1-1"), me);
  ASSERT_EQ(first.status, 200) << first.body;
  Answer resent = Post("/tournaments/signup", Id("T1-1"), me);
  EXPECT_EQ(resent.status, 200);
  EXPECT_EQ(resent.body, first.body);
  auto after = Json(Post("/state/get", "", me));
  EXPECT_NE(after.at("stateVersion").as_string(), me.version) << "the sign-up tells the client to fetch the state";
  EXPECT_EQ(Tickets(after), 2);
  me.version = std::string(after.at("stateVersion").as_string());
  EXPECT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 409);
  EXPECT_EQ(Tickets(me), 2);
  auto t = Find(Tournaments(me), "upcoming", "T1-1");
  EXPECT_TRUE(SignedUp(t));
  const int64_t own = after.at("team").at("teamId").as_int64();
  int rounds0 = 0;
  for (auto& m : t.at("schedule").as_array())
    if (IntOf(m.as_object(), "matchDay") == 1 &&
        (IntOf(m.as_object(), "teamIdBlue") == own || IntOf(m.as_object(), "teamIdRed") == own))
      ++rounds0;
  EXPECT_EQ(rounds0, 1);
  EXPECT_FALSE(SignedUp(Find(Tournaments(me), "upcoming", "T1-2")));
}

// A tournament's matches in the fixtures are named by the tournament and counted by round, as its bracket is.
TEST_F(TournamentsTest, ItsMatchesInTheFixturesNameTheTournamentAndTheRound) {
  Signed me = Login("tournaments-fixtures");
  ASSERT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 200);
  const auto t = Find(Tournaments(me), "upcoming", "T1-1");
  std::map<int64_t, bj::object> inBracket;
  for (auto& m : t.at("schedule").as_array()) inBracket[m.at("matchId").as_int64()] = m.as_object();
  int seen = 0;
  const auto fixtures = Json(Post("/fixtures/get", "", me.session));
  for (auto& f : fixtures.at("fixtures").as_array()) {
    const auto& line = f.as_object();
    if (line.at("type").as_string() != "TOURNAMENT") {
      EXPECT_TRUE(!line.contains("tournamentName") || line.at("tournamentName").is_null())
          << "a league match names no tournament";
      continue;
    }
    ++seen;
    auto in = inBracket.find(line.at("matchId").as_int64());
    ASSERT_NE(in, inBracket.end()) << "the fixture is a match of the tournament signed up for";
    ASSERT_TRUE(line.contains("tournamentName"));
    EXPECT_EQ(line.at("tournamentName"), t.at("name"));
    EXPECT_EQ(IntOf(line, "currentRound"), 1);
    EXPECT_EQ(IntOf(line, "currentRound"), IntOf(in->second, "currentRound"));
    EXPECT_EQ(IntOf(line, "totalRounds"), 3);
  }
  EXPECT_EQ(seen, 1) << "the club's first-round match, the later ones are not drawn yet";
}

// Too few tickets, a window that has closed (410) and an id the club has no tournament of are refused, and none of
// them charges anything or signs the club up.
TEST_F(TournamentsTest, RefusedSignUpsChargeNothing) {
  Signed me = Login("tournaments-refused");
  SetTickets(1);
  const std::string kept = Kept(me);
  const std::pair<std::string, int> cases[] = {{"T1-2", 400}, {"T1-3", 404}, {"T2-1", 404},
                                               {"T0-1", 404}, {"", 404},     {"t1-1", 404}};
  for (auto& [id, status] : cases) {
    EXPECT_EQ(Post("/tournaments/signup", Id(id), me).status, status) << id;
    EXPECT_EQ(Kept(me), kept) << id;
  }
  clock->Advance(2 * kHour + 31 * kMinute);
  const std::string started = Kept(me);
  EXPECT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 410);
  EXPECT_EQ(Kept(me), started);
}

// A bracket plays out on the server's clock while the game is closed: each round's teams are the winners of the
// round before, the club's place follows from its results, and that place is paid once, in tickets too.
TEST_F(TournamentsTest, ABracketPlaysOutWhileAwayAndPaysThePlaceOnce) {
  Signed me = Login("tournaments-away");
  ASSERT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 200);
  EXPECT_EQ(Tickets(me), 2);
  clock->Advance(12 * kHour);
  auto answer = Tournaments(me);
  auto t = Find(answer, "past", "T1-1");
  EXPECT_TRUE(t.at("isFinished").as_bool());
  const int64_t own = Full(me).at("team").at("teamId").as_int64();
  std::map<std::pair<int64_t, int64_t>, bj::object> bracket;
  for (auto& m : t.at("schedule").as_array())
    bracket[{IntOf(m.as_object(), "matchDay"), IntOf(m.as_object(), "encounterId")}] = m.as_object();
  ASSERT_EQ(bracket.size(), 7u);
  int64_t place = 1;
  for (auto& [at, m] : bracket) {
    EXPECT_EQ(m.at("state").as_string(), "RANKED");
    EXPECT_EQ(m.at("type").as_string(), "TOURNAMENT");
    const int64_t winner = IntOf(m, "teamIdWinner");
    EXPECT_TRUE(winner == IntOf(m, "teamIdBlue") || winner == IntOf(m, "teamIdRed"));
    if (at.first > 1) {
      // The teams of a match are the winners of the two it follows from.
      auto& blueFrom = bracket[{at.first - 1, 2 * at.second - 1}];
      auto& redFrom = bracket[{at.first - 1, 2 * at.second}];
      EXPECT_EQ(IntOf(m, "teamIdBlue"), IntOf(blueFrom, "teamIdWinner"));
      EXPECT_EQ(IntOf(m, "teamIdRed"), IntOf(redFrom, "teamIdWinner"));
    }
    const bool played = IntOf(m, "teamIdBlue") == own || IntOf(m, "teamIdRed") == own;
    if (played && winner != own) place = at.first == 1 ? 5 : at.first == 2 ? 3 : 2;
  }
  EXPECT_EQ(IntOf(t, "currentPlacement"), place);
  const std::map<int64_t, int64_t> ticketsFor = {{1, 2}, {2, 1}, {3, 0}, {5, 0}};
  EXPECT_EQ(Tickets(me), 2 + ticketsFor.at(place));
  // The club's own matches stand among its fixtures as tournament matches.
  int fixtures = 0;
  const bj::object listed = Json(Post("/fixtures/get", "", me));
  for (auto& f : listed.at("fixtures").as_array()) fixtures += f.at("type").as_string() == "TOURNAMENT";
  EXPECT_GE(fixtures, 1);
  EXPECT_EQ(fixtures, place == 5 ? 1 : place == 3 ? 2 : 3);
  // Later requests and the next tournament's end pay it no more.
  clock->Advance(12 * kHour);
  Tournaments(me);
  EXPECT_EQ(Tickets(me), 2 + ticketsFor.at(place));
}

// A decided match of the club's tells what it paid, as the end screen shows it: the tournament's own win or loss
// pay, which is what the club's coins grew by.
TEST_F(TournamentsTest, ADecidedTournamentMatchTellsTheCoinsItPaid) {
  Signed me = Login("tournaments-pay");
  ASSERT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 200);
  clock->Advance(12 * kHour);
  auto t = Find(Tournaments(me), "past", "T1-1");
  const int64_t own = Full(me).at("team").at("teamId").as_int64();
  const int64_t winVc = t.at("matchWinRewards").as_array()[0].at("value").as_int64();
  const int64_t lossVc = t.at("matchLossRewards").as_array()[0].at("value").as_int64();
  int played = 0;
  for (auto& v : t.at("schedule").as_array()) {
    const bj::object& m = v.as_object();
    if (IntOf(m, "teamIdBlue") != own && IntOf(m, "teamIdRed") != own) continue;
    ++played;
    const std::string body = R"({"matchId":)" + std::to_string(IntOf(m, "matchId")) + "}";
    auto md = Json(Post("/matchv3/getMetadata", body, me)).at("matchMetadata").as_object();
    ASSERT_TRUE(md.contains("rewards") && md.at("rewards").is_array());
    const auto& rewards = md.at("rewards").as_array();
    ASSERT_EQ(rewards.size(), 1u) << bj::serialize(rewards);
    EXPECT_EQ(rewards[0].at("effectType"), "CURRENCY");
    // The pay of the result the match shows (this fixture's settlement decides without the match calculator).
    EXPECT_EQ(rewards[0].at("value").as_int64(), IntOf(md, "teamIdWinner") == own ? winVc : lossVc);
  }
  EXPECT_GE(played, 1);
}

// Another club's session reaches only its own tournaments and tickets, whatever id or state version it sends.
TEST_F(TournamentsTest, AnotherClubsSessionChangesNothingOfThisClubsSignUps) {
  Signed mine = Login("tournaments-mine"), theirs = Login("tournaments-theirs");
  auto before = Full(mine);
  mine.version = std::string(before.at("stateVersion").as_string());
  const std::string kept = Kept(mine);
  for (const std::string* version : {&theirs.version, &mine.version})
    for (const char* id : {"T1-1", "T1-2"}) Post("/tournaments/signup", Id(id), theirs.session, *version);
  EXPECT_EQ(Kept(mine), kept);
  EXPECT_TRUE(SignedUp(Find(Tournaments(theirs), "upcoming", "T1-1")));
}

// Hostile bodies are refused with a 4xx and change nothing.
TEST_F(TournamentsTest, HostileBodiesAreRefusedAndChangeNothing) {
  Signed me = Login("tournaments-hostile");
  const std::string kept = Kept(me);
  const std::string huge = "{\"id\":\"" + std::string(1 << 20, 'T') + "\"}";
  const std::vector<std::string> bodies = {"{}",
                                           R"({"id":5})",
                                           R"({"id":-1})",
                                           R"({"id":1e300})",
                                           R"({"id":99999999999999999999})",
                                           R"({"id":null})",
                                           R"({"id":true})",
                                           R"({"id":["T1-1"]})",
                                           R"({"id":{"id":"T1-1"}})",
                                           R"({"id":" T1-1"})",
                                           R"({"id":"T1-1 "})",
                                           R"({"id":"T-1-1"})",
                                           R"({"id":"T1-99999999999999999999"})",
                                           "[]",
                                           "5",
                                           "not json",
                                           std::string(64, '[') + std::string(64, ']'),
                                           huge};
  for (auto& body : bodies) {
    Answer a = Post("/tournaments/signup", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 60);
    EXPECT_LT(a.status, 500) << body.substr(0, 60);
    EXPECT_EQ(Kept(me), kept) << body.substr(0, 60);
  }
  Answer a = Post("/tournaments/get", huge, me);
  EXPECT_GE(a.status, 400);
  EXPECT_LT(a.status, 500);
}

// Tickets come from the login calendar and from each finished league season; nothing else gives them to a club
// that plays no tournament.
TEST_F(TournamentsTest, TicketsComeFromTheLoginCalendarAndEachFinishedSeason) {
  Signed me = Login("tournaments-earned");
  auto config = Json(Post("/config/get", ""));
  int64_t calendarDay2 = 0;
  for (auto& e : config.at("dailyLogin").at(1).at("effects").as_array())
    if (e.at("effectType").as_string() == "TICKET") calendarDay2 += e.at("value").as_int64();
  ASSERT_GT(calendarDay2, 0) << "the calendar's second day gives tickets";
  EXPECT_EQ(Post("/dailyLoginReward/collect", "", me.session).status, 200);
  EXPECT_EQ(Tickets(me), 3);
  clock->Advance(21 * kHour);
  me.version = std::string(Full(me).at("stateVersion").as_string());
  EXPECT_EQ(Post("/dailyLoginReward/collect", "", me).status, 200);
  EXPECT_EQ(Tickets(me), 3 + calendarDay2);
  // The first season ends some 37 hours in, and the next one brings its own tournaments.
  clock->Advance(20 * kHour);
  auto a = Tournaments(me);
  EXPECT_EQ(Tickets(me), 3 + calendarDay2 + 2);
  EXPECT_EQ(a.at("upcoming").at(0).at("id").as_string(), "T2-1");
  EXPECT_EQ(a.at("past").as_array().size(), 2u) << "the first season's two, over without the club";
}

// The final place is told once in the inbox's result message: placement counted from 0 (the winner's), the
// tournament's name, and the place's soft currency as its reward, which only collecting it pays, once. Later
// requests and the next tournament's end post no second result.
TEST_F(TournamentsTest, TheFinalPlaceIsToldOnceInAResultMessageThatPaysItsSoftCurrencyOnCollect) {
  Signed me = Login("tournaments-message");
  const bj::object listed = Find(Tournaments(me), "upcoming", "T1-1");
  ASSERT_EQ(Post("/tournaments/signup", Id("T1-1"), me).status, 200);
  clock->Advance(12 * kHour);
  const int64_t place = IntOf(Find(Tournaments(me), "past", "T1-1"), "currentPlacement");
  ASSERT_GT(place, 0);
  int64_t placeVc = 0;
  for (auto& r : listed.at("rewards").as_array())
    if (r.at("placement").as_int64() == place)
      for (auto& e : r.at("rewards").as_array())
        if (e.at("effectType") == "CURRENCY" && e.at("subType") == "VC") placeVc += e.at("value").as_int64();
  ASSERT_GT(placeVc, 0);

  auto results = [](const bj::object& state) {
    std::vector<bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == "TournamentRewards") out.push_back(m.as_object());
    return out;
  };
  auto state = ServerTest::Full(me);
  auto told = results(state);
  ASSERT_EQ(told.size(), 1u);
  const auto data = bj::parse(told[0].at("data").as_string()).as_object();
  EXPECT_EQ(data.at("placement").as_int64(), place - 1);
  EXPECT_EQ(data.at("tournamentName").at("text"), listed.at("name").at("text"));
  ASSERT_EQ(data.at("rewards").as_array().size(), 1u);
  EXPECT_EQ(data.at("rewards").at(0).at("value").as_int64(), placeVc);

  const int64_t vc = state.at("team").at("vc").as_int64();
  const std::string body = R"({"messageId":)" + std::to_string(told[0].at("id").as_int64()) + "}";
  auto collected = Ok("/inbox/collect", body, me);
  EXPECT_EQ(collected.at("team").at("vc").as_int64(), vc + placeVc);
  EXPECT_EQ(Post("/inbox/collect", body, me).status, 400);
  clock->Advance(12 * kHour);
  Tournaments(me);
  state = ServerTest::Full(me);
  EXPECT_TRUE(results(state).empty()) << "settled once, told once";
}

}  // namespace
}  // namespace tolva::server::test

// The bundled server's live-operations tournaments: a sign-up paid once in basic tickets that closes the other
// events to the team, refused twice, without tickets, after its window and for an unknown id; a bracket whose
// rounds are played on the server's clock to a final place paid once; another team's session and hostile bodies
// change nothing.
#include <gtest/gtest.h>

#include <set>

#include "server/config.h"
#include "server/db.h"
#include "server/server.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

constexpr int64_t kHourMs = 3'600'000;

class LiveOpsTest : public ServerTest {
 protected:
  bj::object Full(Signed& who) {
    auto o = Json(Post("/state/get", "", who.session));
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  /// The list, by event id.
  std::map<int64_t, bj::object> List(Signed& who) {
    Answer a = Post("/liveOpsTournaments/get", "", who);
    EXPECT_EQ(a.status, 200) << a.body;
    std::map<int64_t, bj::object> out;
    const auto answer = Json(a);
    for (auto& t : answer.at("tournaments").as_array()) out[t.at("eventId").as_int64()] = t.as_object();
    return out;
  }
  static std::string State(const bj::object& t) {
    return t.contains("state") ? std::string(t.at("state").as_string()) : "OPEN";
  }
  static int64_t IntOf(const bj::object& o, std::string_view key) { return o.contains(key) ? o.at(key).as_int64() : 0; }
  static int64_t Cost(const bj::object& t) { return IntOf(t.at("signupCost").as_object(), "tickets"); }
  static int64_t Tickets(const bj::object& state) {
    for (auto& t : state.at("tickets").as_array())
      if (t.at("ticketType").as_string() == "BASIC_TICKET") return IntOf(t.as_object(), "amount");
    return 0;
  }
  static int64_t Hc(const bj::object& state) { return IntOf(state.at("team").as_object(), "hc"); }
  static std::string Body(int64_t id) { return R"({"liveOpsTournamentId":)" + std::to_string(id) + "}"; }
  Answer Signup(Signed& who, int64_t id) {
    Answer a = Post("/liveOpsTournaments/signup", Body(id), who);
    if (a.status == 200) who.version = std::string(Json(a)["stateVersion"].as_string());
    return a;
  }
  /// The open event that costs `tickets`.
  static int64_t OpenCosting(const std::map<int64_t, bj::object>& list, int64_t tickets) {
    for (auto& [id, t] : list)
      if (State(t) == "OPEN" && Cost(t) == tickets) return id;
    ADD_FAILURE() << "no open event costs " << tickets;
    return 0;
  }
  /// What the team holds, in tickets, hard currency and its status in each event.
  struct Holdings {
    int64_t tickets, hc;
    std::map<int64_t, std::string> states;
    bool operator==(const Holdings&) const = default;
  };
  Holdings Of(Signed& who) {
    auto s = Full(who);
    Holdings h{Tickets(s), Hc(s), {}};
    for (auto& [id, t] : List(who)) h.states[id] = State(t);
    return h;
  }
};

TEST_F(LiveOpsTest, ASignUpIsPaidOnceInBasicTicketsAndClosesTheOtherEvents) {
  Signed me = Login("liveops-signup");
  auto list = List(me);
  ASSERT_GE(list.size(), 2u);
  const int64_t tickets = Tickets(Full(me));
  const int64_t id = OpenCosting(list, 1);
  ASSERT_GE(tickets, 1);

  std::vector<int64_t> others;
  for (auto& [other, t] : list)
    if (other != id && State(t) == "OPEN") others.push_back(other);
  ASSERT_FALSE(others.empty());
  Answer a = Signup(me, id);
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(Tickets(Json(a)), tickets - 1) << "the answer carries the tickets";
  list = List(me);
  EXPECT_EQ(State(list.at(id)), "SIGNED_UP");
  EXPECT_GT(IntOf(list.at(id), "nextMatchIn"), clock->NowMs()) << "the first round is announced, in UTC ms";
  for (int64_t other : others) EXPECT_EQ(State(list.at(other)), "SIGNUP_NOT_ALLOWED") << other;

  const Holdings after = Of(me);
  EXPECT_EQ(after.tickets, tickets - 1);
  // A second sign-up, and one for another event while this one holds the team: refused, charging nothing.
  EXPECT_EQ(Signup(me, id).status, 409);
  for (int64_t other : others) EXPECT_EQ(Signup(me, other).status, 409) << other;
  EXPECT_EQ(Of(me), after);
}

TEST_F(LiveOpsTest, AResentSignUpGetsItsFirstAnswerAndIsChargedOnce) {
  Signed me = Login("liveops-resend");
  const int64_t tickets = Tickets(Full(me));
  const int64_t id = OpenCosting(List(me), 1);
  const std::string version = me.version;
  Answer first = Post("/liveOpsTournaments/signup", Body(id), me.session, version);
  ASSERT_EQ(first.status, 200) << first.body;
  Answer again = Post("/liveOpsTournaments/signup", Body(id), me.session, version);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(Tickets(Full(me)), tickets - 1);
}

TEST_F(LiveOpsTest, RefusedSignUpsChargeNothing) {
  Signed me = Login("liveops-refused");
  auto list = List(me);
  const int64_t id = OpenCosting(list, 1);

  // Without enough tickets.
  {
    Db writer(dir.path / "data" / "server.db");
    writer
        .Prepare(
            "UPDATE game_teams SET body = json_set(body, '$.tournamentTickets', 0) WHERE kind = 'OWN' AND "
            "account_id = ?1")
        .Bind(me.userId)
        .Run();
  }
  Holdings before = Of(me);
  EXPECT_EQ(before.tickets, 0);
  EXPECT_EQ(Signup(me, id).status, 400);
  EXPECT_EQ(Of(me), before);
  // A free event takes the team all the same.
  const int64_t free = OpenCosting(list, 0);
  EXPECT_EQ(Signup(me, free).status, 200);

  // After its window: 410, nothing charged, the event not joined.
  Signed late = Login("liveops-late");
  const auto t = List(late).at(id);
  clock->Set(IntOf(t, "startTime"));
  before = Of(late);
  EXPECT_EQ(Signup(late, id).status, 410);
  EXPECT_EQ(Of(late), before);

  // Ids the table has no event for, or none announced yet.
  for (int64_t unknown : {int64_t{0}, int64_t{-1}, int64_t{999'000'001}, id + 5, int64_t{9'223'372'036'854'775'807}})
    EXPECT_EQ(Signup(late, unknown).status, 400) << unknown;
  EXPECT_EQ(Of(late), before);
}

TEST_F(LiveOpsTest, TheBracketIsPlayedOnTheServersClockAndItsPlaceIsPaidOnce) {
  Signed me = Login("liveops-bracket");
  auto list = List(me);
  const int64_t id = OpenCosting(list, 1);
  const int64_t rounds = IntOf(list.at(id), "totalRounds");
  ASSERT_GE(rounds, 2);
  ASSERT_EQ(Signup(me, id).status, 200);
  const int64_t end = IntOf(List(me).at(id), "endTime");

  // Round by round: each announced match is the fixture the team plays, and each decided one moves the bracket on.
  const auto start = Full(me);
  const int64_t before = Hc(start), ticketsBefore = Tickets(start),
                ownId = IntOf(start.at("team").as_object(), "teamId");
  std::vector<int64_t> played;
  std::string state = "SIGNED_UP";
  bool wonLast = false;
  for (int step = 0; step < 3 * rounds && (state == "SIGNED_UP" || state == "ACTIVE"); ++step) {
    const auto t = List(me).at(id);
    const int64_t next = IntOf(t, "nextMatchIn");
    ASSERT_GT(next, 0) << "a team still in has its next match announced";
    const int64_t match = IntOf(t.at("matches").at("currentBlue").as_object(), "matchId");
    ASSERT_TRUE(played.empty() || played.back() != match) << "each round has a match of its own";
    played.push_back(match);
    clock->Set(next + kHourMs / 2);
    Full(me);
    const auto now = List(me).at(id);
    state = State(now);
    auto& last = now.at("matches").at("currentBlue").as_object();
    wonLast = last.at("matchId").as_int64() == match ? IntOf(last, "teamIdWinner") == ownId
                                                     : true;  // a new round: the last one was won
  }
  ASSERT_TRUE(state == "DROPPED_OUT" || state == "ENDED") << state;
  ASSERT_LE(played.size(), static_cast<size_t>(rounds));
  EXPECT_EQ(wonLast, state == "ENDED") << "the winner's event is over, a team out has dropped out";

  // The place is paid at once, and once: the hard currency (which no match pays) and the tickets moved by the
  // place's pay, and no more once the event is over.
  const auto game = bj::parse(ServerConfig::Load(DefaultContentDir() / "server" / "config.json").gameNumbers);
  const int64_t placeIndex = wonLast ? 0 : rounds - static_cast<int64_t>(played.size()) + 1;
  auto pay = [&](const char* key) { return game.at(key).as_array().at(static_cast<size_t>(placeIndex)).as_int64(); };
  const Holdings paid = Of(me);
  EXPECT_EQ(paid.hc - before, pay("liveOpsPlaceHc"));
  EXPECT_EQ(paid.tickets - ticketsBefore, pay("liveOpsPlaceTickets"));
  clock->Set(end + kHourMs);
  Holdings later = Of(me);
  EXPECT_EQ(later.hc, paid.hc);
  EXPECT_EQ(later.tickets, paid.tickets);
  EXPECT_EQ(later.states.at(id), "ENDED");
}

// The event's matches in the fixtures are named by the event and counted by round from 1, as the event counts them,
// the played ones too once the next round is drawn.
TEST_F(LiveOpsTest, ItsMatchesInTheFixturesNameTheEventAndTheRound) {
  Signed me = Login("liveops-fixtures");
  auto list = List(me);
  const int64_t id = OpenCosting(list, 1);
  ASSERT_GE(IntOf(list.at(id), "totalRounds"), 2);
  ASSERT_EQ(Signup(me, id).status, 200);
  // The first round's match, then the second's when the team won the first.
  std::map<int64_t, int64_t> roundOf;
  const auto first = List(me).at(id);
  roundOf[IntOf(first.at("matches").at("currentBlue").as_object(), "matchId")] = 1;
  clock->Set(IntOf(first, "nextMatchIn") + kHourMs / 2);
  Full(me);
  const auto t = List(me).at(id);
  roundOf.try_emplace(IntOf(t.at("matches").at("currentBlue").as_object(), "matchId"), 2);
  int seen = 0;
  const auto fixtures = Json(Post("/fixtures/get", "", me.session));
  for (auto& f : fixtures.at("fixtures").as_array()) {
    const auto& line = f.as_object();
    if (line.at("type").as_string() == "SEASON_GROUP")
      EXPECT_TRUE(!line.contains("tournamentName") || line.at("tournamentName").is_null());
    auto at = roundOf.find(line.at("matchId").as_int64());
    if (at == roundOf.end()) continue;
    ++seen;
    EXPECT_EQ(line.at("type").as_string(), "LIVEOPS_TOURNAMENT");
    ASSERT_TRUE(line.contains("tournamentName"));
    EXPECT_EQ(line.at("tournamentName"), t.at("name"));
    EXPECT_EQ(IntOf(line, "currentRound"), at->second);
    EXPECT_EQ(IntOf(line, "totalRounds"), IntOf(t, "totalRounds"));
  }
  EXPECT_EQ(seen, static_cast<int>(roundOf.size()));
}

TEST_F(LiveOpsTest, ADeadlinePassedWhileAwayIsSettledAtTheNextRequest) {
  Signed me = Login("liveops-away");
  const int64_t id = OpenCosting(List(me), 1);
  const int64_t hc = Hc(Full(me));
  ASSERT_EQ(Signup(me, id).status, 200);
  const int64_t end = IntOf(List(me).at(id), "endTime");
  clock->Set(end + kHourMs);
  const auto t = List(me).at(id);
  EXPECT_EQ(State(t), "ENDED");
  EXPECT_EQ(IntOf(t, "nextMatchIn"), 0);
  // Every round the team reached was played: its fixtures hold them, decided.
  auto fixtures = Json(Post("/fixtures/get", "", me)).at("fixtures").as_array();
  int decided = 0;
  for (auto& f : fixtures)
    if (f.at("type").as_string() == "LIVEOPS_TOURNAMENT") {
      EXPECT_EQ(f.at("state").as_string(), "RANKED");
      ++decided;
    }
  EXPECT_GE(decided, 1);
  EXPECT_GE(Hc(Full(me)), hc);
}

// A league season that begins after the sign-up may put a matchday where a round was announced. The round gives
// way: every match of the team is offered as the current match before it is decided, one at a time.
TEST_F(LiveOpsTest, ARoundGivesWayToALeagueMatchDueAtItsTime) {
  Signed me = Login("liveops-clash");
  const int64_t t0 = clock->NowMs();
  // Three seasons of 38 h 45 min from the club's start put the third season's fourth matchday at 90 h, when the
  // fourth day's evening event starts; its sign-up opens the evening before, while the second season still runs.
  constexpr int64_t kMinuteMs = 60'000;
  clock->Set(t0 + 71 * kHourMs);
  const auto state = Full(me);
  const int64_t ownId = IntOf(state.at("team").as_object(), "teamId");
  const int64_t id = int64_t{1'000'000} + (clock->NowMs() + 20 * kHourMs) / (24 * kHourMs);
  auto list = List(me);
  ASSERT_TRUE(list.contains(id));
  ASSERT_EQ(IntOf(list.at(id), "startTime"), t0 + 90 * kHourMs);
  ASSERT_EQ(Signup(me, id).status, 200);

  std::set<int64_t> offered;
  for (int64_t at = t0 + 88 * kHourMs; at <= t0 + 92 * kHourMs; at += kMinuteMs) {
    clock->Set(at);
    const auto s = Full(me);
    if (int64_t current = IntOf(s, "currentMatchId")) offered.insert(current);
  }
  int league = 0, cup = 0;
  const auto fixtures = Json(Post("/fixtures/get", "", me));
  for (auto& f : fixtures.at("fixtures").as_array()) {
    const auto& m = f.as_object();
    const int64_t start = IntOf(m, "startTime");
    if (start < t0 + 89 * kHourMs || start > t0 + 91 * kHourMs || m.at("state") != "RANKED") continue;
    if (IntOf(m, "teamIdBlue") != ownId && IntOf(m, "teamIdRed") != ownId) continue;
    (m.at("type") == "LIVEOPS_TOURNAMENT" ? cup : league) += 1;
    EXPECT_TRUE(offered.contains(IntOf(m, "matchId"))) << m.at("type").as_string() << " decided unoffered";
  }
  EXPECT_EQ(league, 1);
  EXPECT_EQ(cup, 1);
}

// The list is read beside the writer while nothing fell due; a decided round that moves the bracket on asks for the
// writer's turn, and its answer holds the move.
TEST_F(LiveOpsTest, TheListIsReadBesideTheWriterUntilSomethingFellDue) {
  Signed me = Login("liveops-reads");
  const int64_t id = OpenCosting(List(me), 1);
  ASSERT_EQ(Signup(me, id).status, 200);
  const Incoming list{.path = "/1-0/liveOpsTournaments/get", .session = me.session, .stateVersion = me.version};
  auto read = server->HandleReading(list);
  ASSERT_TRUE(read) << "nothing fell due, yet the list waited for the writer";
  EXPECT_EQ(read->status, 200);
  int64_t next = 0;
  const auto before = Json(*read);
  for (auto& t : before.at("tournaments").as_array())
    if (t.at("eventId").as_int64() == id) next = IntOf(t.as_object(), "nextMatchIn");
  ASSERT_GT(next, 0);
  clock->Set(next + kHourMs / 2);
  EXPECT_FALSE(server->HandleReading(list)) << "the round's decision is settled in a turn of the writer";
  Answer written = server->HandleWriting(list);
  ASSERT_EQ(written.status, 200);
  const auto after = Json(written);
  for (auto& t : after.at("tournaments").as_array())
    if (t.at("eventId").as_int64() == id) EXPECT_NE(State(t.as_object()), "SIGNED_UP");
}

TEST_F(LiveOpsTest, AnotherTeamsSessionAndHostileBodiesChangeNothingOfTheTeamsSignUps) {
  Signed me = Login("liveops-me");
  Signed other = Login("liveops-other");
  const int64_t id = OpenCosting(List(me), 1);
  const Holdings mine = Of(me);
  ASSERT_EQ(Signup(other, id).status, 200);
  EXPECT_EQ(Of(me), mine);

  const std::string huge(1 << 20, 'x');
  for (const std::string& body :
       {std::string(R"({"liveOpsTournamentId":"1000001"})"), std::string(R"({"liveOpsTournamentId":1.5})"),
        std::string(R"({"liveOpsTournamentId":-1000000})"), std::string(R"({"liveOpsTournamentId":1e30})"),
        std::string(R"({"liveOpsTournamentId":[1]})"), std::string(R"({"liveOpsTournamentId":null})"),
        std::string("[1,2]"), std::string("not json"), std::string("{}"),
        R"({"liveOpsTournamentId":1,"pad":")" + huge + "\"}"}) {
    Answer a = Post("/liveOpsTournaments/signup", body, me);
    EXPECT_GE(a.status, 400) << body.substr(0, 50);
    EXPECT_LT(a.status, 500) << body.substr(0, 50);
  }
  EXPECT_EQ(Of(me), mine);
  EXPECT_EQ(Post("/liveOpsTournaments/signup", Body(id)).status, 401);
  EXPECT_EQ(Post("/liveOpsTournaments/get", "").status, 401);
}

// The settled place is told once in the inbox: a news message with the event's name and the place, holding nothing
// to collect (the place was paid at once), posted on the request after the deadline and never again, whatever comes.
TEST_F(LiveOpsTest, TheSettledPlaceIsToldOnceInANewsMessage) {
  Signed me = Login("liveops-message");
  auto list = List(me);
  const int64_t id = OpenCosting(list, 1);
  ASSERT_EQ(Signup(me, id).status, 200);
  const int64_t end = IntOf(List(me).at(id), "endTime");
  auto told = [](const bj::object& state) {
    std::vector<bj::object> out;
    for (auto& m : state.at("inbox").as_array())
      if (m.at("templateId") == "LiveOps") out.push_back(m.as_object());
    return out;
  };
  EXPECT_TRUE(told(Full(me)).empty()) << "nothing is told while the team plays on";
  clock->Set(end + kHourMs);
  ASSERT_EQ(State(List(me).at(id)), "ENDED");
  auto news = told(Full(me));
  ASSERT_EQ(news.size(), 1u);
  const auto data = bj::parse(news[0].at("data").as_string()).as_object();
  EXPECT_EQ(data.at("title").at("text"), list.at(id).at("name").at("text"));
  EXPECT_TRUE(data.at("rewards").as_array().empty());
  EXPECT_TRUE(news[0].at("deletable").as_bool());
  EXPECT_GE(std::stoi(std::string(news[0].at("locaParams").at("PLACE").as_string())), 1);

  const int64_t first = news[0].at("id").as_int64();
  clock->Set(end + 30 * kHourMs);
  List(me);
  news = told(Full(me));
  ASSERT_EQ(news.size(), 1u) << "settled once, told once";
  EXPECT_EQ(news[0].at("id").as_int64(), first);
}

}  // namespace
}  // namespace tolva::server::test

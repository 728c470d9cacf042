// The game logic through the server's paths: a new account's state, the league on the clock, scrims,
// ownership and harmless repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "model/record.h"
#include "model/team.h"
#include "server/db.h"
#include "server/game/league.h"
#include "server/game/store.h"
#include "server/game/team_maker.h"
#include "server/league_matches.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class GameTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  bj::object Ok(const std::string& path, const std::string& body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << a.body;
    auto o = Json(a);
    if (o.contains("stateVersion")) who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
};

void ExpectValidTeam(const bj::object& team) {
  SCOPED_TRACE(bj::serialize(team));
  ASSERT_TRUE(team.contains("players"));
  std::set<std::string> roles;
  for (auto& pv : team.at("players").as_array()) {
    auto& p = pv.as_object();
    EXPECT_EQ(p.at("attributes").as_array().size(), 10u);
    auto& prof = p.at("proficiencies").as_array();
    ASSERT_GE(prof.size(), 3u);
    EXPECT_EQ(prof[0].at("type"), "ROLE");
    EXPECT_EQ(prof[1].at("type"), "CLASS");
    EXPECT_EQ(prof[2].at("type"), "CHAMPION");
    EXPECT_NO_THROW(std::stoi(std::string(prof[2].at("specifier").as_string())));
    for (const char* layer : {"background", "body", "face", "head", "eyes", "mouth", "hairFront", "hat"})
      EXPECT_TRUE(p.at("profilePicture").at(layer).is_object()) << layer;
    std::string role(p.at("currentRole").as_string());
    if (!role.empty()) EXPECT_TRUE(roles.insert(role).second) << "two players fielded as " << role;
  }
  EXPECT_EQ(roles, (std::set<std::string>{"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"}));
  auto& phases = team.at("activeMatchSetup").at("tacticSetup").at("tacticPhaseSetups").as_array();
  std::set<int64_t> known;
  for (auto& k : team.at("knownBaseTactics").as_array()) known.insert(k.at("tacticId").as_int64());
  std::vector<std::string> names;
  for (auto& s : phases) {
    names.emplace_back(s.at("phase").as_string());
    EXPECT_TRUE(known.count(s.at("tacticId").as_int64()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"EARLY1", "MID1", "LATE1"}));
  EXPECT_EQ(team.at("activeMatchSetup").at("pickAndBanSetup").at("bans").as_array().size(), 5u);
  int64_t preset = team.at("pickPresetId").as_int64();
  EXPECT_GE(preset, 1);
  EXPECT_LE(preset, 5);
  EXPECT_FALSE(team.at("name").as_string().empty());
  EXPECT_FALSE(team.at("branding").at("emblem").as_string().empty());
}

TEST_F(GameTest, NewAccountStateHasEveryPartAndValidTeams) {
  Answer a = Post("/user/login", R"({"authId":"dev-a"})");
  ASSERT_EQ(a.status, 200) << a.body;
  auto s = Json(a);
  for (const char* part : {"stateVersion", "user", "session", "team", "tutorialCheckpoints", "cdn", "players",
                           "tactics", "banSetup", "tacticSetup", "priorityLane", "unlocks", "league", "scrimOpponents",
                           "videoLimits", "conditionGain", "currentMatchId"})
    EXPECT_TRUE(s.contains(part)) << part;
  auto& team = s["team"].as_object();
  ExpectValidTeam(team);
  EXPECT_GT(team["vc"].as_int64(), 0);
  EXPECT_GT(team["teamId"].as_int64(), 0);
  bool has299 = false;
  for (auto& c : s["tutorialCheckpoints"].as_array()) has299 |= c.as_int64() == 299;
  EXPECT_TRUE(has299);
  // The game's features are open from the start; the house's rooms that a condition opens wait for it.
  for (auto& u : s["unlocks"].as_array())
    EXPECT_EQ(u.at("state").as_bool(), !u.at("feature").as_string().ends_with("_ROOM")) << u.at("feature").as_string();
  std::set<int64_t> ids;
  for (auto& o : s["scrimOpponents"].at("opponents").as_array()) {
    ExpectValidTeam(o.at("scrimTeam").as_object());
    int64_t id = o.at("scrimTeam").at("teamId").as_int64();
    EXPECT_GT(id, 0);
    EXPECT_NE(id, team["teamId"].as_int64());
    EXPECT_TRUE(ids.insert(id).second);
  }
  EXPECT_EQ(ids.size(), 3u);
  auto& league = s["league"].as_object();
  std::set<std::string> bots;
  for (auto& r : league.at("rankings").as_array()) {
    if (r.at("teamId").as_int64() == team["teamId"].as_int64()) continue;
    EXPECT_LT(r.at("teamId").as_int64(), 0);
    EXPECT_TRUE(bots.insert(std::string(r.at("botId").as_string())).second);
  }
  EXPECT_EQ(bots.size(), 7u);
  // The first league match starts about twenty minutes after sign-up.
  int64_t first = INT64_MAX;
  for (auto& m : league.at("schedule").as_array()) first = std::min(first, m.at("startTime").as_int64());
  EXPECT_EQ(first - clock->NowMs(), 30 * 60'000);
}

TEST_F(GameTest, AMonthAwaySettlesInOneRequestWithAConsistentTable) {
  Signed me = Login("dev-b");
  auto before = Json(Post("/league/get", "", me.session));
  int64_t vcBefore = Full(me)["team"].at("vc").as_int64();
  clock->Advance(30LL * 86'400'000);
  auto after = Full(me);
  EXPECT_NE(std::string(after["stateVersion"].as_string()), me.version);
  EXPECT_GT(after["team"].at("vc").as_int64(), vcBefore);
  auto league = Json(Post("/league/get", "", me.session))["league"].as_object();
  // Nothing more settles on a second look: the first request did it all.
  EXPECT_EQ(bj::serialize(league), bj::serialize(Json(Post("/league/get", "", me.session))["league"]));
  EXPECT_GT(league["endAt"].as_int64(), before["league"].at("endAt").as_int64());
  int64_t wins = 0, losses = 0, points = 0;
  for (auto& r : league["rankings"].as_array()) {
    wins += r.at("wins").as_int64();
    losses += r.at("losses").as_int64();
    points += r.at("seasonPoints").as_int64();
  }
  int64_t ranked = 0;
  for (auto& m : league["schedule"].as_array())
    if (m.at("state") == "RANKED" && m.at("tournamentType") == "NONE") ++ranked;
  EXPECT_EQ(wins, ranked);
  EXPECT_EQ(losses, ranked);
  EXPECT_EQ(points, 3 * wins);
  auto fixtures = Json(Post("/fixtures/getLatest", R"({"count":2})", me.session))["fixtures"].as_array();
  ASSERT_EQ(fixtures.size(), 2u);
  for (auto& f : fixtures) {
    EXPECT_EQ(f.at("state"), "RANKED");
    EXPECT_NE(f.at("teamIdWinner").as_int64(), 0);
  }
  // Both lists run from the latest start to the earliest; the latest two results are the newest.
  auto all = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  ASSERT_GT(all.size(), 3u);
  for (size_t i = 1; i < all.size(); ++i)
    EXPECT_GE(all[i - 1].at("startTime").as_int64(), all[i].at("startTime").as_int64()) << i;
  EXPECT_GT(fixtures[0].at("startTime").as_int64(), fixtures[1].at("startTime").as_int64());
  int64_t newest = 0;
  for (auto& f : all)
    if (f.at("state") == "RANKED") newest = std::max(newest, f.at("startTime").as_int64());
  EXPECT_EQ(fixtures[0].at("startTime").as_int64(), newest);
}

// The season's bands say what each final place comes to, as the season's end pays it: the lowest level has no
// relegation, so its lower places keep the level and the pay of the middle; the top level has no promotion; a
// place that pays nothing lists no reward. Bands that end alike are one.
TEST_F(GameTest, TheSeasonsBandsListWhatEachPlaceComesTo) {
  struct Case {
    int level;
    std::string bands;
  };
  const Case cases[] = {
      {1, "1-2 PROMOTE 2000, 3-8 NOMOTE 1000"},
      {3, "1-2 PROMOTE 2000, 3-6 NOMOTE 1000, 7-8 DEMOTE -"},
      {5, "1-6 NOMOTE 1000, 7-8 DEMOTE -"},
  };
  Signed me = Login("bands");
  const int64_t ownId = Full(me)["team"].at("teamId").as_int64();
  for (const Case& c : cases) {
    {
      Db db(dir.path / "data" / "server.db");
      auto& read = db.Prepare("SELECT body FROM game_teams WHERE team_id = ?1");
      ASSERT_TRUE(read.Bind(ownId).Step());
      auto team = bj::parse(read.Text(0)).as_object();
      team["primaryLeagueLevel"] = c.level;
      db.Prepare("UPDATE game_teams SET body = ?1 WHERE team_id = ?2").Bind(bj::serialize(team), ownId).Run();
      db.Prepare("UPDATE game_accounts SET league_level = ?1").Bind(c.level).Run();
    }
    std::string bands;
    auto league = Json(Post("/league/get", "", me.session));
    for (auto& b : league["league"].at("rankRanges").as_array()) {
      std::string pay = "-";
      for (auto& r : b.at("rewards").as_array())
        pay = (pay == "-" ? "" : pay + "+") + std::to_string(r.at("value").as_int64());
      bands += (bands.empty() ? "" : ", ") + std::to_string(b.at("min").as_int64()) + "-" +
               std::to_string(b.at("max").as_int64()) + " " + std::string(b.at("promotion").as_string()) + " " + pay;
    }
    EXPECT_EQ(bands, c.bands) << "level " << c.level;
  }
}

TEST_F(GameTest, PlayoffsFollowTheGroupTable) {
  Signed me = Login("dev-c");
  clock->Advance(7LL * 4 * 3'600'000 + 3'600'000);  // past the group's seven match days
  auto league = Json(Post("/league/get", "", me.session))["league"].as_object();
  auto& table = league["rankings"].as_array();
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_GE(table[i - 1].at("seasonPoints").as_int64(), table[i].at("seasonPoints").as_int64());
  for (auto& m : league["schedule"].as_array()) {
    if (m.at("tournamentType") == "NONE" || m.at("matchDay").as_int64() != 1) continue;
    size_t first = m.at("encounterId").as_int64() == 1 ? 0 : 2;
    EXPECT_EQ(m.at("teamIdBlue"), table[first].at("teamId"));
    EXPECT_EQ(m.at("teamIdRed"), table[first + 1].at("teamId"));
    EXPECT_EQ(m.at("type"), "SEASON_PLAYOFF");
  }
  // The bracket of the playoffs' own list: two semi-finals, then one match on each of the two last days.
  std::string bracket;
  for (auto& m : league["playOffs"].as_array())
    bracket += std::to_string(m.at("matchDay").as_int64()) + "." + std::to_string(m.at("encounterId").as_int64()) + " ";
  EXPECT_EQ(bracket, "1.1 1.2 2.1 3.1 ");
}

// A runner under which the own team wins its first few matches and loses the others, however often a match is
// run.
struct FirstWinsRunner : MatchRunner {
  explicit FirstWinsRunner(size_t wins) : wins(wins) {}
  size_t wins;
  int32_t own = 0;
  std::vector<int64_t> won;
  std::set<int64_t> seen;
  MatchResult Run(Db&, int64_t matchId, const model::Team& blue, const model::Team& red, uint64_t) override {
    if (seen.insert(matchId).second && won.size() < wins) won.push_back(matchId);
    const bool ownWins = std::find(won.begin(), won.end(), matchId) != won.end();
    const model::Team& other = blue.teamId == own ? red : blue;
    return {ownWins ? own : other.teamId, ""};
  }
};

// Below the playoffs a season's final place is the place in the table. Teams level on points stand in the table
// as the final order takes them: the place told at the season's end is the one the table showed, and ties with
// the own team do occur in these seasons.
TEST_F(GameTest, BelowThePlayoffsTheFinalPlaceIsTheTablesPlace) {
  int ties = 0, below = 0;
  for (size_t wins = 0; wins <= 3; ++wins)
    for (int n = 0; n < 3; ++n) {
      auto runner = std::make_shared<FirstWinsRunner>(wins);
      InstallMatchRunner(runner);
      Signed me = Login("ties-" + std::to_string(wins) + "-" + std::to_string(n));
      runner->own = static_cast<int32_t>(Full(me)["team"].at("teamId").as_int64());
      clock->Advance(37LL * 3'600'000);  // past the group, the playoffs and the season's end
      auto state = Full(me);
      auto league = Json(Post("/league/get", "", me.session))["league"].as_object();
      InstallMatchRunner(nullptr);
      int64_t told = 0;
      for (auto& m : state.at("inbox").as_array())
        if (m.at("templateId") == "SeasonReward")
          told = bj::parse(m.at("data").as_string()).as_object().at("rank").as_int64();
      ASSERT_GT(told, 0) << "no season's end was told";
      // The table as the client orders it: points, then the team's number in the match.
      std::vector<bj::object> table;
      for (auto& r : league.at("rankings").as_array()) table.push_back(r.as_object());
      std::sort(table.begin(), table.end(), [](const bj::object& x, const bj::object& y) {
        const int64_t px = x.at("seasonPoints").as_int64(), py = y.at("seasonPoints").as_int64();
        return px != py ? px > py : x.at("matchTeamId").as_int64() < y.at("matchTeamId").as_int64();
      });
      int64_t place = 0, points = 0;
      for (size_t i = 0; i < table.size(); ++i)
        if (table[i].at("teamId").as_int64() == runner->own) {
          place = static_cast<int64_t>(i) + 1;
          points = table[i].at("seasonPoints").as_int64();
        }
      if (place < 5) continue;
      ++below;
      int level = 0;
      for (auto& t : table) level += t.at("seasonPoints").as_int64() == points;
      ties += level > 1;
      EXPECT_EQ(told, place) << wins << " wins, account " << n << ", " << level - 1 << " level with it";
    }
  EXPECT_GT(below, 0);
  EXPECT_GT(ties, 0) << "no season had the own team level with another";
}

TEST_F(GameTest, ScrimCreateAndRerollLimits) {
  Signed me = Login("dev-d");
  auto s = Full(me);
  auto opp = s["scrimOpponents"].at("opponents").as_array()[0].as_object();
  int64_t freeLeft = s["scrimOpponents"].at("freeRerollsLeft").as_int64();
  std::string wrong = R"({"teamId":)" + std::to_string(opp["scrimTeam"].at("teamId").as_int64() + 1) + "}";
  EXPECT_EQ(Post("/match/scrim/create", wrong, me).status, 400);
  EXPECT_EQ(Post("/match/scrim/create", R"({"slotIndex":7})", me).status, 400);
  std::string body = R"({"teamId":)" + std::to_string(opp["scrimTeam"].at("teamId").as_int64()) + "}";
  auto created = Ok("/match/scrim/create", body, me);
  int64_t matchId = created["currentMatchId"].as_int64();
  EXPECT_GT(matchId, 0);
  auto row = FindMatch(*std::make_unique<Db>(dir.path / "data" / "server.db"), matchId);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->WireType(), "SCRIM");
  auto next = created["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  EXPECT_EQ(Post("/match/scrim/create", R"({"teamId":)" + std::to_string(next) + "}", me).status, 409);
  EXPECT_EQ(Post("/match/scrim/create", body, me).status, 409) << "a second tap on start: the scrim runs already";
  for (int64_t i = 0; i < freeLeft; ++i)
    EXPECT_EQ(Ok("/match/scrim/reroll", R"({"free":true})", me)["scrimOpponents"].at("freeRerollsLeft").as_int64(),
              freeLeft - i - 1);
  EXPECT_EQ(Post("/match/scrim/reroll", R"({"free":true})", me).status, 400);
  int64_t hc = Full(me)["team"].at("hc").as_int64();
  auto paid = Ok("/match/scrim/reroll", "{}", me);
  EXPECT_TRUE(paid.contains("scrimOpponents"));
  EXPECT_EQ(paid["team"].at("hc").as_int64(), hc - paid["scrimOpponents"].at("hcCost").as_int64());
}

// A reroll that is made takes a turn of the writer; one that cannot be paid, free or in hard currency, changes
// nothing and is refused beside the writer.
TEST_F(GameTest, ARerollThatCannotBePaidIsRefusedWithoutATurnOfTheWriter) {
  Signed me = Login("dev-poor");
  const int64_t hc = Full(me)["team"].at("hc").as_int64();
  for (const char* body : {R"({"free":true})", "{}"}) {
    Incoming reroll{.path = "/1-0/match/scrim/reroll", .body = body, .session = me.session};
    int made = 0;
    for (; made <= hc; ++made) {
      reroll.stateVersion = me.version;
      if (auto refused = server->HandleReading(reroll)) {
        EXPECT_EQ(refused->status, 400) << body << " " << refused->body;
        break;
      }
      Answer a = Post("/match/scrim/reroll", body, me);
      if (a.status != 200) {
        ADD_FAILURE() << body << ": a reroll that cannot be paid waited for the writer, answered " << a.status;
        break;
      }
      me.version = std::string(Json(a)["stateVersion"].as_string());
    }
    EXPECT_GT(made, 0) << body << ": a reroll that could be made was refused";
    EXPECT_EQ(Post("/match/scrim/reroll", body, me).status, 400) << body;
  }
  // The offers' document names its teams' rows and holds none of them again: a reroll writes each team once, in
  // its row. The part shows the list with each team as its row holds it, the cost and the free rerolls left.
  Db db(dir.path / "data" / "server.db", Db::Access::ReadOnly);
  const std::string document = store::LoadAccount(db, me.userId)->scrims;
  auto stored = bj::parse(document).as_object();
  auto part = Full(me)["scrimOpponents"].as_object();
  EXPECT_LT(document.size() * 4, bj::serialize(part).size()) << "the document holds the teams again";
  ASSERT_EQ(stored.at("opponents").as_array().size(), 3u);
  for (auto& o : stored.at("opponents").as_array()) {
    auto& named = o.as_object().at("scrimTeam").as_object();
    ASSERT_EQ(named.size(), 1u) << bj::serialize(named);
    auto row = store::TeamText(db, me.userId, static_cast<int32_t>(named.at("teamId").as_int64()));
    ASSERT_TRUE(row);
    o.as_object()["scrimTeam"] = bj::parse(*row);
  }
  stored["hcCost"] = part["hcCost"];
  stored["freeRerollsLeft"] = 0;
  EXPECT_EQ(part, stored);
}

// An offered team's row keeps it packed, in a fraction of its text, whether the offers were made in a turn (the
// first ones) or beside the writer (a reroll's); the offers' part and a reading of the row give the text it was made
// with.
TEST_F(GameTest, AnOfferedTeamsRowKeepsItPackedAndReadsAsItsText) {
  Signed me = Login("dev-packed");
  for (bool rerolled : {false, true}) {
    SCOPED_TRACE(rerolled ? "rerolled" : "first offers");
    if (rerolled) Ok("/match/scrim/reroll", R"({"free":true})", me);
    auto part = Full(me)["scrimOpponents"].as_object();
    Db db(dir.path / "data" / "server.db", Db::Access::ReadOnly);
    ASSERT_EQ(part.at("opponents").as_array().size(), 3u);
    for (auto& o : part.at("opponents").as_array()) {
      const auto& team = o.at("scrimTeam").as_object();
      const auto id = static_cast<int32_t>(team.at("teamId").as_int64());
      auto& row = db.Prepare("SELECT body FROM game_teams WHERE account_id = ?1 AND team_id = ?2");
      ASSERT_TRUE(row.Bind(me.userId, id).Step());
      const std::string kept = row.Text(0);
      const std::string text = store::TeamText(db, me.userId, id).value_or("");
      EXPECT_LT(kept.size() * 4, text.size()) << "team " << id << " is kept whole";
      EXPECT_EQ(bj::parse(text), team);
      EXPECT_EQ(store::LoadTeam(db, me.userId, id)->teamId, id);
    }
  }
}

/// The ids of the teams an answer or a state offers, in slot order.
std::vector<int64_t> OfferIds(const bj::object& s) {
  std::vector<int64_t> ids;
  for (auto& o : s.at("scrimOpponents").at("opponents").as_array())
    ids.push_back(o.at("scrimTeam").at("teamId").as_int64());
  return ids;
}

Incoming RerollOf(const Signed& who, const char* body) {
  return {.path = "/1-0/match/scrim/reroll", .body = body, .session = who.session, .stateVersion = who.version};
}

// A reroll that can be paid is made on the reading connection, from the last commit: its turn of the writer makes
// no team, deflates no answer and only stores the offers made, which the state then shows, charged once, also when
// resent.
TEST_F(GameTest, ARerollMadeBesideTheWriterLeavesItsTurnOnlyTheWrites) {
  Signed me = Login("dev-ahead");
  for (const char* body : {R"({"free":true})", "{}"}) {
    SCOPED_TRACE(body);
    auto before = Full(me);
    const Incoming reroll = RerollOf(me, body);
    MadeAhead ahead;
    ASSERT_FALSE(server->HandleReading(reroll, &ahead)) << "a reroll that can be paid changes the account";
    EXPECT_FALSE(ahead.empty()) << "nothing was made ahead for the turn";
    const uint64_t made = TeamMaker::MadeOnThisThread(), deflated = AnswersDeflatedOnThisThread();
    Answer a = server->HandleWriting(reroll, &ahead);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(TeamMaker::MadeOnThisThread(), made) << "the turn made the offers again";
    EXPECT_EQ(AnswersDeflatedOnThisThread(), deflated) << "the turn deflated its answer for resends again";
    auto answer = Json(a);
    me.version = std::string(answer["stateVersion"].as_string());
    auto after = Full(me);
    EXPECT_EQ(answer["scrimOpponents"], after["scrimOpponents"]);
    for (int64_t id : OfferIds(after))
      for (int64_t old : OfferIds(before)) EXPECT_NE(id, old);
    const int64_t cost = std::string(body) == "{}" ? after["scrimOpponents"].at("hcCost").as_int64() : 0;
    EXPECT_EQ(after["team"].at("hc").as_int64(), before["team"].at("hc").as_int64() - cost);
    EXPECT_EQ(after["scrimOpponents"].at("freeRerollsLeft").as_int64(),
              before["scrimOpponents"].at("freeRerollsLeft").as_int64() - (cost == 0 ? 1 : 0));
    Answer resent = server->Handle(reroll);
    EXPECT_EQ(resent.body, a.body) << "a resend gets the first answer";
    EXPECT_EQ(Full(me)["team"].at("hc"), after["team"].at("hc")) << "a resend was charged again";
  }
}

// A reroll's answer kept for resends is deflated on the reading connection, where the time is not the writer's, so it
// is deflated harder than a turn would: the 94 KB of a paid reroll's state in a row that overflows into one page
// rather than two, which every reroll writes anew.
TEST_F(GameTest, ARerollsAnswerKeptForResendsOverflowsIntoOnePageOfTheLog) {
  Signed me = Login("dev-kept-ahead");
  const Incoming reroll = RerollOf(me, "{}");
  MadeAhead ahead;
  ASSERT_FALSE(server->HandleReading(reroll, &ahead));
  Answer a = server->HandleWriting(reroll, &ahead);
  ASSERT_EQ(a.status, 200) << a.body;
  ASSERT_GT(a.body.size(), 60'000u) << "the answer holds the own team and the three offered teams";
  Db db(dir.path / "data" / "server.db", Db::Access::ReadOnly);
  auto& kept = db.Prepare("SELECT length(answer) FROM replays ORDER BY rowid DESC LIMIT 1");
  ASSERT_TRUE(kept.Step());
  // A row of a 4 KB page holds up to 4,061 bytes itself, and one page past it up to 8,153.
  EXPECT_LE(kept.Int(0), 8'000);
  EXPECT_EQ(server->Handle(reroll).body, a.body) << "a resend gets the first answer";
}

// A reroll's turn frees none of the teams it lets go of: the offers it replaces (three parsed teams) stay held
// with the work made ahead, which the front frees once it has answered, outside the writer's turn.
TEST_F(GameTest, ARerollsTurnLeavesTheOffersItReplacesToBeFreedOnceAnswered) {
  Signed me = Login("dev-freed-after");
  Full(me);
  std::weak_ptr<const void> replaced;
  {
    Db db(dir.path / "data" / "server.db");
    replaced = game::ScrimOffers(db, *store::LoadAccount(db, me.userId))->opponents;
  }
  ASSERT_FALSE(replaced.expired()) << "the offers are not held as read lately";
  MadeAhead ahead;
  const Incoming reroll = RerollOf(me, "{}");
  ASSERT_FALSE(server->HandleReading(reroll, &ahead));
  ASSERT_EQ(server->HandleWriting(reroll, &ahead).status, 200);
  EXPECT_FALSE(replaced.expired()) << "the turn freed the offers it replaced";
  ahead.clear();
  EXPECT_TRUE(replaced.expired()) << "the offers replaced outlived their request";
}

// What a reroll made beside the writer rests on may change before its turn: the account's offers and free rerolls
// (another reroll), or the own team (its balance). The turn then makes the reroll itself, from what it reads, and
// keeps its own answer for resends.
TEST_F(GameTest, ARerollMadeBesideTheWriterIsMadeAgainWhenWhatItWasMadeFromChanged) {
  struct Meanwhile {
    const char* what;
    std::function<void(Signed&)> change;
  };
  const std::vector<Meanwhile> cases = {
      {"another reroll", [&](Signed& me) { Ok("/match/scrim/reroll", R"({"free":true})", me); }},
      {"the balance",
       [&](Signed& me) {
         Db db(dir.path / "data" / "server.db");
         auto own = store::LoadTeam(db, me.userId, static_cast<int32_t>(me.userId));
         own->hc -= 1;
         store::SaveTeam(db, me.userId, *own, store::kOwn, 0);
       }},
  };
  for (const auto& meanwhile : cases) {
    SCOPED_TRACE(meanwhile.what);
    Signed me = Login(std::string("dev-stale-") + meanwhile.what);
    Full(me);
    MadeAhead ahead;
    const Incoming reroll = RerollOf(me, "{}");
    ASSERT_FALSE(server->HandleReading(reroll, &ahead));
    ASSERT_FALSE(ahead.empty());
    meanwhile.change(me);
    auto changed = Full(me);
    const uint64_t made = TeamMaker::MadeOnThisThread();
    const Incoming sent = RerollOf(me, "{}");
    Answer a = server->HandleWriting(sent, &ahead);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(TeamMaker::MadeOnThisThread(), made + 3) << "the turn stored offers made from what changed";
    EXPECT_EQ(server->Handle(sent).body, a.body) << "a resend got another answer than the first";
    me.version = std::string(Json(a)["stateVersion"].as_string());
    auto after = Full(me);
    EXPECT_EQ(Json(a)["scrimOpponents"], after["scrimOpponents"]);
    EXPECT_EQ(after["team"].at("hc").as_int64(),
              changed["team"].at("hc").as_int64() - after["scrimOpponents"].at("hcCost").as_int64());
    EXPECT_EQ(after["scrimOpponents"].at("freeRerollsLeft"), changed["scrimOpponents"].at("freeRerollsLeft"));
    for (int64_t id : OfferIds(after))
      for (int64_t old : OfferIds(changed)) EXPECT_NE(id, old);
  }
}

// Rerolls made beside the writer at once, for several accounts, and one made in a turn meanwhile never offer a team
// of the same id: the ids a reading connection takes are unseen by the writer's rows until their turn stores them.
// So too right after the server starts, before any turn has taken an id.
TEST_F(GameTest, RerollsMadeAtOnceNeverShareATeamId) {
  std::vector<Signed> players;
  for (const char* id : {"dev-at-once-a", "dev-at-once-b", "dev-at-once-c"}) {
    players.push_back(Login(id));
    Full(players.back());
  }
  server.reset();
  server = std::make_unique<Server>(Options());
  std::vector<MadeAhead> ahead(2);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_FALSE(server->HandleReading(RerollOf(players[i], "{}"), &ahead[i]));
    EXPECT_FALSE(ahead[i].empty()) << "nothing was made ahead for the turn";
  }
  ASSERT_EQ(server->HandleWriting(RerollOf(players[2], "{}")).status, 200) << "a reroll made in its turn";
  for (size_t i = 0; i < 2; ++i) ASSERT_EQ(server->HandleWriting(RerollOf(players[i], "{}"), &ahead[i]).status, 200);
  std::set<int64_t> ids;
  for (auto& p : players)
    for (int64_t id : OfferIds(Full(p))) EXPECT_TRUE(ids.insert(id).second) << "team " << id << " offered twice";
  EXPECT_EQ(ids.size(), 9u);
}

// A known device's login with nothing due makes its full state on the reading connection, from the last commit: its
// turn stores the session that state names and writes no state again, and the session answered is the one stored.
// When the account's state changed before the turn, the turn answers the state it finds instead.
TEST_F(GameTest, ALoginOfAKnownDeviceLeavesItsTurnOnlyTheSession) {
  struct Meanwhile {
    const char* what;
    bool changes;
    std::function<void(Signed&)> change;
  };
  const std::vector<Meanwhile> cases = {
      {"nothing", false, [](Signed&) {}},
      {"a reroll", true, [&](Signed& me) { Ok("/match/scrim/reroll", R"({"free":true})", me); }},
  };
  for (const auto& meanwhile : cases) {
    SCOPED_TRACE(meanwhile.what);
    const std::string device = std::string("dev-back-") + meanwhile.what;
    Signed me = Login(device);
    const Incoming login{.path = "/1-0/user/login",
                         .body = R"({"authId":")" + device +
                                 R"(","gmtOffset":60,"trackingSessionId":"t-back","deviceInfo":{"platform":"Linux"}})"};
    MadeAhead ahead;
    ASSERT_FALSE(server->HandleReading(login, &ahead)) << "a login was answered without storing its session";
    EXPECT_FALSE(ahead.empty()) << "nothing was made ahead for the turn";
    meanwhile.change(me);
    const uint64_t states = FullStatesWrittenOnThisThread();
    Answer a = server->HandleWriting(login, &ahead);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(FullStatesWrittenOnThisThread(), states + (meanwhile.changes ? 1 : 0))
        << "the turn wrote the full state again";
    auto answer = Json(a);
    const std::string session(answer["session"].at("id").as_string());
    EXPECT_NE(session, me.session);
    EXPECT_EQ(answer["user"].at("userId").as_int64(), me.userId);
    EXPECT_EQ(answer, Full({.session = session, .version = ""})) << "the login answered another state than it stored";
    Db db(dir.path / "data" / "server.db", Db::Access::ReadOnly);
    auto& q = db.Prepare("SELECT gmt_offset FROM accounts WHERE id = ?1");
    ASSERT_TRUE(q.Bind(me.userId).Step());
    EXPECT_EQ(q.Int(0), 60) << "the login's time zone was not stored";
  }
}

// A database written before the offers named their teams' rows holds each team whole in the offers' document: it
// still reads, answers the same part and starts a scrim against its offer.
TEST_F(GameTest, AnOffersDocumentThatHoldsItsTeamsWholeStillReadsAndAnswersTheSame) {
  Signed me = Login("dev-old-offers");
  auto before = Full(me);
  {
    Db db(dir.path / "data" / "server.db");
    auto whole = bj::parse(store::LoadAccount(db, me.userId)->scrims).as_object();
    for (auto& o : whole.at("opponents").as_array()) {
      auto& team = o.as_object()["scrimTeam"];
      team = bj::parse(*store::TeamText(db, me.userId, static_cast<int32_t>(team.at("teamId").as_int64())));
    }
    db.Prepare("UPDATE game_accounts SET scrims = ?2 WHERE account_id = ?1")
        .Bind(me.userId, bj::serialize(whole))
        .Run();
  }
  auto after = Full(me);
  EXPECT_EQ(after["scrimOpponents"], before["scrimOpponents"]);
  const auto offer = after["scrimOpponents"].at("opponents").as_array()[1].at("scrimTeam").at("teamId").as_int64();
  auto created = Ok("/match/scrim/create", R"({"slotIndex":1,"teamId":)" + std::to_string(offer) + "}", me);
  EXPECT_NE(created["currentMatchId"].as_int64(), 0);
}

// The writer's turn reads the own team it changes once: a reroll or a scrim's start makes the new offers against
// that copy, not against another read of the same document (which misses the shared readings once more players
// play than they hold, and every writer waits for it).
TEST_F(GameTest, AScrimsNewOffersAreMadeAgainstTheOwnTeamTheTurnRead) {
  Signed me = Login("dev-offers");
  Full(me);
  const size_t limit = 256u << 20;
  for (const char* body : {R"({"free":true})", "{}"}) {
    store::LimitViewedTeams(0);
    store::LimitViewedTeams(limit);
    auto answer = Ok("/match/scrim/reroll", body, me);
    ASSERT_TRUE(answer.contains("scrimOpponents")) << body;
    EXPECT_EQ(store::ViewedTeamBytes(), 0u) << body << ": the offers were made against another reading of the team";
  }
  auto offers = Full(me)["scrimOpponents"].at("opponents").as_array();
  store::LimitViewedTeams(0);
  store::LimitViewedTeams(limit);
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(offers[0].at("scrimTeam").at("teamId").as_int64()) + "}",
     me);
  EXPECT_EQ(store::ViewedTeamBytes(), 0u) << "a scrim's start";
}

// A new team's first opponents are ones it can beat about as often as the set-up hub's odds say: the league's
// first three and the three scrim offers are within a tenth of its power, the offers in order of difficulty, and
// an offer's players have the condition that the own player of their role will have once the scrim is paid, also
// in the offers made for the team a scrim has tired.
TEST_F(GameTest, ANewTeamsFirstOpponentsAreNearItsPowerAndItsScrimsAsTiringForBoth) {
  auto condition = [](const bj::object& team) {
    std::map<std::string, int64_t> byRole;
    for (auto& p : team.at("players").as_array())
      if (!p.at("currentRole").as_string().empty())
        byRole[std::string(p.at("currentRole").as_string())] = p.at("condition").as_int64();
    return byRole;
  };
  for (const char* who : {"dev-first-1", "dev-first-2", "dev-first-3"}) {
    SCOPED_TRACE(who);
    Signed me = Login(who);
    auto state = Full(me);
    const int64_t power = model::ReadRecord<model::Team>(bj::serialize(state["team"]))->TeamPower();
    auto near = [&](int64_t p) { return p * 10 >= power * 9 && p * 10 <= power * 11; };
    std::vector<std::pair<int64_t, int64_t>> league;  // start and opponent's power
    auto fixtures = Json(Post("/fixtures/get", "", me.session));
    for (auto& f : fixtures["fixtures"].as_array())
      if (f.at("type") == "SEASON_GROUP")
        league.emplace_back(f.at("startTime").as_int64(), f.at("opponentPower").as_int64());
    std::sort(league.begin(), league.end());
    ASSERT_GE(league.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_TRUE(near(league[i].second)) << "round " << i + 1 << ": " << league[i].second << " against " << power;

    auto checkOffers = [&](const bj::object& s) {
      const auto own = condition(s.at("team").as_object());
      std::vector<std::string> labels;
      for (auto& o : s.at("scrimOpponents").at("opponents").as_array()) {
        auto& team = o.at("scrimTeam").as_object();
        const int64_t p = model::ReadRecord<model::Team>(bj::serialize(team))->TeamPower();
        labels.emplace_back(o.at("difficulty").as_string());
        EXPECT_TRUE(near(p)) << labels.back() << ": " << p << " against " << power;
        auto theirs = condition(team);
        for (auto& [role, c] : own)
          EXPECT_EQ(theirs[role], std::max<int64_t>(0, c - o.at("conditionCost").as_int64()))
              << labels.back() << " " << role;
      }
      EXPECT_EQ(labels, (std::vector<std::string>{"EASY", "MEDIUM", "HARD"}));
    };
    checkOffers(state);
    auto offer = state["scrimOpponents"].at("opponents").as_array()[2].at("scrimTeam").at("teamId").as_int64();
    auto created = Ok("/match/scrim/create", R"({"slotIndex":2,"teamId":)" + std::to_string(offer) + "}", me);
    checkOffers(created);
  }
}

// Two players of one league, or of one match, never share a nickname; and a paid reroll brings three new
// teams, not the offers made again under the ids just freed.
TEST_F(GameTest, NicknamesAreDistinctAndARerollBringsNewTeams) {
  Signed me = Login("dev-names");
  auto state = Full(me);
  const int64_t own = state["team"].at("teamId").as_int64();
  Db db(dir.path / "data" / "server.db");
  std::vector<std::string> league;
  auto namesOf = [](const model::Team& t) {
    std::vector<std::string> out;
    for (auto& p : *t.players) out.push_back(p->name.value_or(""));
    return out;
  };
  const auto ownNames = namesOf(*store::LoadTeam(db, own, static_cast<int32_t>(own)));
  league = ownNames;
  for (auto& t : store::TeamsOf(db, own, store::kLeague, 1))
    for (auto& n : namesOf(*t)) league.push_back(n);
  EXPECT_EQ(league.size(), 7u + 7 * 6) << "the own team and seven teams of five players and a reserve";
  EXPECT_EQ(std::set(league.begin(), league.end()).size(), league.size());

  struct Offer {
    int64_t id;
    std::string name;
    std::set<std::string> players;
  };
  auto offers = [](const bj::object& s) {
    std::vector<Offer> out;
    for (auto& o : s.at("scrimOpponents").at("opponents").as_array()) {
      auto& team = o.at("scrimTeam").as_object();
      Offer offer{team.at("teamId").as_int64(), std::string(team.at("name").as_string()), {}};
      for (auto& p : team.at("players").as_array()) offer.players.insert(std::string(p.at("name").as_string()));
      out.push_back(offer);
    }
    return out;
  };
  auto before = offers(state);
  auto after = offers(Ok("/match/scrim/reroll", "{}", me));
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    for (auto& old : before) {
      EXPECT_NE(after[i].id, old.id);
      EXPECT_NE(after[i].players, old.players);
    }
    EXPECT_NE(after[i].name, before[i].name);
    for (auto& n : ownNames) EXPECT_FALSE(after[i].players.count(n)) << n << " plays on both sides";
  }
}

TEST_F(GameTest, OneAccountCannotReachAnothersTeam) {
  Signed a = Login("dev-e"), b = Login("dev-f");
  auto teamA = Full(a)["team"].as_object();
  auto playerA = teamA["players"].as_array()[0].at("playerId").as_int64();
  EXPECT_EQ(Post("/team/get", R"({"teamId":)" + std::to_string(teamA["teamId"].as_int64()) + "}", b).status, 400);
  EXPECT_EQ(Post("/player/seen", R"({"playerId":)" + std::to_string(playerA) + "}", b).status, 400);
  auto oppA = Full(a)["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").at("teamId").as_int64();
  EXPECT_EQ(Post("/match/scrim/create", R"({"teamId":)" + std::to_string(oppA) + "}", b).status, 400);
  EXPECT_EQ(Post("/team/get", R"({"teamId":)" + std::to_string(teamA["teamId"].as_int64()) + "}", a).status, 200);
  EXPECT_EQ(Post("/league/get", "").status, 401);
}

// The first sighting of a player changes the team and takes a turn of the writer; a sighting after it changes
// nothing and is answered from the last commit, beside the writer, with the players as they are.
TEST_F(GameTest, APlayerSeenAgainIsAnsweredWithoutATurnOfTheWriter) {
  Signed me = Login("dev-seen");
  auto isSeen = [](const bj::value& p) { return p.as_object().contains("seen") && p.at("seen").as_bool(); };
  // A new team's players are all seen; one of them is made new to the coach again.
  int64_t player = 0;
  {
    Db db(dir.path / "data" / "server.db");
    auto team = store::LoadTeam(db, me.userId, static_cast<int32_t>(me.userId));
    ASSERT_TRUE(team && team->players && !team->players->empty());
    team->players->back()->seen = false;
    player = team->players->back()->playerId;
    store::SaveTeam(db, me.userId, *team, store::kOwn, 0);
  }
  Incoming seen{.path = "/1-0/player/seen",
                .body = R"({"playerId":)" + std::to_string(player) + "}",
                .session = me.session,
                .stateVersion = me.version};
  EXPECT_FALSE(server->HandleReading(seen)) << "the first sighting was answered without a write";
  auto first = Json(server->HandleWriting(seen));
  ASSERT_TRUE(first.contains("team"));
  const std::string version(first["stateVersion"].as_string());
  EXPECT_NE(version, me.version);
  seen.stateVersion = version;
  for (int i = 0; i < 2; ++i) {
    auto again = server->HandleReading(seen);
    ASSERT_TRUE(again) << "a player seen already waited for the writer";
    ASSERT_EQ(again->status, 200) << again->body;
    auto o = Json(*again);
    EXPECT_EQ(o["stateVersion"].as_string(), version);
    EXPECT_FALSE(o.contains("team"));
    int found = 0;
    for (auto& p : o["players"].as_array())
      if (p.at("playerId").as_int64() == player) found += isSeen(p) ? 1 : 100;
    EXPECT_EQ(found, 1);
  }
}

TEST_F(GameTest, HarmlessRepeatsAndBadInputChangeNothing) {
  Signed me = Login("dev-g");
  auto team = Full(me)["team"].as_object();
  std::string reserve;
  for (auto& p : team["players"].as_array())
    if (p.at("currentRole").as_string().empty()) reserve = std::to_string(p.at("playerId").as_int64());
  struct Case {
    const char* path;
    std::string body;
  };
  const Case repeats[] = {{"/setup/picks", R"({"presetId":2})"},
                          {"/setup/bans", R"({"bans":[1,2,0,0,0]})"},
                          {"/setup/priorityLane", R"({"priorityLane":"TOP"})"},
                          {"/setup/swap", R"({"playerId1":)" + reserve + "}"},
                          {"/unlocks/confirm", R"({"feature":"SCRIM"})"}};
  for (auto& c : repeats) {
    Ok(c.path, c.body, me);
    std::string version = me.version;
    Ok(c.path, c.body, me);
    EXPECT_EQ(me.version, version) << c.path;
  }
  const Case bad[] = {{"/setup/picks", R"({"presetId":9})"},
                      {"/setup/bans", R"({"bans":[1,1,0,0,0]})"},
                      {"/setup/bans", R"({"bans":[1]})"},
                      {"/setup/bans", R"({"bans":[999,0,0,0,0]})"},
                      {"/setup/priorityLane", R"({"priorityLane":"JUNGLE"})"},
                      {"/setup/tactic", R"({"tacticId":1,"phase":"LATE1"})"},
                      {"/setup/team", R"({"name":"x","tag":"AB"})"},
                      {"/unlocks/confirm", R"({"feature":"NOPE"})"},
                      {"/fixtures/getLatest", R"({"count":0})"}};
  std::string version = me.version;
  std::string state = bj::serialize(Full(me)["team"]);
  for (auto& c : bad) EXPECT_EQ(Post(c.path, c.body, me).status, 400) << c.path << " " << c.body;
  EXPECT_EQ(bj::serialize(Full(me)["team"]), state);
  EXPECT_EQ(std::string(Full(me)["stateVersion"].as_string()), version);
}

struct FixedRunner : MatchRunner {
  int calls = 0;
  MatchResult Run(Db&, int64_t, const model::Team&, const model::Team& red, uint64_t) override {
    ++calls;
    return {red.teamId, R"({"by":"runner"})"};
  }
};

// A fixture's power is the opponent's team power as the client computes it for any team (the scrim card shows
// the same figure), not a comparison with the own team.
TEST_F(GameTest, AFixtureCarriesTheOpponentsTeamPower) {
  InstallMatchRunner(std::make_shared<FixedRunner>());  // the scrim, due at once, is decided without playing it
  Signed me = Login("dev-power");
  auto opp = Full(me)["scrimOpponents"].at("opponents").as_array()[0].at("scrimTeam").as_object();
  auto team = model::ReadRecord<model::Team>(bj::serialize(opp));
  ASSERT_GT(team->TeamPower(), 0);
  Ok("/match/scrim/create", R"({"teamId":)" + std::to_string(team->teamId) + "}", me);
  auto fixtures = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  int seen = 0;
  for (auto& f : fixtures) {
    if (f.at("type") != "SCRIM") continue;
    ++seen;
    EXPECT_EQ(f.at("teamIdRed").as_int64(), team->teamId);
    EXPECT_EQ(f.at("opponentPower").as_int64(), team->TeamPower());
  }
  InstallMatchRunner(nullptr);
  EXPECT_EQ(seen, 1);
}

TEST_F(GameTest, AnInstalledRunnerDecidesThePlayersMatches) {
  auto runner = std::make_shared<FixedRunner>();
  InstallMatchRunner(runner);
  Signed me = Login("dev-h");
  clock->Advance(2LL * 4 * 3'600'000);
  auto fixtures = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  InstallMatchRunner(nullptr);
  int ranked = 0;
  for (auto& f : fixtures)
    if (f.at("state") == "RANKED") {
      ++ranked;
      EXPECT_EQ(f.at("teamIdWinner"), f.at("teamIdRed"));
    }
  EXPECT_EQ(ranked, runner->calls);
  EXPECT_EQ(ranked, 2);
}

TEST_F(GameTest, AServersOwnRunnerDecidesItsPlayersMatches) {
  auto runner = std::make_shared<FixedRunner>();
  ServerOptions o = Options();
  o.dataDir = dir.path / "own-runner";
  o.matchRunner = runner;
  server = std::make_unique<Server>(o);
  Signed me = Login("dev-own");
  clock->Advance(2LL * 4 * 3'600'000);
  auto fixtures = Json(Post("/fixtures/get", "", me.session))["fixtures"].as_array();
  EXPECT_EQ(runner->calls, 2);
  for (auto& f : fixtures)
    if (f.at("state") == "RANKED") EXPECT_EQ(f.at("teamIdWinner"), f.at("teamIdRed"));
}

}  // namespace
}  // namespace tolva::server::test

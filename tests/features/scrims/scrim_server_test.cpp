// The bundled server's scrims as the client uses them: the opponent named by team id alone (slot -1), the
// condition the scrim costs at once and the soft currency a win pays once it is played.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "../../server/server_fixture.h"
#include "engine/core/build_paths.h"
#include "model/record.h"
#include "model/team.h"
#include "server/db.h"
#include "server/game/store.h"
#include "server/league_matches.h"
#include "server/match/league_runner.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class ScrimServerTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  static std::string CreateBody(int64_t teamId, int slot) {
    return R"({"teamId":)" + std::to_string(teamId) + R"(,"slotIndex":)" + std::to_string(slot) + "}";
  }
  static std::vector<int64_t> FieldedCondition(const bj::object& team) {
    std::vector<int64_t> c;
    for (auto& p : team.at("players").as_array())
      if (!p.at("currentRole").as_string().empty()) c.push_back(p.at("condition").as_int64());
    return c;
  }
};

TEST_F(ScrimServerTest, TheClientsSlotFindsTheOpponentByTeamAndAPlayedScrimCostsAndPays) {
  Signed me = Login("scrim-a");
  auto s = Full(me);
  auto& offers = s["scrimOpponents"].at("opponents").as_array();
  auto medium = offers[1].as_object();
  int64_t teamId = medium["scrimTeam"].at("teamId").as_int64();
  int64_t cost = medium["conditionCost"].as_int64();
  int64_t win = medium["rewards"].as_array()[0].at("value").as_int64();
  auto before = s["team"].as_object();

  // Slot -1 names no slot: an unknown team is still refused, the offered one is found wherever it sits.
  EXPECT_EQ(Post("/match/scrim/create", CreateBody(teamId + 100, -1), me).status, 400);
  EXPECT_EQ(Post("/match/scrim/create", CreateBody(teamId, 0), me).status, 400);
  Answer created = Post("/match/scrim/create", CreateBody(teamId, -1), me);
  ASSERT_EQ(created.status, 200) << created.body;
  auto after = Json(created)["team"].as_object();
  auto was = FieldedCondition(before), now = FieldedCondition(after);
  ASSERT_EQ(was.size(), now.size());
  for (size_t i = 0; i < was.size(); ++i) EXPECT_EQ(now[i], std::max<int64_t>(0, was[i] - cost)) << i;

  // Played out (before the first league match): a win pays the offer's reward, a loss a quarter of it, and the
  // condition stays paid.
  clock->Advance(16LL * 60'000);
  me.version = std::string(Json(created)["stateVersion"].as_string());
  // The client learns of the end from the current match; its next state request then brings the team.
  ASSERT_EQ(Post("/matchv3/currentMetadata/get", "", me).status, 200);
  auto played = Json(Post("/state/get", "", me));
  ASSERT_TRUE(played.contains("team")) << bj::serialize(played);
  auto row =
      FindMatch(*std::make_unique<Db>(dir.path / "data" / "server.db"), Json(created)["currentMatchId"].as_int64());
  ASSERT_TRUE(row);
  ASSERT_EQ(row->state, "RANKED");
  bool won = row->winnerTeamId == before["teamId"].as_int64();
  EXPECT_EQ(played["team"].at("vc").as_int64() - before["vc"].as_int64(), won ? win : win / 4);
  EXPECT_EQ(FieldedCondition(played["team"].as_object()), now);
}

// A scrim's sides are drawn from its seed, so some new coaches play their first scrim as Red: it is settled and
// paid for the own team all the same, and the fixture names the own team on its side.
TEST_F(ScrimServerTest, AScrimPlayedAsRedIsSettledAndPaidForTheOwnTeam) {
  int red = 0, blue = 0;
  for (int n = 0; n < 12 && (red == 0 || blue == 0); ++n) {
    Signed me = Login("scrim-side-" + std::to_string(n));
    auto s = Full(me);
    const int64_t own = s["team"].at("teamId").as_int64(), vc = s["team"].at("vc").as_int64();
    auto& offer = s["scrimOpponents"].at("opponents").as_array()[0].as_object();
    const int64_t win = offer["rewards"].as_array()[0].at("value").as_int64();
    Answer created = Post("/match/scrim/create", CreateBody(offer["scrimTeam"].at("teamId").as_int64(), 0), me);
    ASSERT_EQ(created.status, 200) << created.body;
    auto row =
        FindMatch(*std::make_unique<Db>(dir.path / "data" / "server.db"), Json(created)["currentMatchId"].as_int64());
    ASSERT_TRUE(row);
    const bool ownRed = row->redTeamId == own;
    EXPECT_EQ(ownRed ? row->blueTeamId : row->redTeamId, offer["scrimTeam"].at("teamId").as_int64());
    (ownRed ? red : blue)++;
    if (!ownRed) continue;
    clock->Advance(16LL * 60'000);
    me.version = std::string(Json(created)["stateVersion"].as_string());
    ASSERT_EQ(Post("/matchv3/currentMetadata/get", "", me).status, 200);
    auto played = Json(Post("/state/get", "", me));
    auto settled = FindMatch(*std::make_unique<Db>(dir.path / "data" / "server.db"), row->matchId);
    ASSERT_EQ(settled->state, "RANKED");
    const bool won = settled->winnerTeamId == own;
    EXPECT_EQ(played["team"].at("vc").as_int64() - vc, won ? win : win / 4);
    auto fixtures = Json(Post("/fixtures/get", "", me.session));
    for (auto& f : fixtures["fixtures"].as_array())
      if (f.at("type") == "SCRIM") EXPECT_EQ(f.at("teamIdRed").as_int64(), own);
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
}

// An offer's difficulty says what its card and the set-up's odds say: a team within a thirtieth of the own
// team's power is even, a weaker one easy, a stronger one hard; its cost and pay follow the label. Four offer
// lists, the first and three free rerolls, the last two made for a tired team: its players' condition does not
// change the power that the cards compare.
TEST_F(ScrimServerTest, AnOffersDifficultyFollowsItsPowerAgainstTheOwnTeams) {
  Signed me = Login("scrim-labels");
  auto power = [](const bj::value& team) { return model::ReadRecord<model::Team>(bj::serialize(team))->TeamPower(); };
  const std::map<std::string, int64_t> cost = {{"EASY", 5}, {"MEDIUM", 10}, {"HARD", 15}};
  auto tire = [&](int condition) {
    Db db(dir.path / "data" / "server.db");
    const int64_t ownId = Full(me)["team"].at("teamId").as_int64();
    auto& read = db.Prepare("SELECT body FROM game_teams WHERE team_id = ?1");
    ASSERT_TRUE(read.Bind(ownId).Step());
    auto team = bj::parse(read.Text(0)).as_object();
    for (auto& p : team.at("players").as_array()) p.as_object()["condition"] = condition;
    db.Prepare("UPDATE game_teams SET body = ?1 WHERE team_id = ?2").Bind(bj::serialize(team), ownId).Run();
  };
  int checked = 0;
  for (int list = 0; list < 4; ++list) {
    if (list == 2) tire(60);
    if (list > 0) {
      Answer rerolled = Post("/match/scrim/reroll", R"({"free":true})", me);
      ASSERT_EQ(rerolled.status, 200) << rerolled.body;
      me.version = std::string(Json(rerolled)["stateVersion"].as_string());
    }
    auto state = Full(me);
    const int64_t own = power(state["team"]);
    for (auto& o : state["scrimOpponents"].at("opponents").as_array()) {
      const int64_t p = power(o.at("scrimTeam"));
      const std::string label(o.at("difficulty").as_string());
      const std::string expected = p * 30 < own * 29 ? "EASY" : p * 30 > own * 31 ? "HARD" : "MEDIUM";
      EXPECT_EQ(label, expected) << "list " << list << ": power " << p << " against " << own;
      EXPECT_EQ(o.at("conditionCost").as_int64(), cost.at(label)) << label;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
}

// An offered team wears an emblem of its own: none of the three shows the own team's or another offer's, in
// the first list and after rerolls, for several new teams.
TEST_F(ScrimServerTest, AnOfferedTeamWearsAnEmblemNeitherTheOwnTeamNorAnotherOfferWears) {
  auto emblem = [](const bj::value& team) { return std::string(team.at("branding").at("emblem").as_string()); };
  for (const char* who : {"emblem-a", "emblem-b", "emblem-c", "emblem-d"}) {
    Signed me = Login(who);
    for (int list = 0; list < 3; ++list) {
      if (list > 0) {
        Answer rerolled = Post("/match/scrim/reroll", R"({"free":true})", me);
        ASSERT_EQ(rerolled.status, 200) << rerolled.body;
        me.version = std::string(Json(rerolled)["stateVersion"].as_string());
      }
      auto state = Full(me);
      std::map<std::string, std::string> worn = {{emblem(state["team"]), "the own team"}};
      for (auto& o : state["scrimOpponents"].at("opponents").as_array()) {
        const std::string name(o.at("scrimTeam").at("name").as_string());
        auto [at, fresh] = worn.emplace(emblem(o.at("scrimTeam")), name);
        EXPECT_TRUE(fresh) << who << ", list " << list << ": " << name << " wears the emblem of " << at->second;
      }
    }
  }
}

// The client builds an offered team's stat map from the offer's stat list alone: the list is the team's gear,
// also for offers stored before they carried it.
TEST_F(ScrimServerTest, EachOfferListsItsTeamsStatModifiersEvenAsStoredWithoutThem) {
  Signed me = Login("scrim-stats");
  auto expectListed = [](const bj::object& state) {
    auto& offers = state.at("scrimOpponents").at("opponents").as_array();
    ASSERT_FALSE(offers.empty());
    for (auto& o : offers) {
      auto& gear = o.at("scrimTeam").at("statMods").as_array();
      EXPECT_FALSE(gear.empty());
      EXPECT_EQ(o.at("scrimTeamStats").as_array(), gear);
    }
  };
  expectListed(Full(me));

  Db db(dir.path / "data" / "server.db");
  auto stored = bj::parse(store::LoadAccount(db, me.userId)->scrims).as_object();
  for (auto& o : stored.at("opponents").as_array()) o.as_object()["scrimTeamStats"] = bj::array();
  db.Prepare("UPDATE game_accounts SET scrims = ?1").Bind(bj::serialize(stored)).Run();
  expectListed(Full(me));
}

// What a player's scrims come to is that player's own: its offers and its scrim, played out, are the same whether
// the other player rerolls and plays a scrim before or after it, and whatever second it starts at. Only the
// opponents' team ids, drawn for every account from one counter, differ.
TEST_F(ScrimServerTest, AScrimComesOutTheSameWhateverAnotherPlayerDoesMeanwhile) {
  struct Scrim {
    std::string offers, result;
    int64_t opponentId = 0;
  };
  const int64_t start = clock->NowMs();
  auto play = [&](bool otherFirst) {
    tolva::test::TempDir folder;
    ServerOptions options = Options();
    options.dataDir = folder.path / "data";
    options.matchRunner = match::CalculatedMatches(tolva::build_paths::SourceDir() / "content");
    clock->Set(start);
    server = std::make_unique<Server>(options);
    std::array<Signed, 2> who = {Login("scrim-own"), Login("scrim-other")};
    std::map<int64_t, Scrim> scrims;  // by account
    for (size_t turn = 0; turn < who.size(); ++turn) {
      Signed& me = who[otherFirst ? who.size() - 1 - turn : turn];
      clock->Advance(2'000);
      auto offered = Json(Post("/match/scrim/reroll", R"({"free":true})", me));
      auto& opponents = offered["scrimOpponents"].at("opponents").as_array();
      const int64_t teamId = opponents[1].at("scrimTeam").at("teamId").as_int64();
      for (auto& o : opponents) o.at("scrimTeam").as_object().erase("teamId");
      scrims[me.userId] = {bj::serialize(opponents), "", teamId};
      me.version = std::string(offered["stateVersion"].as_string());
      EXPECT_EQ(Post("/match/scrim/create", CreateBody(teamId, 1), me).status, 200);
    }
    clock->Advance(16LL * 60'000);
    for (auto& me : who) Full(me);
    server.reset();
    Db db(options.dataDir / "server.db", Db::Access::ReadOnly);
    auto& q = db.Prepare("SELECT account_id, winner = blue, stats FROM game_matches WHERE kind = 'SCRIM'");
    while (q.Step()) scrims[q.Int(0)].result = q.Text(1) + " " + q.Text(2);
    return scrims;
  };
  const auto ownFirst = play(false), otherFirst = play(true);
  ASSERT_EQ(ownFirst.size(), 2u);
  for (const auto& [account, scrim] : ownFirst) {
    const Scrim& other = otherFirst.at(account);
    ASSERT_NE(scrim.opponentId, other.opponentId) << "the two orders would not tell";
    ASSERT_NE(scrim.result, "") << "played out";
    EXPECT_TRUE(scrim.offers == other.offers) << "account " << account << " was offered other teams";
    EXPECT_EQ(scrim.result, other.result) << "account " << account;
  }
}

}  // namespace
}  // namespace tolva::server::test

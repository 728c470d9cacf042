// The bundled server's scrims as the client uses them: the opponent named by team id alone (slot -1), the
// condition the scrim costs at once and the soft currency a win pays once it is played.
#include <gtest/gtest.h>

#include "../../server/server_fixture.h"
#include "server/db.h"
#include "server/league_matches.h"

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
  auto& read = db.Prepare("SELECT scrims FROM game_accounts");
  ASSERT_TRUE(read.Step());
  auto stored = bj::parse(read.Text(0)).as_object();
  for (auto& o : stored.at("opponents").as_array()) o.as_object()["scrimTeamStats"] = bj::array();
  db.Prepare("UPDATE game_accounts SET scrims = ?1").Bind(bj::serialize(stored)).Run();
  expectListed(Full(me));
}

}  // namespace
}  // namespace tolva::server::test

// Every route of the server against bodies no client of the game sends: members of every name the server reads,
// each with values of the wrong type and at the ends of their range. A route may refuse them (4xx) or take them,
// but none may break (5xx), and the club must come out whole.
#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "server/routes.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

// The members the server's request bodies are read from, by name.
constexpr std::string_view kMembers =
    "bans botId branding checkpoints coachName code configTrainingId count email eventId feature free "
    "gearId gearIds id idToken itemId items liveOpsTournamentId matchId message messageId messages n "
    "name nationalityId offerId password phase playerId playerIds position presetId priorityLane "
    "rarity sectionId showcaseIds slot slotIndex staffId tacticId tag taskType teamId templateId "
    "transactionId type useFreeReroll userToken vanityId vanityIds videoType";

// Values of every JSON type, and numbers at and past the ends of the integer types.
const std::vector<std::string>& Values() {
  static const std::vector<std::string> values = {
      "-1",
      "0",
      "2147483648",
      "-9223372036854775808",
      "18446744073709551615",
      "1e308",
      "0.5",
      R"("x")",
      "\"" + std::string(3000, 'w') + "\"",
      "[]",
      R"([1,-1,"x",null])",
      "{}",
      "null",
      "true",
  };
  return values;
}

class HostileBodiesTest : public ServerTest {};

TEST_F(HostileBodiesTest, NoRouteBreaksOnAnyMemberOfAnyTypeAndTheClubComesOutWhole) {
  Routes routes;
  RegisterFeatures(routes);
  auto me = Login("device-hostile");
  int requests = 0;
  for (const Route& route : routes.All()) {
    if (route.method != Method::Post || route.options.developer) continue;
    const std::string path = "/" + route.name;
    std::vector<std::string> bodies = {"", "null", "[]", "1", R"("x")", "{}"};
    // Each member alone with each value; then every member at once with a plausible value, so that a route gets
    // past its first check.
    std::string all;
    for (auto word : kMembers | std::views::split(' ')) {
      const std::string member(word.begin(), word.end());
      for (const std::string& v : Values()) bodies.push_back("{\"" + member + "\":" + v + "}");
      all += (all.empty() ? "{\"" : ",\"") + member + "\":1";
    }
    bodies.push_back(all + "}");
    for (const std::string& body : bodies) {
      Answer a = Post(path, body, me.session, me.version);
      ++requests;
      ASSERT_LT(a.status, 500) << path << " " << body.substr(0, 200) << ": " << a.body.substr(0, 300);
      if (a.status == 200 && a.contentType == "application/json") {
        auto o = boost::json::parse(a.body).as_object();
        if (auto* v = o.if_contains("stateVersion"); v && v->is_string()) me.version = std::string(v->as_string());
      }
    }
  }
  EXPECT_GT(requests, 1000);
  // The club is still there, readable and solvent.
  Answer state = Post("/state/get", "", me.session);
  ASSERT_EQ(state.status, 200) << state.body.substr(0, 300);
  auto team = Json(state)["team"].as_object();
  EXPECT_GE(IntOf(team, "vc"), 0);
  EXPECT_GE(IntOf(team, "hc"), 0);
}

}  // namespace
}  // namespace tolva::server::test

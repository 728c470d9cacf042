// The market's reports of an offer looked at: a player offer's and a staff offer's own parameters, in order, with
// the offer's place and its member in the compressed scouting data.
#include "features/market/market_analytics.h"
#include "model/model_vars.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;

namespace {

class MarketAnalyticsTest : public test::AnalyticsFixture {
 protected:
  /// The names of the event's own parameters, in order: those after the team's (or, without them, the standard).
  static std::string Own(const boost::json::object& params) {
    std::string out;
    bool own = !params.contains("userCountry");
    for (auto& [key, value] : params) {
      if (own) out += (out.empty() ? "" : " ") + std::string(key);
      if (key == (params.contains("user_xp") ? "user_xp" : "userCountry")) own = true;
    }
    return out;
  }
};

TEST_F(MarketAnalyticsTest, AnOfferLookedAtReportsItsMemberItsCostsAndItsPlace) {
  model::Offer player;
  player.offerId = 17;
  player.player = std::make_shared<model::Player>();
  player.player->name = std::string("Rune");
  model::Offer staff;
  staff.offerId = 18;
  staff.staff = std::make_shared<model::Staff>();
  staff.staff->cooldown = 3600;
  system.Raise<analytics::OnMarketPlayerOfferScouted>(player, 0, 1, OfferScoutedSource::TransferMarket, 501,
                                                      proto::ROLE_SUP, proto::RARITY_ROOKIE, 0, 1600, 0);
  system.Raise<analytics::OnMarketStaffOfferScouted>(staff, 1, 0, OfferScoutedSource::TransferMarket, 7, "STRATEGIC",
                                                     proto::RARITY_STAR, 20, 1800, 0);
  auto players = Events("market_player_scouted"), members = Events("market_staff_scouted");
  ASSERT_EQ(players.size(), 1u);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(Own(players[0]),
            "market_player_template_id player_position rarity_id rarity hc_cost vc_cost fc_cost scouting_source "
            "scouting_data");
  EXPECT_EQ(players[0].at("player_position").as_string(), "Sup");
  EXPECT_EQ(players[0].at("vc_cost").to_number<int64_t>(), 1600);
  EXPECT_EQ(players[0].at("scouting_source").as_string(), "TransferMarket");
  EXPECT_EQ(Own(members[0]),
            "market_staff_template_id staff_type rarity_id rarity hc_cost vc_cost fc_cost scouting_source "
            "scouting_data");
  EXPECT_EQ(members[0].at("staff_type").as_string(), "STRATEGIC");
  const std::string playerData(players[0].at("scouting_data").as_string()),
      staffData(members[0].at("scouting_data").as_string());
  EXPECT_FALSE(playerData.empty());
  EXPECT_NE(playerData, staffData);
}

}  // namespace

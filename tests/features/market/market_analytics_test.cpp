// The market's reports of an offer looked at: a player offer's and a staff offer's own parameters, in order, with
// the offer's place and its member in the compressed scouting data.
#include "features/market/market_analytics.h"
#include "engine/services/ids.h"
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
  /// A payload as a receiver reads it: Base64, gzip, JSON.
  static boost::json::object Decoded(const boost::json::value& v) {
    auto gz = ids::Base64Decode(std::string(v.as_string()));
    auto text = gz ? ids::GzipDecompress(*gz) : std::nullopt;
    return boost::json::parse(text.value_or("null")).as_object();
  }
};

// Raises one event of each kind and checks the flat parameters. The two reports differ only in
// their first two names and share the rest, from rarity_id to scouting_data.
TEST_F(MarketAnalyticsTest, AnOfferLookedAtReportsItsMemberItsCostsAndItsPlace) {
  model::Offer player;
  player.offerId = 17;
  player.player = std::make_shared<model::Player>();
  player.player->name = std::string("Rune");
  model::Offer staff;
  staff.offerId = 18;
  staff.staff = std::make_shared<model::Staff>();
  staff.staff->cooldown = 3600;
  // The numbers after the offer are its section and slot. The three at the end are the costs, of
  // which the middle one arrives as vc_cost.
  system.Raise<analytics::OnMarketPlayerOfferScouted>(player, 0, 1, OfferScoutedSource::TransferMarket, 501,
                                                      proto::ROLE_SUP, proto::RARITY_ROOKIE, 0, 1600, 0);
  system.Raise<analytics::OnMarketStaffOfferScouted>(staff, 1, 0, OfferScoutedSource::TransferMarket, 7, "STRATEGIC",
                                                     proto::RARITY_STAR, 20, 1800, 0);
  auto players = Events("market_player_scouted"), members = Events("market_staff_scouted");
  // Asserts instead of expecting, because the lines below index the first event and must not run
  // on an empty list.
  ASSERT_EQ(players.size(), 1u);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(Own(players[0]),
            "market_player_template_id player_position rarity_id rarity hc_cost vc_cost fc_cost scouting_source "
            "scouting_data");
  // The role is turned into a short text for the report, while the staff type is already a text
  // and goes through unchanged.
  EXPECT_EQ(players[0].at("player_position").as_string(), "Sup");
  EXPECT_EQ(players[0].at("vc_cost").to_number<int64_t>(), 1600);
  EXPECT_EQ(players[0].at("scouting_source").as_string(), "TransferMarket");
  EXPECT_EQ(Own(members[0]),
            "market_staff_template_id staff_type rarity_id rarity hc_cost vc_cost fc_cost scouting_source "
            "scouting_data");
  EXPECT_EQ(members[0].at("staff_type").as_string(), "STRATEGIC");
  // Here the compressed data only has to be there and differ between the two offers; the next test
  // unpacks it.
  const std::string playerData(players[0].at("scouting_data").as_string()),
      staffData(members[0].at("scouting_data").as_string());
  EXPECT_FALSE(playerData.empty());
  EXPECT_NE(playerData, staffData);
}

// Unpacks the compressed data. Each payload carries only the fields of its own kind of member:
// attributes and proficiencies for a player, contract length and reward effect for staff.
TEST_F(MarketAnalyticsTest, AnOffersPayloadCarriesItsPlayersAttributesAndProficienciesOrItsStaffsReward) {
  model::Offer player;
  player.offerId = 17;
  player.player = std::make_shared<model::Player>();
  player.player->name = std::string("Rune");
  player.player->rarity = proto::RARITY_STAR;
  auto attribute = std::make_shared<model::PlayerAttribute>();
  attribute->type = std::string("PRECISION");
  attribute->currentValue = 61;
  player.player->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>(1, attribute);
  player.player->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>(
      1, model::PlayerProficiency::Make(model::PlayerProficiencyType::CLASS, std::string("MAGE")));
  model::Offer staff;
  staff.offerId = 18;
  staff.staff = std::make_shared<model::Staff>();
  staff.staff->contractLength = 7;
  staff.staff->rewardEffect = std::make_shared<model::Effect>();
  staff.staff->rewardEffect->effectType = std::string("CURRENCY");
  staff.staff->rewardEffect->value = 90;
  // Section 2 and slot 3 are different numbers, so swapping them on the way into the payload would
  // be noticed.
  system.Raise<analytics::OnMarketPlayerOfferScouted>(player, 2, 3, OfferScoutedSource::TransferMarket, 501,
                                                      proto::ROLE_SUP, proto::RARITY_STAR, 0, 1600, 0);
  system.Raise<analytics::OnMarketStaffOfferScouted>(staff, 1, 0, OfferScoutedSource::TransferMarket, 7, "STRATEGIC",
                                                     proto::RARITY_STAR, 20, 1800, 0);
  // The checked at(0) throws when no event was sent, so this test needs no separate count.
  auto p = Decoded(Events("market_player_scouted").at(0).at("scouting_data"));
  EXPECT_EQ(p.at("offerId").to_number<int64_t>(), 17);
  EXPECT_EQ(p.at("section").to_number<int64_t>(), 2);
  EXPECT_EQ(p.at("slot").to_number<int64_t>(), 3);
  EXPECT_EQ(p.at("name"), "Rune");
  // Comparing the serialized text also fixes the key order and the short forms: PRECISION becomes
  // PRE with its current value 61, and below MAGE becomes Mg.
  EXPECT_EQ(boost::json::serialize(p.at("attributes")), R"([{"v":61,"t":"PRE"}])");
  EXPECT_EQ(boost::json::serialize(p.at("proficiencies")), R"([{"t":"CLASS","v":"Mg"}])");
  EXPECT_FALSE(p.contains("cooldown"));
  auto s = Decoded(Events("market_staff_scouted").at(0).at("scouting_data"));
  EXPECT_EQ(s.at("contractLength").to_number<int64_t>(), 7);
  EXPECT_EQ(s.at("rewardEffect").at("value").to_number<int64_t>(), 90);
  EXPECT_FALSE(s.contains("attributes"));
}

}  // namespace

// The analytics handlers of the transfer market, each registered for the event it builds.
#include "features/market/market_analytics.h"

#include "model/record.h"
#include "services/analytics/analytics_fields.h"
#include "services/analytics/analytics_scouting.h"

namespace tolva::analytics {

namespace {

// Shares the event name "market_buy_attempt" with the staff handler, so "buy_category" is what
// tells the two apart. The three costs are plain int32_t in the order hc, vc, fc; the compiler
// won't notice a swap, so the caller, this signature and AddCosts must agree on it.
void MarketBuyPlayerAttempt(AnalyticsSystem& s, int32_t templateId, proto::Role role, proto::Rarity rarity,
                            int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  s.Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("buy_category", "Player").Add("market_player_template_id", templateId);
    e.Add("player_position", proto::TextName(role));
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    // Nothing here branches on `error`: the event is reported whatever its value, and the outcome
    // travels in the fields AddError writes.
    AddError(e, error);
  });
}

void MarketBuyStaffAttempt(AnalyticsSystem& s, int32_t templateId, const std::string& staffType, proto::Rarity rarity,
                           int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  s.Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    // The template id goes under a key of its own, not the player's, and the staff type is sent as
    // the given string where a player's role goes through TextName.
    e.Add("buy_category", "Staff").Add("market_staff_template_id", templateId).Add("staff_type", staffType);
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    AddError(e, error);
  });
}

void MarketRerollAttempt(AnalyticsSystem& s, const model::Price* price, int32_t fcCost, RerollType rerollType,
                         AnalyticsError error) {
  s.Report("market_reroll_attempt", true, [&](AnalyticsEvent& e) {
    // Takes the AddCosts overload that reads a price record in place of separate hc and vc
    // amounts; the fc cost is still passed beside it.
    AddCosts(e, price, fcCost);
    e.Add("reroll_placement", rerollType);
    AddError(e, error);
  });
}

void MarketPlayerOfferScouted(AnalyticsSystem& s, const model::Offer& offer, int32_t section, int32_t slot,
                              OfferScoutedSource source, int32_t templateId, proto::Role role, proto::Rarity rarity,
                              int32_t hcCost, int32_t vcCost, int32_t fcCost) {
  s.Report("market_player_scouted", true, [&](AnalyticsEvent& e) {
    e.Add("market_player_template_id", templateId).Add("player_position", proto::TextName(role));
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    // The payload is built from the offer and its place, then compressed into a single field.
    // Section and slot are -1 for an offer that no section holds.
    e.Add("scouting_source", source)
        .Add("scouting_data", scouting_payloads::Compressed(scouting_payloads::PlayerOfferOf(offer, section, slot)));
  });
}

void MarketStaffOfferScouted(AnalyticsSystem& s, const model::Offer& offer, int32_t section, int32_t slot,
                             OfferScoutedSource source, int32_t templateId, const std::string& staffType,
                             proto::Rarity rarity, int32_t hcCost, int32_t vcCost, int32_t fcCost) {
  s.Report("market_staff_scouted", true, [&](AnalyticsEvent& e) {
    e.Add("market_staff_template_id", templateId).Add("staff_type", staffType);
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    // Same field as for a player, but the payload comes from StaffOfferOf, so a reader of
    // "scouting_data" has to go by the event name.
    e.Add("scouting_source", source)
        .Add("scouting_data", scouting_payloads::Compressed(scouting_payloads::StaffOfferOf(offer, section, slot)));
  });
}

// Nothing refers to these constants by name; constructing them is what ties a function to its
// event. The function's parameters must match the event's type list in the header, so change both
// together.
const AnalyticsHandler<OnMarketPlayerOfferScouted> kMarketPlayerOfferScouted{&MarketPlayerOfferScouted};
const AnalyticsHandler<OnMarketStaffOfferScouted> kMarketStaffOfferScouted{&MarketStaffOfferScouted};
const AnalyticsHandler<OnMarketBuyPlayerAttempt> kMarketBuyPlayerAttempt{&MarketBuyPlayerAttempt};
const AnalyticsHandler<OnMarketBuyStaffAttempt> kMarketBuyStaffAttempt{&MarketBuyStaffAttempt};
const AnalyticsHandler<OnMarketRerollAttempt> kMarketRerollAttempt{&MarketRerollAttempt};

}  // namespace

}  // namespace tolva::analytics

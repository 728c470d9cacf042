// The analytics handlers of the transfer market, each registered for the event it builds.
#include "features/market/market_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

void MarketBuyPlayerAttempt(AnalyticsSystem& s, int32_t templateId, proto::Role role, proto::Rarity rarity,
                            int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  s.Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("buy_category", "Player").Add("market_player_template_id", templateId);
    e.Add("player_position", proto::TextName(role));
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    AddError(e, error);
  });
}

void MarketBuyStaffAttempt(AnalyticsSystem& s, int32_t templateId, const std::string& staffType, proto::Rarity rarity,
                           int32_t hcCost, int32_t vcCost, int32_t fcCost, AnalyticsError error) {
  s.Report("market_buy_attempt", true, [&](AnalyticsEvent& e) {
    e.Add("buy_category", "Staff").Add("market_staff_template_id", templateId).Add("staff_type", staffType);
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    AddError(e, error);
  });
}

void MarketRerollAttempt(AnalyticsSystem& s, const model::Price* price, int32_t fcCost, RerollType rerollType,
                         AnalyticsError error) {
  s.Report("market_reroll_attempt", true, [&](AnalyticsEvent& e) {
    AddCosts(e, price, fcCost);
    e.Add("reroll_placement", rerollType);
    AddError(e, error);
  });
}

const AnalyticsHandler<OnMarketBuyPlayerAttempt> kMarketBuyPlayerAttempt{&MarketBuyPlayerAttempt};
const AnalyticsHandler<OnMarketBuyStaffAttempt> kMarketBuyStaffAttempt{&MarketBuyStaffAttempt};
const AnalyticsHandler<OnMarketRerollAttempt> kMarketRerollAttempt{&MarketRerollAttempt};

}  // namespace

}  // namespace tolva::analytics

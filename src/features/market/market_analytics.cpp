// The analytics handlers of the transfer market, each registered for the event it builds.
#include "features/market/market_analytics.h"
#include <exception>

#include "model/record.h"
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

/// What an offer's report carries of it: its id and place, and its member's name, nationality and rarity, with
/// the player's power and potential or the staff member's cooldown and contract.
struct OfferScoutingData {
  int32_t offerId = 0, section = 0, slot = 0;
  std::string name, nationalityId, rarity;
  int32_t rarity_id = 0;
  int32_t power = 0, potential = 0, cooldown = 0, contractLength = 0;
  void Describe(Fields& f) {
    f("offerId", offerId)("section", section)("slot", slot)("name", name)("nationalityId", nationalityId);
    f("rarity", rarity)("rarity_id", rarity_id)("power", power)("potential", potential)("cooldown", cooldown);
    f("contractLength", contractLength);
  }
};

std::string ScoutingData(const model::Offer& offer, int32_t section, int32_t slot) {
  OfferScoutingData d;
  d.offerId = offer.offerId;
  d.section = section;
  d.slot = slot;
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  if (auto& p = offer.player) {
    d.name = p->name.value_or("");
    d.nationalityId = p->nationalityId.value_or("");
    rarity = p->rarity;
    try {
      d.power = p->GetPowerLevel(nullptr, true);
      d.potential = p->GetPowerPotential(nullptr);
    } catch (const std::exception&) {
      // a player without its attributes has no power to report; the rest of the offer still is
    }
  } else if (auto& s = offer.staff) {
    d.name = s->name.value_or("");
    d.nationalityId = s->nationality.value_or("");
    rarity = s->rarity;
    d.cooldown = s->cooldown;
    d.contractLength = s->contractLength;
  }
  d.rarity = RarityName(rarity);
  d.rarity_id = static_cast<int32_t>(rarity);
  return AnalyticsSystem::ZipAndBase64Encode(ToJson(d, JsonWriteOptions{.omitDefaults = true, .compact = true}));
}

void MarketPlayerOfferScouted(AnalyticsSystem& s, const model::Offer& offer, int32_t section, int32_t slot,
                              OfferScoutedSource source, int32_t templateId, proto::Role role, proto::Rarity rarity,
                              int32_t hcCost, int32_t vcCost, int32_t fcCost) {
  s.Report("market_player_scouted", true, [&](AnalyticsEvent& e) {
    e.Add("market_player_template_id", templateId).Add("player_position", proto::TextName(role));
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    e.Add("scouting_source", source).Add("scouting_data", ScoutingData(offer, section, slot));
  });
}

void MarketStaffOfferScouted(AnalyticsSystem& s, const model::Offer& offer, int32_t section, int32_t slot,
                             OfferScoutedSource source, int32_t templateId, const std::string& staffType,
                             proto::Rarity rarity, int32_t hcCost, int32_t vcCost, int32_t fcCost) {
  s.Report("market_staff_scouted", true, [&](AnalyticsEvent& e) {
    e.Add("market_staff_template_id", templateId).Add("staff_type", staffType);
    AddRarity(e, rarity);
    AddCosts(e, hcCost, vcCost, fcCost);
    e.Add("scouting_source", source).Add("scouting_data", ScoutingData(offer, section, slot));
  });
}

const AnalyticsHandler<OnMarketPlayerOfferScouted> kMarketPlayerOfferScouted{&MarketPlayerOfferScouted};
const AnalyticsHandler<OnMarketStaffOfferScouted> kMarketStaffOfferScouted{&MarketStaffOfferScouted};
const AnalyticsHandler<OnMarketBuyPlayerAttempt> kMarketBuyPlayerAttempt{&MarketBuyPlayerAttempt};
const AnalyticsHandler<OnMarketBuyStaffAttempt> kMarketBuyStaffAttempt{&MarketBuyStaffAttempt};
const AnalyticsHandler<OnMarketRerollAttempt> kMarketRerollAttempt{&MarketRerollAttempt};

}  // namespace

}  // namespace tolva::analytics

#pragma once
// The parameters that several features' events share: costs, the outcome, the opponent and the rarity.
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// The opponent's unique id, "none" without one.
inline std::string OpponentId(const model::TeamDescriptor* opponent) {
  return opponent ? opponent->UniqueId() : std::string("none");
}
/// "hc_cost", "vc_cost" and "fc_cost": the price's own amounts, zero without a price.
inline void AddCosts(AnalyticsEvent& e, int32_t hc, int32_t vc, int32_t fc) {
  e.Add("hc_cost", hc).Add("vc_cost", vc).Add("fc_cost", fc);
}
inline void AddCosts(AnalyticsEvent& e, const model::Price* price, int32_t fcCost) {
  AddCosts(e, price ? price->hc : 0, price ? price->vc : 0, fcCost);
}
/// An attempt's outcome as "error_code".
inline void AddError(AnalyticsEvent& e, AnalyticsError error) { e.Add("error_code", GetAnalyticsErrorCode(error)); }
inline std::string RarityName(proto::Rarity rarity) { return proto::TextName(rarity); }
inline void AddRarity(AnalyticsEvent& e, proto::Rarity rarity) {
  e.Add("rarity_id", static_cast<int32_t>(rarity)).Add("rarity", RarityName(rarity));
}

}  // namespace tolva::analytics

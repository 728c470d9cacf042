/*
 * Looks up rooms, offers and offer costs in the house and market records; a null list counts as
 * nothing found.
 */
#include "model/house.h"

namespace tolva::model {

namespace {
// Takes the first matching cost and does not add up several. Zero entries are passed over: HC
// minimums 0, -50, -20 give 50.
int32_t CurrencyCost(const RefArray<Effect>& costs, std::string_view currency) {
  if (!costs) return 0;
  for (auto& c : *costs)
    if (c && c->GetEffectType() == &EffectType::CURRENCY && c->subType == currency && c->minValue != 0)
      return AbsoluteValue(c->minValue);
  return 0;
}
}  // namespace

bool GamingHouseRooms::IsIn(UpgradeState state) const { return upgradeState == EnumName(state); }

Ptr<GamingHouseRooms> GamingHouse::GetRoom(std::string_view roomType) const {
  if (!rooms) return nullptr;
  for (auto& r : *rooms)
    if (r && r->type == roomType) return r;
  return nullptr;
}

int32_t Offer::GetHcCost() const { return CurrencyCost(costs, "HC"); }
int32_t Offer::GetVcCost() const { return CurrencyCost(costs, "VC"); }

RefArray<Offer> OfferPayload::GetOffersByType(const OfferType* offerType) const {
  if (offerType == &OfferType::TALENT) return talentOffers;
  if (offerType == &OfferType::AGENT) return agentOffers;
  if (offerType == &OfferType::STAFF) return staffOffers;
  // Also reached with a null type; callers can't tell this from a category whose list is null.
  return nullptr;
}

}  // namespace tolva::model

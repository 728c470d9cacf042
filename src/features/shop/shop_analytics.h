#pragma once
// The analytics events of the currency-shortfall shop and the offer popup.
#include <optional>
#include <string>

#include "model/competition.h"
#include "model/match.h"
#include "services/analytics/analytics_system.h"

namespace tolva::analytics {

/// The currency-shortfall shop; without an item "store_item_id" is -1 and "store_bundle_id" "None". Uploads.
struct OnOnDemandShopShown
    : AnalyticsEventOf<const model::ShopItemConfig*, PurchaseChannel, const model::PriceNeed*, AnalyticsError> {};
/// The offer popup; uploads.
struct OnStoreOfferPopupShown : AnalyticsEventOf<const model::ShopItemConfig*, PurchaseChannel, AnalyticsError> {};

}  // namespace tolva::analytics

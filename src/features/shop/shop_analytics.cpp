// The analytics handlers of the currency-shortfall shop and the offer popup, each registered for the event it builds.
#include "features/shop/shop_analytics.h"
#include "services/analytics/analytics_fields.h"

namespace tolva::analytics {

namespace {

/// "store_item_id", "store_bundle_id" and "purchase_channel" of both shop events.
void AddShopItem(AnalyticsEvent& e, const model::ShopItemConfig* item, PurchaseChannel channel) {
  bool bundle = item && item->inappItemId && !item->inappItemId->empty();
  e.Add("store_item_id", item ? item->itemId : -1).Add("store_bundle_id", bundle ? *item->inappItemId : "None");
  e.Add("purchase_channel", channel);
}

void OnDemandShopShown(AnalyticsSystem& s, const model::ShopItemConfig* item, PurchaseChannel purchaseChannel,
                       const model::PriceNeed* priceNeed, AnalyticsError error) {
  const model::Price* need = priceNeed ? priceNeed->price.get() : nullptr;
  auto source = static_cast<OnDemandShopSource>(priceNeed ? priceNeed->source : 0);
  s.Report(
      "store_ondemand_show", true,
      [&](AnalyticsEvent& e) {
        AddShopItem(e, item, purchaseChannel);
        e.Add("store_ondemand_source", source);
        e.Add("hc_needed", need ? need->hc : 0).Add("vc_needed", need ? need->vc : 0);
        e.Add("tickets_needed", need ? need->tickets : 0);
        AddError(e, error);
      },
      true);
}

void StoreOfferPopupShown(AnalyticsSystem& s, const model::ShopItemConfig* item, PurchaseChannel purchaseChannel,
                          AnalyticsError error) {
  s.Report(
      "store_offerpopup_show", true,
      [&](AnalyticsEvent& e) {
        AddShopItem(e, item, purchaseChannel);
        AddError(e, error);
      },
      true);
}

const AnalyticsHandler<OnOnDemandShopShown> kOnDemandShopShown{&OnDemandShopShown};
const AnalyticsHandler<OnStoreOfferPopupShown> kStoreOfferPopupShown{&StoreOfferPopupShown};

}  // namespace

}  // namespace tolva::analytics

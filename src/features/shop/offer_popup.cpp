/*
 * Turns an offer message into a store item and an analytics report, and routes a purchase made
 * from it. Showing and buying are separate entry points that share only the handles set in
 * Describe, so the purchase relies on the message carried by its need. The purchase answer comes
 * back through a handler that raises the close and delete events itself.
 */
#include "features/shop/offer_popup.h"

#include "engine/scene/registry.h"
#include "features/shop/shop_analytics.h"
#include "framework/one_field_view.h"
#include "model/record.h"
#include "services/app/app_systems.h"

namespace tolva {

void OfferPopupShopSystem::Describe(Fields& f) {
  f.Required("_addShopItemsToStore", _addShopItemsToStore).Required("_purchaseFromShop", _purchaseFromShop);
  f.Required("_deleteMessage", _deleteMessage).Required("_closeMessage", _closeMessage);
  f.Required("_analyticsSystem", _analyticsSystem).Required("_featureToggleSystem", _featureToggleSystem);
  // Not required: OnShowOfferPopup treats a missing list as having no item.
  f("_mainShopItemList", _mainShopItemList);
  f.Op("OnShowOfferPopup", &OfferPopupShopSystem::OnShowOfferPopup);
  f.Op("PurchaseFromOfferPopupShopMessage", &OfferPopupShopSystem::PurchaseFromOfferPopupShopMessage);
}

void OfferPopupShopSystem::OnShowOfferPopup(model::Ptr<model::MessageData> messageData) {
  if (!messageData) throw std::invalid_argument("no offer message");
  auto payload = model::ReadRecord<model::OfferPopupShopMessageData>(messageData->data.value_or(""));
  const bool fromMessage = _featureToggleSystem->HasFeature(FeatureToggle::OfferPopupShopItemFromMessage);
  model::Ptr<model::ShopItemConfig> item;
  AnalyticsError error = AnalyticsError::NoError;
  // The payload's offer goes to the store whatever the toggle says; the toggle decides only which
  // item is reported below and whether a missing offer counts as an error.
  if (payload && payload->offer) {
    item = payload->offer;
    _addShopItemsToStore->Invoke(std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>(1, item));
  } else if (fromMessage) {
    error = AnalyticsError::NoStoreOfferAvailable;
  }
  // With the toggle off, the report names the first wide item of the main shop instead, or none
  // when no item is wide.
  if (!fromMessage) {
    item = nullptr;
    if (auto list = _mainShopItemList.Value())
      for (auto& i : *list)
        if (i && i->isWide) {
          item = i;
          break;
        }
  }
  _analyticsSystem->Raise<analytics::OnStoreOfferPopupShown>(item.get(), PurchaseChannel::OfferPopupShop, error);
}

void OfferPopupShopSystem::PurchaseFromOfferPopupShopMessage(model::Ptr<model::MessagePurchaseNeed> need) {
  if (!need) return;
  // The caller's need is changed in place, and a handler it already carried is replaced.
  need->purchaseChannel = static_cast<int32_t>(PurchaseChannel::OfferPopupShop);
  need->source = static_cast<int32_t>(OnDemandShopSource::Unknown);
  need->purchaseResponseHandler =
      std::make_shared<OnOfferPopupShopPurchaseHandler>(need->messageData, _closeMessage, _deleteMessage);
  _purchaseFromShop->Invoke(need);
}

void OfferPopupShopSystem::OnOfferPopupShopPurchaseHandler::OnPurchaseSuccess() {
  _closeMessageEvent->Invoke();
  // A need without a message still closes the popup; there is just nothing to delete.
  if (_messageData) _deleteMessageEvent->Invoke(_messageData);
}

TOLVA_ASSET(OfferPopupShopSystem);

/// The first item of the list; none for a missing or empty list.
TOLVA_VIEW(OfferPopupShopDefaultShopItem, SceneShopItemConfigViewBase, ShopItemConfigListReference, "_shopItems",
           r.empty() ? nullptr : r.front());

}  // namespace tolva

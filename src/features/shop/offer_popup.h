#pragma once
// The offer popup: a shop offer that the backend puts in the inbox as a message. Opening the message prepares the
// offer for the store and reports the popup; a purchase from it closes the popup and deletes the message once it
// went through.
#include <memory>

#include "engine/scene/asset.h"
#include "framework/game_event.h"
#include "model/inbox.h"
#include "model/vars/inbox.h"
#include "model/vars/shop.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

class FeatureToggleSystem;

class OfferPopupShopSystem : public Asset {
 public:
  /// Closes the popup, then deletes its message, after a successful purchase; a failure leaves both.
  class OnOfferPopupShopPurchaseHandler : public model::PurchaseResponseHandler {
   public:
    OnOfferPopupShopPurchaseHandler(model::Ptr<model::MessageData> message, Handle<GlobalGameEvent> close,
                                    Handle<MessageDataEvent> remove)
        : _messageData(std::move(message)), _closeMessageEvent(close), _deleteMessageEvent(remove) {}
    void OnPurchaseSuccess() override;
    void OnPurchaseFailed(FailureReason) override {}
    model::Ptr<model::MessageData> _messageData;
    Handle<GlobalGameEvent> _closeMessageEvent;
    Handle<MessageDataEvent> _deleteMessageEvent;
  };

  void Describe(Fields& f) override;
  /// The inbox opened an offer message. A payload that is not a JSON document throws, for the inbox to handle.
  void OnShowOfferPopup(model::Ptr<model::MessageData> messageData);
  /// The popup's buy button: hands the need, whole, to the store with a handler of its message.
  void PurchaseFromOfferPopupShopMessage(model::Ptr<model::MessagePurchaseNeed> need);

  Handle<ShopItemConfigListEvent> _addShopItemsToStore;
  Handle<PurchaseNeedEvent> _purchaseFromShop;
  Handle<MessageDataEvent> _deleteMessage;
  Handle<GlobalGameEvent> _closeMessage;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<FeatureToggleSystem> _featureToggleSystem;
  ShopItemConfigListReference _mainShopItemList;
};

}  // namespace tolva

#pragma once
// The currency-shortfall shop: every shortfall a feature raises is answered here, with the one shop offer that
// covers it (the on-demand shop modal) or the "not enough resources" modal when there is none, with a shortcut to
// the main shop while the shop can be reached.
#include <memory>
#include <optional>
#include <vector>

#include "backend/api.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "features/shop/shop_requests.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/model_vars.h"
#include "model/vars/shop.h"
#include "services/analytics/analytics_system.h"
#include "variables/alert_modal.h"
#include "variables/navigation_ids.h"

namespace tolva {

class UnlockableStates;
class FeatureToggleSystem;

/// Answers shortfalls: `ShowPurchaseModal` is the listener of the shortfall event.
class OnDemandShopSystem : public Asset {
 public:
  /// The buttons of the "not enough resources" modal: back, or on to the main shop.
  class ShopShortcutResponse : public AlertModalButton::AlertModalResponseHandler {
   public:
    ShopShortcutResponse(bool showShop, Handle<OnDemandShopSystem> system)
        : _showShop(showShop), _onDemandShopSystem(system) {}
    void OnButtonPressed() override;
    bool OnlyCloses() const override { return !_showShop; }
    bool _showShop;
    Handle<OnDemandShopSystem> _onDemandShopSystem;
  };

  void Describe(Fields& f) override;
  /// Starts the answer to one shortfall and returns at once; the raiser hears through its handler.
  void ShowPurchaseModal(model::Ptr<model::PriceNeed> priceNeed);
  /// The "not enough resources" modal for the missing amounts.
  void ShowShopShortcut(model::Ptr<model::Price> price);
  void NavigateToShop();
  /// The smallest offer of the main shop whose effect of the one missing currency grants strictly more than is
  /// missing; none when more than one currency or none is missing, or without a list.
  model::Ptr<model::ShopItemConfig> GetOnDemandOfferFromLocal(const model::Price& price) const;
  const std::vector<Task<void>>& Running() const { return running_; }

  Handle<ShopItemConfigListGlobalVariable> _mainShopItems;
  Handle<PurchaseNeedEvent> _openOnDemandShop;
  Handle<NavigationScreenEvent> _requestScreen;
  Handle<NavigationScreen> _shop;
  Handle<UnlockableStates> _unlockableStates;
  Handle<FeatureToggleSystem> _featureSystem;
  Handle<AnalyticsSystem> _analyticsSystem;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  Handle<ShopItemConfigListEvent> _addShopItemsToStore;
  Handle<backend::TolvaAPI> _api;
  RequestSender<backend::ShopOnDemandRequest> send;

 private:
  Task<void> ShowPurchaseModalAsync(model::Ptr<model::PriceNeed> priceNeed);
  bool ShopReachable() const;
  bool ShopSwitchedOff() const;
  std::vector<Task<void>> running_;
};

}  // namespace tolva

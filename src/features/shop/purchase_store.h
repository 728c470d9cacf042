#pragma once
// The store that carries out a purchase of the shop: the interface the shop's buy buttons hand a purchase need to,
// and the stand-in that takes its place while no money store is connected.
#include <map>
#include <memory>
#include <string>

#include "backend/api.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "features/shop/shop_requests.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "model/vars/shop.h"
#include "variables/alert_modal.h"

namespace tolva {

/// Carries out one purchase and tells the need's handler how it ended, exactly once: success after the backend
/// granted the item and its state is applied, or a failure (a cancel included). A need without a handler is
/// carried out the same way.
class IPurchaseStore {
 public:
  virtual ~IPurchaseStore() = default;
  virtual void Purchase(model::Ptr<model::PurchaseNeed> need) = 0;
  /// The items the store should know as products before they are bought.
  virtual void AddShopItems(model::RefArray<model::ShopItemConfig> items) = 0;
};

/// The store's stand-in: it asks the player to confirm a test purchase that involves no money, has the backend
/// grant the item, and answers the handler. The product ids and the store's key are settings that a money store
/// reads; the stand-in needs neither, and both are empty unless the build's settings give them.
class TestPurchaseStore : public Asset, public IPurchaseStore {
 public:
  struct ProductId {
    int32_t itemId = 0;
    std::string productId;
    void Describe(Fields& f) { f("itemId", itemId)("productId", productId); }
  };
  void Describe(Fields& f) override;
  void Purchase(model::Ptr<model::PurchaseNeed> need) override;
  void AddShopItems(model::RefArray<model::ShopItemConfig> items) override;
  /// The store's product id of an item: the setting's, else the item's own; empty for none.
  std::string ProductIdOf(const model::ShopItemConfig& item) const;
  /// How many purchases are being carried out now.
  int Running() const { return running_; }

  Handle<backend::TolvaAPI> _api;
  Handle<AlertModalDataEvent> _openCTAModalEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  std::string _storeKey;
  std::vector<ProductId> _productIds;
  RequestSender<backend::ShopPurchaseRequest> send;

 private:
  Task<void> Run(model::Ptr<model::PurchaseNeed> need);
  std::map<int32_t, std::string> catalogue_;
  int running_ = 0;
  std::vector<Task<void>> runs_;
};

}  // namespace tolva

#pragma once
// The shop's requests: the offer that covers a shortfall, and the store's grant of a purchased item.
#include <optional>

#include "backend/endpoints.h"
#include "model/effects.h"

namespace tolva::backend {

/// The missing amounts of a shortfall; an amount of 0 is left out of the body.
struct ShopOnDemandBody {
  int32_t hc = 0, vc = 0, tickets = 0;
  void Describe(Fields& f) { f("hc", hc)("vc", vc)("tickets", tickets); }
};

/// Asks the backend for the one offer that covers a shortfall. It returns no game state.
class ShopOnDemandRequest : public BodyRequest<ShopOnDemandBody, "ShopOnDemandRequest", "/shop/ondemand", true, false> {
 public:
  /// The backend has no offer for the shortfall (404).
  class NoShopOnDemandOfferException : public ApiException {
   public:
    const char* ClassName() const override { return "NoShopOnDemandOfferException"; }
  };
  explicit ShopOnDemandRequest(const model::Price& amountShort)
      : BodyRequest(ShopOnDemandBody{amountShort.hc, amountShort.vc, amountShort.tickets}) {}
  /// 404: no offer, and `response` none; any other answer's body is the offer.
  void ProcessResponse(const ApiResponse& r) override;
  Ptr<model::ShopItemConfig> response;
};

/// The store's grant of one purchased shop item, named by its id: the backend grants the item from its own table
/// and answers the changed state.
class ShopPurchaseRequest
    : public BodyRequest<Single<int32_t, "itemId">, "ShopPurchaseRequest", "/shop/purchase", true, true> {
 public:
  /// The backend refused the item (unknown, or no purchases left): nothing was granted.
  class PurchaseRefusedException : public ApiException {
   public:
    const char* ClassName() const override { return "PurchaseRefusedException"; }
  };
  using BodyRequest::BodyRequest;
  /// 400 and 409 are refusals of the item, not faults of the client.
  void ProcessResponse(const ApiResponse& r) override;
};

}  // namespace tolva::backend

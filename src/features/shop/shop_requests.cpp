#include "features/shop/shop_requests.h"

namespace tolva::backend {

void ShopOnDemandRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 404) {
    response = nullptr;
    throw NoShopOnDemandOfferException();
  }
  HandleCommonErrorsAndResponses(r);
  if (r.IsSuccessful()) response = Read<model::ShopItemConfig>(r);
}

void ShopPurchaseRequest::ProcessResponse(const ApiResponse& r) {
  if (r.responseCode == 400 || r.responseCode == 409) throw PurchaseRefusedException();
  HandleCommonErrorsAndResponses(r);
}

}  // namespace tolva::backend

/*
 * Answers a shortfall by sending the standard alert through the two modal events, then telling the
 * handler of the need that the purchase failed.
 */
#include "features/shop/shortfall_alert.h"

#include "engine/scene/registry.h"

namespace tolva {

void NotEnoughResourcesAlert::Describe(Fields& f) {
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f("_titleLoca", _titleLoca)("_contentLoca", _contentLoca);
  f.Op("Show", &NotEnoughResourcesAlert::Show);
}

void NotEnoughResourcesAlert::Show(model::Ptr<model::PriceNeed> need) {
  AlertModalUtils::SendStandardAlert(_titleLoca, _contentLoca, _openAlertModalEvent.get(), _closeAlertModalEvent.get());
  // The alert is sent even for a null need; NoOptions follows only when a handler is set.
  if (need && need->purchaseResponseHandler)
    need->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::NoOptions);
}

TOLVA_ASSET(NotEnoughResourcesAlert);

}  // namespace tolva

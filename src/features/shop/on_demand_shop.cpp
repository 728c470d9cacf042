/*
 * Answers a currency shortfall with a shop offer that covers it, or with an alert when there is
 * none. A raised need passes the switch-off and unlock checks, then gets its offer from the
 * backend or from the main shop list, depending on a toggle. A found offer is added to the store
 * and opened in the modal together with the raiser's own response handler, so the purchase answers
 * the raiser directly. On the other paths the raiser's handler hears a failure from here. The
 * small views at the end supply the modal with its item, price and currency name.
 */
#include "features/shop/on_demand_shop.h"

#include <exception>
#include <utility>

#include "engine/scene/registry.h"
#include "features/shop/shop_analytics.h"
#include "framework/loca.h"
#include "framework/one_field_view.h"
#include "framework/text_format.h"
#include "framework/transitions.h"
#include "services/app/app_systems.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {

namespace {

using Reason = model::PurchaseResponseHandler::FailureReason;

// The handler is optional, so a need raised without one fails silently.
void Fail(const model::PriceNeed& need, Reason reason) {
  if (need.purchaseResponseHandler) need.purchaseResponseHandler->OnPurchaseFailed(reason);
}

/// Whether an effect grants the currency sought: hard or soft currency by subtype, tickets whatever their type.
bool Grants(const model::Effect& e, const model::Price& price) {
  // Effect types are compared by address, so this works only while GetEffectType returns the
  // shared constants and not copies. The first positive amount decides which currency is sought: a
  // price with both hc and tickets matches hard currency only.
  const model::EffectType* type = e.GetEffectType();
  if (price.hc > 0) return type == &model::EffectType::CURRENCY && e.subType == std::string("HC");
  if (price.vc > 0) return type == &model::EffectType::CURRENCY && e.subType == std::string("VC");
  if (price.tickets > 0) return type == &model::EffectType::TICKET;
  return false;
}

// Takes the amounts in the same order as Grants (hc, then vc, then tickets). The two must agree,
// or an effect in one currency would be measured against the shortfall of another. With hc 0, vc
// 300 and tickets 2 the result is 300.
int32_t Missing(const model::Price& price) { return price.hc > 0 ? price.hc : price.vc > 0 ? price.vc : price.tickets; }

}  // namespace

void OnDemandShopSystem::Describe(Fields& f) {
  f.Required("_mainShopItems", _mainShopItems).Required("_openOnDemandShop", _openOnDemandShop);
  f.Required("_requestScreen", _requestScreen).Required("_shop", _shop);
  f.Required("_unlockableStates", _unlockableStates).Required("_featureSystem", _featureSystem);
  f.Required("_analyticsSystem", _analyticsSystem).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_openCTAModalEvent", _openCTAModalEvent).Required("_closeAlertModalEvent", _closeAlertModalEvent);
  // The API is not required, as only the path with the OnDemandShopFromBackend toggle sends a
  // request.
  f.Required("_addShopItemsToStore", _addShopItemsToStore)("_api", _api);
  f.Op("ShowPurchaseModal", &OnDemandShopSystem::ShowPurchaseModal);
  f.Op("NavigateToShop", &OnDemandShopSystem::NavigateToShop);
}

bool OnDemandShopSystem::ShopSwitchedOff() const { return _featureSystem->HasFeature(FeatureToggle::BetaDisableShop); }

bool OnDemandShopSystem::ShopReachable() const {
  return _unlockableStates->IsUnlockedOrUnlockable(_unlockableStates->GetUnlockIDByNavigationScreen(_shop.get()));
}

void OnDemandShopSystem::ShowPurchaseModal(model::Ptr<model::PriceNeed> priceNeed) {
  if (!priceNeed) return;
  // The list holds the tasks nobody awaits. Finished ones are dropped at each new call, so it does
  // not grow with every shortfall, while requests still under way stay in it.
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  running_.push_back(ShowPurchaseModalAsync(std::move(priceNeed)));
}

Task<void> OnDemandShopSystem::ShowPurchaseModalAsync(model::Ptr<model::PriceNeed> priceNeed) {
  // A need without a price is handled as a default price; the original pointer, possibly null, is
  // what goes to the alert and the modal.
  const model::Price price = priceNeed->price ? *priceNeed->price : model::Price{};
  auto report = [&](const model::ShopItemConfig* item, AnalyticsError error) {
    _analyticsSystem->Raise<analytics::OnOnDemandShopShown>(item, PurchaseChannel::OnDemandShop, priceNeed.get(),
                                                            error);
  };
  // Tested before the unlock state, so a shop that is both switched off and locked is reported as
  // BetaStoreDisabled. The raiser gets ShopLocked in either case.
  if (ShopSwitchedOff()) {
    ShowShopShortcut(priceNeed->price);
    Fail(*priceNeed, Reason::ShopLocked);
    report(nullptr, AnalyticsError::BetaStoreDisabled);
    co_return;
  }
  if (!ShopReachable()) {
    ShowShopShortcut(priceNeed->price);
    Fail(*priceNeed, Reason::ShopLocked);
    report(nullptr, AnalyticsError::FeatureLocked);
    co_return;
  }
  model::Ptr<model::ShopItemConfig> offer;
  if (_featureSystem->HasFeature(FeatureToggle::OnDemandShopFromBackend)) {
    auto request = std::make_shared<backend::ShopOnDemandRequest>(price);
    std::exception_ptr failure;
    try {
      co_await send(_api, request);
      offer = request->response;
    } catch (const backend::ShopOnDemandRequest::NoShopOnDemandOfferException&) {
      offer = nullptr;
    } catch (const TaskCancelled&) {
      failure = std::current_exception();
    } catch (const std::exception&) {
      failure = std::current_exception();
    }
    // The API client has told the player of any other failure; the raiser still hears that nothing came of it,
    // or a raiser that waits for the answer would wait for ever.
    if (failure) {
      Fail(*priceNeed, Reason::Error);
      co_return;
    }
  } else {
    offer = GetOnDemandOfferFromLocal(price);
  }
  if (!offer) {
    ShowShopShortcut(priceNeed->price);
    Fail(*priceNeed, Reason::NoOptions);
    report(nullptr, AnalyticsError::NoStoreOfferAvailable);
    co_return;
  }
  _addShopItemsToStore->Invoke(std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>(1, offer));
  auto need = std::make_shared<model::PurchaseNeed>();
  need->shopItem = offer;
  need->price = priceNeed->price;
  need->purchaseChannel = static_cast<int32_t>(PurchaseChannel::OnDemandShop);
  need->source = priceNeed->source;
  // From here on the raiser's handler belongs to the purchase; this method does not call it again,
  // so the raiser is not answered twice.
  need->purchaseResponseHandler = priceNeed->purchaseResponseHandler;
  _openOnDemandShop->Invoke(need);
  report(offer.get(), AnalyticsError::NoError);
}

model::Ptr<model::ShopItemConfig> OnDemandShopSystem::GetOnDemandOfferFromLocal(const model::Price& price) const {
  model::PriceNeed need;
  need.price = std::make_shared<model::Price>(price);
  auto items = _mainShopItems->Value();
  // Grants looks for a single currency, so a price with multiple needs gets no local offer.
  if (need.HasMultipleNeeds() || !items) return nullptr;
  const int32_t missing = Missing(price);
  model::Ptr<model::ShopItemConfig> best;
  int32_t bestValue = 0;
  for (auto& item : *items) {
    if (!item || !item->effects) continue;
    // Keeps the item whose granting effect has the smallest minValue above the shortfall. For 50
    // missing and effects of 40, 120 and 80, the 40 is skipped, 120 is taken first and 80 then
    // replaces it. On a tie the earlier item stays.
    for (auto& e : *item->effects)
      if (e && Grants(*e, price) && e->minValue > missing && (!best || e->minValue < bestValue)) {
        best = item;
        bestValue = e->minValue;
      }
  }
  return best;
}

void OnDemandShopSystem::ShowShopShortcut(model::Ptr<model::Price> price) {
  const model::Price p = price ? *price : model::Price{};
  // The general text remains when no amount is positive, which includes a missing price.
  std::string content = "Modal/Error/NotEnoughResources/Content";
  model::LocaParams params;
  // The pair is tested first, since either single branch would otherwise hide the other amount.
  // Tickets are named only when neither currency is missing: hc 5, vc 1200 and tickets 2 give the
  // HCVC text without the tickets.
  if (p.hc > 0 && p.vc > 0) {
    content = "Modal/Error/NotEnoughResources/ContentHCVC";
    params = {{"HC_AMOUNT", std::to_string(p.hc)}, {"VC_AMOUNT", NumericExtensions::ToAbbreviatedString(p.vc)}};
  } else if (p.hc > 0) {
    content = "Modal/Error/NotEnoughResources/ContentHC";
    params = {{"AMOUNT", std::to_string(p.hc)}};
  } else if (p.vc > 0) {
    content = "Modal/Error/NotEnoughResources/ContentVC";
    params = {{"AMOUNT", NumericExtensions::ToAbbreviatedString(p.vc)}};
  } else if (p.tickets > 0) {
    content = "Modal/Error/NotEnoughResources/ContentTickets";
    params = {{"AMOUNT", std::to_string(p.tickets)}};
  }
  auto shared = std::make_shared<model::LocaParams>(std::move(params));
  constexpr const char* kTitle = "Modal/Error/NotEnoughResources/Title";
  // The checks are repeated because this is also reached when the shop is open but has no fitting
  // offer. Only then is a button to the shop offered; otherwise it would lead to a screen the
  // player cannot use.
  if (!ShopReachable() || ShopSwitchedOff()) {
    AlertModalUtils::SendStandardAlert(kTitle, content, _openAlertModalEvent.get(), _closeAlertModalEvent.get(),
                                       shared);
    return;
  }
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey(kTitle);
  data->titleParams = shared;
  data->content = model::MessageText::FromLocaKey(content);
  data->contentParams = shared;
  // The buttons keep a handle, not a plain pointer, so that a press can find out whether the
  // system is still there.
  Handle<OnDemandShopSystem> self(this);
  data->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Back",
                                           std::make_shared<ShopShortcutResponse>(false, self)),
                   AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Nav/Button/Shop",
                                           std::make_shared<ShopShortcutResponse>(true, self))};
  _openCTAModalEvent->Invoke(data);
}

void OnDemandShopSystem::NavigateToShop() { _requestScreen->Invoke(_shop); }

void OnDemandShopSystem::ShopShortcutResponse::OnButtonPressed() {
  OnDemandShopSystem* s = _onDemandShopSystem.get();
  if (!s) return;
  // Both buttons close the alert and all modals; only the shop button then navigates, after the
  // closing, so that no modal is left over the shop screen.
  s->_closeAlertModalEvent->Invoke();
  CanvasUpdater::CloseAllModals();
  if (_showShop) s->NavigateToShop();
}

TOLVA_ASSET(OnDemandShopSystem);

// ---- the values of the on-demand shop modal ---------------------------------------------------------------------

/// The need's offer as a one-element list; an empty list (not none) without a need or an offer.
class OnDemandShopItemsFromPurchaseNeed : public SceneShopItemConfigListViewBase {
 public:
  void Describe(Fields& f) override { f("_purchaseNeed", purchaseNeed); }
  Val Compute() override {
    auto out = std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>();
    auto need = purchaseNeed.Value();
    if (need && need->shopItem) out->push_back(need->shopItem);
    return out;
  }
  PurchaseNeedReference purchaseNeed;
};
TOLVA_COMPONENT(OnDemandShopItemsFromPurchaseNeed);

/// The first item of the list; none for a missing or empty list.
TOLVA_VIEW(OnDemandShopDefaultShopItem, SceneShopItemConfigViewBase, ShopItemConfigListReference, "_shopItems",
           r.empty() ? nullptr : r.front());
/// The need's shortfall.
TOLVA_VIEW(PriceFromPurchaseNeed, ScenePriceViewBase, PurchaseNeedReference, "_purchaseNeed", r.price);

/// The name of the one missing currency, or the general name when several or none are missing.
std::string CurrencyNameKey(const model::Price& p) {
  // Each name needs the other two amounts to be exactly zero: hc 5 alone gives the HC name, hc 5
  // with vc 200 the generic one.
  if (p.hc > 0 && p.vc == 0 && p.tickets == 0) return "Popup/OnDemandShop/HC";
  if (p.vc > 0 && p.hc == 0 && p.tickets == 0) return "Popup/OnDemandShop/VC";
  if (p.tickets > 0 && p.hc == 0 && p.vc == 0) return "Popup/OnDemandShop/Tickets";
  return "Popup/OnDemandShop/Generic";
}
TOLVA_VIEW(LocalizedCurrencyNameFromPrice, SceneStringViewBase, PriceReference, "_price",
           LocaUtils::GetTranslationWithParams(CurrencyNameKey(r), {}));

}  // namespace tolva

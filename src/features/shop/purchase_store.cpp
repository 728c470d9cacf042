#include "features/shop/purchase_store.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "framework/loca.h"

namespace tolva {

namespace {

using Reason = model::PurchaseResponseHandler::FailureReason;

/// The need's handler, answered once: the first answer takes it, later ones find nobody.
class OnceAnswer {
 public:
  explicit OnceAnswer(std::shared_ptr<model::PurchaseResponseHandler> h) : handler_(std::move(h)) {}
  void Success() {
    if (auto h = std::exchange(handler_, nullptr)) h->OnPurchaseSuccess();
  }
  void Failed(Reason r) {
    if (auto h = std::exchange(handler_, nullptr)) h->OnPurchaseFailed(r);
  }

 private:
  std::shared_ptr<model::PurchaseResponseHandler> handler_;
};

std::string ItemName(const model::ShopItemConfig& item) {
  std::string key = item.nameKey.value_or("");
  std::replace(key.begin(), key.end(), '\\', '/');
  std::string name = key.empty() ? "" : LocaUtils::GetTranslationWithParams(key, {});
  return name.empty() ? std::to_string(item.itemId) : name;
}

}  // namespace

void TestPurchaseStore::Describe(Fields& f) {
  f("_api", _api)("_openCTAModalEvent", _openCTAModalEvent)("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f("_storeKey", _storeKey)("_productIds", _productIds);
  f.Op("Purchase", &TestPurchaseStore::Purchase).Op("AddShopItems", &TestPurchaseStore::AddShopItems);
}

std::string TestPurchaseStore::ProductIdOf(const model::ShopItemConfig& item) const {
  for (auto& p : _productIds)
    if (p.itemId == item.itemId && !p.productId.empty()) return p.productId;
  return item.inappItemId.value_or("");
}

void TestPurchaseStore::AddShopItems(model::RefArray<model::ShopItemConfig> items) {
  if (!items) return;
  for (auto& i : *items)
    if (i) catalogue_[i->itemId] = ProductIdOf(*i);
}

void TestPurchaseStore::Purchase(model::Ptr<model::PurchaseNeed> need) {
  std::erase_if(runs_, [](const Task<void>& t) { return t.IsDone(); });
  runs_.push_back(Run(std::move(need)));
}

Task<void> TestPurchaseStore::Run(model::Ptr<model::PurchaseNeed> need) {
  ++running_;
  struct RunEnd {
    int& n;
    ~RunEnd() { --n; }
  } done{running_};
  // The need is held here for the whole purchase: the raiser's handler outlives the raiser's call.
  OnceAnswer answer(need ? need->purchaseResponseHandler : nullptr);
  if (!need || !need->shopItem) {
    answer.Failed(Reason::Error);
    co_return;
  }
  const model::ShopItemConfig item = *need->shopItem;
  Completion<bool> confirmed;
  Task<bool> asked = confirmed.task();
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Modal/Store/TestPurchase/Title");
  data->content = model::MessageText::FromLocaKey("Modal/Store/TestPurchase/Content");
  data->contentParams = std::make_shared<model::LocaParams>(model::LocaParams{{"ITEM", ItemName(item)}});
  data->buttons = {AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                                           std::make_shared<AlertModalButton::CloseAlertModalResponse>(
                                               false, confirmed, _closeAlertModalEvent.get())),
                   AlertModalUtils::Button(AlertModalButton::ModalButtonStyle::CTA, "Modal/Store/TestPurchase/Buy",
                                           std::make_shared<AlertModalButton::CloseAlertModalResponse>(
                                               true, std::move(confirmed), _closeAlertModalEvent.get()))};
  if (_openCTAModalEvent) _openCTAModalEvent->Invoke(data);
  data.reset();
  bool yes = false;
  try {
    yes = co_await asked;
  } catch (const TaskCancelled&) {
    // The alert went unanswered with its scene: nothing was bought.
  }
  if (!yes) {
    answer.Failed(Reason::Error);
    co_return;
  }
  bool refused = false;
  try {
    co_await send(_api, std::make_shared<backend::ShopPurchaseRequest>(item.itemId));
  } catch (const backend::ShopPurchaseRequest::PurchaseRefusedException&) {
    refused = true;
  } catch (const std::exception&) {
    // The API client has told the player; nothing was granted.
    answer.Failed(Reason::Error);
    co_return;
  }
  if (refused) {
    log::Warn("The shop refused the purchase of item " + std::to_string(item.itemId));
    AlertModalUtils::SendStandardAlert("Modal/Store/Refused/Title", "Modal/Store/Refused/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    answer.Failed(Reason::Error);
    co_return;
  }
  answer.Success();
}

TOLVA_ASSET(TestPurchaseStore);

}  // namespace tolva

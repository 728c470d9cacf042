// The offer popup of an inbox message: the message's offer goes to the store's catalogue and is reported, the flag
// deciding what the report names; a purchase from the popup carries the message to its handler, which closes the
// popup before it deletes the message, and a failed one leaves both.
#include "features/shop/offer_popup.h"
#include "services/app/app_systems.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;
using model::Ptr;

namespace {

class OfferPopupTest : public test::AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    auto& a = runtime.assets();
    popup = &a.Create<OfferPopupShopSystem>("OfferPopup");
    flags = &a.Create<FeatureToggleSystem>("Flags");
    popup->_addShopItemsToStore = Handle<ShopItemConfigListEvent>(&a.Create<ShopItemConfigListEvent>("ToStore"));
    popup->_purchaseFromShop = Handle<PurchaseNeedEvent>(&a.Create<PurchaseNeedEvent>("Purchase"));
    popup->_deleteMessage = Handle<MessageDataEvent>(&a.Create<MessageDataEvent>("Delete"));
    popup->_closeMessage = Handle<GlobalGameEvent>(&a.Create<GlobalGameEvent>("Close"));
    popup->_analyticsSystem = Handle<AnalyticsSystem>(&system);
    popup->_featureToggleSystem = Handle<FeatureToggleSystem>(flags);
    popup->_mainShopItemList.UseGlobal(&shop);
    auto wide = std::make_shared<model::ShopItemConfig>();
    wide->itemId = 3001;
    wide->isWide = true;
    auto plain = std::make_shared<model::ShopItemConfig>();
    plain->itemId = 1001;
    shop.Set(std::make_shared<std::vector<Ptr<model::ShopItemConfig>>>(std::vector{plain, wide}));
    toStore.handler = [this](const model::RefArray<model::ShopItemConfig>& l) { catalogued.push_back(l); };
    popup->_addShopItemsToStore->Subscribe(&toStore);
    purchases.handler = [this](const Ptr<model::PurchaseNeed>& n) { purchase = n; };
    popup->_purchaseFromShop->Subscribe(&purchases);
    deletes.handler = [this](const Ptr<model::MessageData>& m) { order.push_back("delete " + std::to_string(m->id)); };
    popup->_deleteMessage->Subscribe(&deletes);
    closes.handler = [this] { order.push_back("close"); };
    popup->_closeMessage->Subscribe(&closes);
  }
  void TearDown() override {
    popup->_addShopItemsToStore->Unsubscribe(&toStore);
    popup->_purchaseFromShop->Unsubscribe(&purchases);
    popup->_deleteMessage->Unsubscribe(&deletes);
    popup->_closeMessage->Unsubscribe(&closes);
    flags->DisableFeatureForThisSession("OfferPopupShopItemFromMessage");
  }
  static Ptr<model::MessageData> Message(std::string data) {
    auto m = std::make_shared<model::MessageData>();
    m->id = 41;
    m->data = std::move(data);
    return m;
  }
  /// "store_item_id" and "error_code" of the last popup report.
  std::pair<int64_t, int64_t> LastReport() {
    auto all = Events("store_offerpopup_show");
    if (all.empty()) return {0, 0};
    return {all.back().at("store_item_id").as_int64(), all.back().at("error_code").as_int64()};
  }

  OfferPopupShopSystem* popup = nullptr;
  FeatureToggleSystem* flags = nullptr;
  ShopItemConfigListGlobalVariable shop;
  InternalGameEventListenerOf<model::RefArray<model::ShopItemConfig>> toStore;
  InternalGameEventListenerOf<Ptr<model::PurchaseNeed>> purchases;
  InternalGameEventListenerOf<Ptr<model::MessageData>> deletes;
  InternalGameEventListener closes;
  std::vector<model::RefArray<model::ShopItemConfig>> catalogued;
  Ptr<model::PurchaseNeed> purchase;
  std::vector<std::string> order;
};

TEST_F(OfferPopupTest, TheOfferGoesToTheStoreAndTheFlagDecidesWhatTheReportNames) {
  const std::string offer = R"({"offer":{"itemId":77,"inappItemId":"pack.77"}})";
  const auto noOffer = static_cast<int64_t>(AnalyticsError::NoStoreOfferAvailable);

  flags->EnableFeatureForThisSession("OfferPopupShopItemFromMessage");
  popup->OnShowOfferPopup(Message(offer));
  ASSERT_EQ(catalogued.size(), 1u);
  EXPECT_EQ(catalogued[0]->front()->itemId, 77);
  EXPECT_EQ(LastReport(), (std::pair<int64_t, int64_t>{77, 0}));

  popup->OnShowOfferPopup(Message("{}"));
  EXPECT_EQ(catalogued.size(), 1u);
  EXPECT_EQ(LastReport(), (std::pair<int64_t, int64_t>{-1, noOffer}));

  // Flag off: the offer still goes to the store, but the report names the first wide item of the main shop.
  flags->DisableFeatureForThisSession("OfferPopupShopItemFromMessage");
  popup->OnShowOfferPopup(Message(offer));
  EXPECT_EQ(catalogued.size(), 2u);
  EXPECT_EQ(LastReport(), (std::pair<int64_t, int64_t>{3001, 0}));

  // A payload that is no JSON document fails, for the inbox to handle.
  EXPECT_ANY_THROW(popup->OnShowOfferPopup(Message("not json")));
}

TEST_F(OfferPopupTest, APurchaseFromThePopupClosesItBeforeItDeletesTheMessageAndAFailureLeavesBoth) {
  auto need = std::make_shared<model::MessagePurchaseNeed>();
  need->shopItem = std::make_shared<model::ShopItemConfig>();
  need->messageData = Message("{}");
  need->source = 5;
  popup->PurchaseFromOfferPopupShopMessage(need);
  ASSERT_EQ(purchase, need);  // the need itself, not a copy of its base
  EXPECT_EQ(purchase->purchaseChannel, static_cast<int32_t>(PurchaseChannel::OfferPopupShop));
  EXPECT_EQ(purchase->source, static_cast<int32_t>(OnDemandShopSource::Unknown));
  ASSERT_TRUE(purchase->purchaseResponseHandler);

  purchase->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::Error);
  EXPECT_TRUE(order.empty());
  purchase->purchaseResponseHandler->OnPurchaseSuccess();
  EXPECT_EQ(order, (std::vector<std::string>{"close", "delete 41"}));
}

}  // namespace

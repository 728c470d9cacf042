// The offer popup as content builds it: an offer message opened by the inbox shows its offer and hands the offer
// to the store; the buy button hands the store the message's own purchase need; a purchase that went through
// closes the popup and deletes the message once, releasing the one hold its showing took; a failed purchase, and
// closing, delete nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/button.h"
#include "features/inbox/inbox_requests.h"
#include "features/inbox/message_system.h"
#include "features/shop/offer_popup.h"
#include "framework/loca.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

constexpr const char* kOffer =
    R"({"offer":{"itemId":3001,"picture":"Starter","isWide":true,"nameKey":"Shop/Item/Starter","purchaseLimit":1,)"
    R"("purchasesRemaining":1,"amountStrings":[{"locaKey":"Shop/Amount/HC","value":"150"}]}})";

class OfferPopupModalTest : public tolva::testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    sys = &game->Get<MessageSystem>("MessageSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) -> Task<void> {
      sent.push_back(r->Name());
      co_return;
    };
    modal = &game->Library().Instantiate("OfferPopupModal", *root);
    purchases.handler = [this](const Ptr<model::PurchaseNeed>& n) { needs.push_back(n); };
    game->Get<PurchaseNeedEvent>("PurchaseFromShop").Subscribe(&purchases);
    toStore.handler = [this](const model::RefArray<model::ShopItemConfig>& l) { catalogued += l ? l->size() : 0; };
    game->Get<ShopItemConfigListEvent>("AddShopItemsToStore").Subscribe(&toStore);
  }
  void TearDown() override {
    game->Get<PurchaseNeedEvent>("PurchaseFromShop").Unsubscribe(&purchases);
    game->Get<ShopItemConfigListEvent>("AddShopItemsToStore").Unsubscribe(&toStore);
    GameSceneTest::TearDown();
  }
  void Frames(int n = 40) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  /// Opens an offer message that the inbox lists, as the backend sent it.
  void Open(int64_t id) {
    auto m = std::make_shared<model::MessageData>();
    m->id = id;
    m->templateId = std::string("OfferPopupShop");
    m->autopopup = true;
    m->data = std::string(kOffer);
    sys->_inbox->Set(std::make_shared<std::vector<Ptr<model::MessageData>>>(1, m));
    game->Get<MessageDataEvent>("OpenOfferMessage").Invoke(m);
    Frames();
  }
  void Press(const char* button) {
    Object* o = modal->Find(std::string("Frame/Panel/Buttons/") + button);
    ASSERT_TRUE(o);
    o->Get<Button>()->Click();
    Frames();
  }
  int Count(const std::string& request) const { return static_cast<int>(std::ranges::count(sent, request)); }

  MessageSystem* sys = nullptr;
  Object* modal = nullptr;
  std::vector<std::string> sent;
  std::vector<Ptr<model::PurchaseNeed>> needs;
  size_t catalogued = 0;
  InternalGameEventListenerOf<Ptr<model::PurchaseNeed>> purchases;
  InternalGameEventListenerOf<model::RefArray<model::ShopItemConfig>> toStore;
};

TEST_F(OfferPopupModalTest, APurchaseThatWentThroughClosesThePopupAndDeletesTheMessageOnceAndAFailureDeletesNothing) {
  Open(7);
  EXPECT_EQ(catalogued, 1u);
  EXPECT_EQ(sys->suppressCounter, 1);
  Object* name = modal->Find("Frame/Panel/Offer/Name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->Get<Localize>()->GetTerm(), "Shop/Item/Starter");

  Press("Buy");
  ASSERT_EQ(needs.size(), 1u);
  auto* need = dynamic_cast<model::MessagePurchaseNeed*>(needs[0].get());
  ASSERT_TRUE(need);
  ASSERT_TRUE(need->messageData && need->shopItem);
  EXPECT_EQ(need->messageData->id, 7);
  EXPECT_EQ(need->shopItem->itemId, 3001);
  EXPECT_EQ(need->purchaseChannel, static_cast<int32_t>(PurchaseChannel::OfferPopupShop));

  need->purchaseResponseHandler->OnPurchaseFailed(model::PurchaseResponseHandler::FailureReason::Error);
  Frames();
  EXPECT_EQ(Count("InboxDeleteRequest"), 0);
  EXPECT_EQ(sys->suppressCounter, 1);

  need->purchaseResponseHandler->OnPurchaseSuccess();
  Frames(60);
  EXPECT_EQ(Count("InboxDeleteRequest"), 1);
  EXPECT_EQ(sys->suppressCounter, 0);
  EXPECT_FALSE(sys->_isAutoPopupSuppressed->Value().value_or(true));

  // The purchase's state took the sold-out offer from the inbox already: the popup closes, nothing more is sent.
  Open(8);
  Press("Buy");
  ASSERT_EQ(needs.size(), 2u);
  sys->_inbox->Set(std::make_shared<std::vector<Ptr<model::MessageData>>>());
  needs[1]->purchaseResponseHandler->OnPurchaseSuccess();
  Frames(60);
  EXPECT_EQ(Count("InboxDeleteRequest"), 1);
  EXPECT_EQ(sys->suppressCounter, 0);
}

TEST_F(OfferPopupModalTest, NotNowKeepsTheMessageAndReleasesTheHold) {
  Open(8);
  EXPECT_EQ(sys->suppressCounter, 1);
  Press("Close");
  EXPECT_EQ(sys->suppressCounter, 0);
  EXPECT_TRUE(needs.empty());
  EXPECT_EQ(Count("InboxDeleteRequest"), 0);
}

}  // namespace

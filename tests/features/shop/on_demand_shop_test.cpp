// The currency-shortfall shop as content wires it: the offer rule on the shop's own list, the on-demand shop
// opened with a purchase need for the offer, the "not enough resources" modal and its answers when there is none,
// and the raiser's handler answered in every case, also when the backend's offer request fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "features/shop/on_demand_shop.h"
#include "model/record.h"
#include "model/vars/house.h"
#include "services/analytics/analytics_enums.h"
#include "services/app/app_systems.h"
#include "shell/unlocks/unlocks.h"
#include "tests/game_assets.h"
#include "variables/state_rows.h"

using namespace tolva;
using model::Ptr;
using Reason = model::PurchaseResponseHandler::FailureReason;

namespace {

// Builds a shop item with one effect for each tuple of type, subtype and amount: Item(2,
// {{"CURRENCY", "HC", 120}}) is item 2 with a single HC effect of 120. The amount goes into
// minValue alone, so that is the number the offers below are compared by.
Ptr<model::ShopItemConfig> Item(int32_t id, std::vector<std::tuple<const char*, const char*, int32_t>> effects) {
  auto item = std::make_shared<model::ShopItemConfig>();
  item->itemId = id;
  item->effects = std::make_shared<std::vector<Ptr<model::Effect>>>();
  for (auto& [type, sub, value] : effects) {
    auto e = std::make_shared<model::Effect>();
    e->effectType = std::string(type);
    e->subType = std::string(sub);
    e->minValue = value;
    item->effects->push_back(e);
  }
  return item;
}

// Takes hc before vc, while the designated initializers have to follow the order in which Price
// declares its fields, vc first. Short(30, 25000) therefore means 30 hc and 25000 vc missing.
Ptr<model::Price> Short(int32_t hc, int32_t vc, int32_t tickets = 0) {
  return std::make_shared<model::Price>(model::Price{.vc = vc, .hc = hc, .tickets = tickets});
}

// Keeps every answer instead of the last one, so a comparison with a one-element vector also
// proves that the handler was not told twice.
struct Handler : model::PurchaseResponseHandler {
  int succeeded = 0;
  std::vector<FailureReason> failed;
  void OnPurchaseSuccess() override { ++succeeded; }
  void OnPurchaseFailed(FailureReason r) override { failed.push_back(r); }
};

class OnDemandShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime is made before the assets and outlives them; TearDown resets the two in the
    // opposite order.
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<OnDemandShopSystem>("OnDemandShopSystem");
    items = &game->Get<ShopItemConfigListGlobalVariable>("MainShopItems");
    // Stands in for the backend. The body is recorded before an outcome is chosen, so a request
    // that fails still counts as asked. backendFails is looked at first, then a null backendOffer
    // becomes the "no offer" exception. The stub never suspends, which lets the tests check
    // results right after ShowPurchaseModal without running a frame.
    sys->send = [this](std::shared_ptr<backend::ShopOnDemandRequest> r) -> Task<void> {
      bodies.push_back(model::WriteRecord(r->body));
      if (backendFails) throw std::runtime_error("the backend is down");
      if (!backendOffer) throw backend::ShopOnDemandRequest::NoShopOnDemandOfferException();
      r->response = backendOffer;
      co_return;
    };
    opened.handler = [this](const Ptr<model::PurchaseNeed>& n) { purchase = n; };
    sys->_openOnDemandShop->Subscribe(&opened);
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    ctas.handler = [this](const std::shared_ptr<AlertModalData>& a) { cta = a; };
    sys->_openCTAModalEvent->Subscribe(&ctas);
    screens.handler = [this](const Handle<NavigationScreen>& s) { screen = s; };
    sys->_requestScreen->Subscribe(&screens);
    // The default list for tests that set none of their own. A shortfall of 50 hc finds item 3,
    // since 40 is too little and 80 is nearer than 120.
    items->Set(std::make_shared<std::vector<Ptr<model::ShopItemConfig>>>(std::vector<Ptr<model::ShopItemConfig>>{
        Item(1, {{"CURRENCY", "HC", 40}}), Item(2, {{"CURRENCY", "HC", 120}}), Item(3, {{"CURRENCY", "HC", 80}}),
        Item(4, {{"CURRENCY", "VC", 5000}})}));
  }
  // The listeners are members of the fixture while the events belong to the assets, so they are
  // unsubscribed, and the flags switched off, while game still exists. Both flags are cleared
  // whether or not the test raised them.
  void TearDown() override {
    sys->_openOnDemandShop->Unsubscribe(&opened);
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_openCTAModalEvent->Unsubscribe(&ctas);
    sys->_requestScreen->Unsubscribe(&screens);
    game->Get<FeatureToggleSystem>("Features").DisableFeatureForThisSession("BetaDisableShop");
    game->Get<FeatureToggleSystem>("Features").DisableFeatureForThisSession("OnDemandShopFromBackend");
    game.reset();
    rt.reset();
  }
  // The handler may be null. The source is a definite value, so a test can check that it travels
  // on to the purchase need.
  Ptr<model::PriceNeed> Need(Ptr<model::Price> price, std::shared_ptr<Handler> h) {
    auto n = std::make_shared<model::PriceNeed>();
    n->price = std::move(price);
    n->purchaseResponseHandler = std::move(h);
    n->source = static_cast<int32_t>(OnDemandShopSource::GamingHouseUpgradeRoom);
    return n;
  }
  void Flag(const char* name) { game->Get<FeatureToggleSystem>("Features").EnableFeatureForThisSession(name); }
  // A missing modal or title reads as an empty string, so the comparison fails with a message
  // instead of dereferencing null.
  static std::string Title(const std::shared_ptr<AlertModalData>& a) {
    return a && a->title ? a->title->text.value_or("") : "";
  }
  static std::string Content(const std::shared_ptr<AlertModalData>& a) {
    return a && a->content ? a->content->text.value_or("") : "";
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  OnDemandShopSystem* sys = nullptr;
  ShopItemConfigListGlobalVariable* items = nullptr;
  std::vector<std::string> bodies;
  bool backendFails = false;
  // Null means that the backend has no offer, provided backendFails is not set.
  Ptr<model::ShopItemConfig> backendOffer;
  InternalGameEventListenerOf<Ptr<model::PurchaseNeed>> opened;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts, ctas;
  InternalGameEventListenerOf<Handle<NavigationScreen>> screens;
  // Holds the last need the on-demand shop was opened with. Nothing clears it between calls, so a
  // test that calls twice resets it first, or an old value would pass for a new one. The same goes
  // for the modals below.
  Ptr<model::PurchaseNeed> purchase;
  std::shared_ptr<AlertModalData> alert, cta;
  Handle<NavigationScreen> screen;
};

TEST_F(OnDemandShopTest, TheLocalOfferIsTheSmallestEffectStrictlyAboveTheOneMissingCurrency) {
  struct Case {
    const char* what;
    std::vector<Ptr<model::ShopItemConfig>> list;
    model::Price price;
    int32_t offered;  // 0: none
  };
  // Each row pairs a list and a shortfall with the expected item. In "each effect on its own",
  // item 1 wins through its second effect: 10 is not above 50, but 70 is, and it is below item 2's
  // 80. In "two currencies missing", each item would cover one of the two shortfalls, yet none is
  // offered.
  const std::vector<Case> cases = {
      {"smallest above",
       {Item(1, {{"CURRENCY", "HC", 40}}), Item(2, {{"CURRENCY", "HC", 120}}), Item(3, {{"CURRENCY", "HC", 80}})},
       {.hc = 50},
       3},
      {"exactly is not enough", {Item(1, {{"CURRENCY", "HC", 50}}), Item(2, {{"CURRENCY", "HC", 60}})}, {.hc = 50}, 2},
      {"the earlier of equals", {Item(1, {{"CURRENCY", "HC", 90}}), Item(2, {{"CURRENCY", "HC", 90}})}, {.hc = 50}, 1},
      {"soft currency by subtype",
       {Item(1, {{"CURRENCY", "HC", 9000}}), Item(2, {{"CURRENCY", "VC", 900}})},
       {.vc = 500},
       2},
      {"each effect on its own",
       {Item(1, {{"CURRENCY", "HC", 10}, {"CURRENCY", "HC", 70}}), Item(2, {{"CURRENCY", "HC", 80}})},
       {.hc = 50},
       1},
      {"tickets of any subtype",
       {Item(1, {{"TICKET", "GOLD_TICKET", 5}}), Item(2, {{"CURRENCY", "HC", 500}})},
       {.tickets = 2},
       1},
      {"two currencies missing",
       {Item(1, {{"CURRENCY", "HC", 500}}), Item(2, {{"CURRENCY", "VC", 5000}})},
       {.vc = 1, .hc = 1},
       0},
      {"nothing missing", {Item(1, {{"CURRENCY", "HC", 500}})}, {}, 0},
      {"nothing large enough", {Item(1, {{"CURRENCY", "HC", 500}})}, {.hc = 800}, 0},
  };
  for (const Case& c : cases) {
    items->Set(std::make_shared<std::vector<Ptr<model::ShopItemConfig>>>(c.list));
    auto offer = sys->GetOnDemandOfferFromLocal(c.price);
    // No offer is compared as 0, which no item in the table uses as its id.
    EXPECT_EQ(offer ? offer->itemId : 0, c.offered) << c.what;
  }
  // A list that was never filled counts as having no offer, even for a shortfall of 1.
  items->Set(nullptr);
  EXPECT_EQ(sys->GetOnDemandOfferFromLocal({.hc = 1}), nullptr);
}

TEST_F(OnDemandShopTest, AnOfferOpensTheOnDemandShopWithTheNeedAndLeavesTheHandlerToTheStore) {
  auto h = std::make_shared<Handler>();
  auto need = Need(Short(50, 0), h);
  sys->ShowPurchaseModal(need);
  ASSERT_TRUE(purchase);
  EXPECT_EQ(purchase->shopItem->itemId, 3);
  // Compares pointers: the purchase need carries the raiser's own Price object, and below likewise
  // its own handler.
  EXPECT_EQ(purchase->price, need->price);
  EXPECT_EQ(purchase->purchaseChannel, static_cast<int32_t>(PurchaseChannel::OnDemandShop));
  EXPECT_EQ(purchase->source, need->source);
  EXPECT_EQ(purchase->purchaseResponseHandler, need->purchaseResponseHandler);
  // Opening the shop is not an answer yet. The handler has only been passed along, and whoever
  // carries out the purchase must call it.
  EXPECT_EQ(h->succeeded, 0);
  EXPECT_TRUE(h->failed.empty());
  EXPECT_FALSE(alert || cta);
  EXPECT_TRUE(bodies.empty());  // the local rule asks nobody

  // A need of the main shop, made anew, is of the main shop's channel.
  EXPECT_EQ(static_cast<PurchaseChannel>(model::PurchaseNeed{}.purchaseChannel), PurchaseChannel::MainShop);
}

TEST_F(OnDemandShopTest, WithoutAnOfferTheNotEnoughResourcesModalShowsTheAmountsAndTheHandlerHearsAtOnce) {
  auto h = std::make_shared<Handler>();
  // Two currencies are missing at once, so the local rule offers nothing whatever the list holds.
  sys->ShowPurchaseModal(Need(Short(30, 25000), h));
  EXPECT_FALSE(purchase);
  // The answer arrives while the modal is still open, before either button is pressed; the buttons
  // only navigate.
  EXPECT_EQ(h->failed, std::vector{Reason::NoOptions});
  ASSERT_TRUE(cta);
  EXPECT_EQ(Title(cta), "Modal/Error/NotEnoughResources/Title");
  // The end of the content key names what is missing: HCVC here, HC or Tickets in the cases with
  // one shortfall.
  EXPECT_EQ(Content(cta), "Modal/Error/NotEnoughResources/ContentHCVC");
  EXPECT_EQ(cta->contentParams->at("HC_AMOUNT"), "30");
  // Large amounts are shortened for display, 25000 to "25k", while 30 stays as it is.
  EXPECT_EQ(cta->contentParams->at("VC_AMOUNT"), "25k");
  ASSERT_EQ(cta->buttons.size(), 2u);
  EXPECT_EQ(cta->buttons[0].buttonText->text.value_or(""), "Nav/Button/Back");

  // Back goes nowhere; Shop leads to the main shop.
  cta->buttons[0].modalResponse->OnButtonPressed();
  EXPECT_FALSE(screen);
  cta->buttons[1].modalResponse->OnButtonPressed();
  EXPECT_EQ(screen.get(), sys->_shop.get());

  // A need without a handler runs the same way.
  cta.reset();
  // The default list has no ticket item, so a shortfall of 3 tickets also ends in the modal. With
  // a null handler there is nobody to answer.
  sys->ShowPurchaseModal(Need(Short(0, 0, 3), nullptr));
  EXPECT_EQ(Content(cta), "Modal/Error/NotEnoughResources/ContentTickets");
}

TEST_F(OnDemandShopTest, TheShopSwitchedOffAsksNobodyAndShowsAPlainAlert) {
  // Both flags are on, so an empty bodies list shows that the switched-off shop is noticed before
  // the backend is asked. The local list would have had item 3 for these 50 hc.
  Flag("BetaDisableShop");
  Flag("OnDemandShopFromBackend");
  auto h = std::make_shared<Handler>();
  sys->ShowPurchaseModal(Need(Short(50, 0), h));
  EXPECT_TRUE(bodies.empty());
  EXPECT_FALSE(purchase || cta);
  EXPECT_EQ(Title(alert), "Modal/Error/NotEnoughResources/Title");
  EXPECT_EQ(Content(alert), "Modal/Error/NotEnoughResources/ContentHC");
  EXPECT_EQ(h->failed, std::vector{Reason::ShopLocked});
}

TEST_F(OnDemandShopTest, AShopStillLockedOffersNothingAndShowsAPlainAlert) {
  // The shop opens at a fame level the team has not reached.
  UnlockableStates& rules = *sys->_unlockableStates;
  // Ties the feature name "Shop" to the screen the system opens, so that the condition set up
  // below applies to it.
  rules._features.push_back({"Shop", sys->_shop, {}});
  UnlockableFeatureListGlobalVariable unlockables;
  auto shop = std::make_shared<model::UnlockableFeature>();
  shop->feature = std::string("Shop");
  shop->condition = std::make_shared<model::UnlockableFeatureConditions>();
  shop->condition->fameLevel = 9;
  unlockables.Set(std::make_shared<std::vector<Ptr<model::UnlockableFeature>>>(1, shop));
  TeamGlobalVariable team;
  team.Set(std::make_shared<model::Team>());
  GamingHouseGlobalVariable house;
  house.Set(std::make_shared<model::GamingHouse>());
  // These variables live on the test's stack, while the rules belong to the assets and outlive the
  // test body.
  rules._unlockables.UseGlobal(&unlockables);
  rules._ownTeam.UseGlobal(&team);
  rules._gamingHouse.UseGlobal(&house);

  auto h = std::make_shared<Handler>();
  sys->ShowPurchaseModal(Need(Short(50, 0), h));
  // Unbinds the rules before the locals go out of scope. Keep ASSERT checks out of the stretch
  // above, because a failing one returns early and would leave the rules pointing at dead
  // variables.
  rules._unlockables.UseNothing();
  rules._ownTeam.UseNothing();
  rules._gamingHouse.UseNothing();
  EXPECT_FALSE(purchase || cta);
  EXPECT_EQ(Content(alert), "Modal/Error/NotEnoughResources/ContentHC");
  EXPECT_EQ(h->failed, std::vector{Reason::ShopLocked});
}

TEST_F(OnDemandShopTest, TheBackendsOfferIsAskedForTheMissingAmountsAndEveryOutcomeAnswersTheHandler) {
  Flag("OnDemandShopFromBackend");
  backendOffer = Item(9, {{"CURRENCY", "HC", 100}});
  auto h = std::make_shared<Handler>();
  sys->ShowPurchaseModal(Need(Short(30, 0), h));
  // Only the missing currency is written; the zero vc and tickets do not appear in the body.
  EXPECT_EQ(bodies, std::vector<std::string>{R"({"hc":30})"});
  ASSERT_TRUE(purchase);
  // Item 9 is not in the local list, where 30 hc would have found item 1 with its 40. The offer
  // can only have come from the response.
  EXPECT_EQ(purchase->shopItem->itemId, 9);
  EXPECT_TRUE(h->failed.empty());

  // 404: as when the local rule finds nothing.
  backendOffer = nullptr;
  purchase.reset();
  sys->ShowPurchaseModal(Need(Short(30, 0), h));
  EXPECT_FALSE(purchase);
  EXPECT_EQ(Content(cta), "Modal/Error/NotEnoughResources/ContentHC");
  // The same handler serves all three calls, so its list grows: nothing after the offer, NoOptions
  // now, and Error added by the last call.
  EXPECT_EQ(h->failed, std::vector{Reason::NoOptions});

  // Any other failure was told by the API client; the raiser still hears that nothing came of it.
  backendFails = true;
  cta.reset();
  sys->ShowPurchaseModal(Need(Short(30, 0), h));
  EXPECT_FALSE(purchase || cta);
  EXPECT_EQ(h->failed, (std::vector{Reason::NoOptions, Reason::Error}));
}

}  // namespace

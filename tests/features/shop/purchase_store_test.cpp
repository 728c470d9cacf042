// The store's stand-in as content wires it: a test purchase is confirmed first, granted by the backend, and the
// need's handler hears exactly once, after the granted state is applied; a cancel, a refusal and a failure are
// reported to it too, and a need without a handler is carried out all the same.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/runtime.h"
#include "features/shop/purchase_store.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;
using Reason = model::PurchaseResponseHandler::FailureReason;

namespace {

/// Records its answers, and whether the granted balance was applied when it heard of the success.
struct Handler : model::PurchaseResponseHandler {
  explicit Handler(TeamGlobalVariable* team) : team(team) {}
  // Not owned; it points at the assets' variable and is valid only while the fixture's game
  // exists.
  TeamGlobalVariable* team;
  int succeeded = 0;
  bool grantedBeforeSuccess = false;
  std::vector<FailureReason> failed;
  void OnPurchaseSuccess() override {
    ++succeeded;
    auto t = team->Value();
    // Read inside the callback, because a check made after the purchase could not tell which came
    // first. 100 is the balance the stub grants; a new team starts with 0.
    grantedBeforeSuccess = t && t->hc == 100;
  }
  void OnPurchaseFailed(FailureReason r) override { failed.push_back(r); }
};

class PurchaseStoreTest : public ::testing::Test {
 protected:
  // What the stubbed backend does with the next request.
  enum class Answer { Grant, Refuse, Fail };
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    store = &game->Get<TestPurchaseStore>("PurchaseStore");
    team = &game->Get<TeamGlobalVariable>("OwnTeam");
    team->Set(std::make_shared<model::Team>());
    // Stands in for the backend. The item id is recorded before the outcome is chosen, so a
    // refused or failed request still counts as sent.
    store->send = [this](std::shared_ptr<backend::ShopPurchaseRequest> r) -> Task<void> {
      sent.push_back(r->body.value);
      if (answer == Answer::Refuse) throw backend::ShopPurchaseRequest::PurchaseRefusedException();
      if (answer == Answer::Fail) throw std::runtime_error("the backend is down");
      // The change is made on a copy that is then set as the new value, so the team object already
      // held by the variable is not altered.
      auto t = std::make_shared<model::Team>(*team->Value());
      t->hc = 100;  // the state the API client applies before the request ends
      team->Set(t);
      co_return;
    };
    ctas.handler = [this](const std::shared_ptr<AlertModalData>& a) { confirm = a; };
    store->_openCTAModalEvent->Subscribe(&ctas);
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    store->_openAlertModalEvent->Subscribe(&alerts);
  }
  void TearDown() override {
    store->_openCTAModalEvent->Unsubscribe(&ctas);
    store->_openAlertModalEvent->Unsubscribe(&alerts);
    game.reset();
    rt.reset();
  }
  // The handler may be null.
  Ptr<model::PurchaseNeed> Need(std::shared_ptr<Handler> h, int32_t itemId = 1002) {
    auto n = std::make_shared<model::PurchaseNeed>();
    n->shopItem = std::make_shared<model::ShopItemConfig>();
    n->shopItem->itemId = itemId;
    n->shopItem->nameKey = std::string("Shop\\Item\\HcPack2");
    n->purchaseResponseHandler = std::move(h);
    return n;
  }
  /// Presses the confirmation's button: 0 cancels, 1 buys.
  void Press(size_t button) {
    // A failing ASSERT leaves only this function, and the calling test runs on.
    ASSERT_TRUE(confirm);
    ASSERT_EQ(confirm->buttons.size(), 2u);
    // The modal is taken out of confirm before its button is pressed. A modal opened by the press
    // would then be kept, and a second Press without a new confirmation fails instead of pressing
    // the old one again.
    auto pressed = confirm;
    confirm.reset();
    pressed->buttons[button].modalResponse->OnButtonPressed();
    // Gives the purchase a few frames to finish, so callers can check its results directly.
    for (int i = 0; i < 3; ++i) rt->Frame(1 / 60.f);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TestPurchaseStore* store = nullptr;
  TeamGlobalVariable* team = nullptr;
  Answer answer = Answer::Grant;
  std::vector<int32_t> sent;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> ctas, alerts;
  std::shared_ptr<AlertModalData> confirm, alert;
};

TEST_F(PurchaseStoreTest, AConfirmedTestPurchaseIsGrantedByTheBackendAndAnsweredOnceAfterTheState) {
  auto h = std::make_shared<Handler>(team);
  store->Purchase(Need(h));
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->title->text.value_or(""), "Modal/Store/TestPurchase/Title");
  EXPECT_EQ(confirm->content->text.value_or(""), "Modal/Store/TestPurchase/Content");
  EXPECT_FALSE(confirm->contentParams->at("ITEM").empty());
  EXPECT_TRUE(sent.empty());  // nothing before the player confirms
  EXPECT_EQ(h->succeeded, 0);

  Press(1);
  EXPECT_EQ(sent, std::vector<int32_t>{1002});
  EXPECT_EQ(h->succeeded, 1);
  EXPECT_TRUE(h->grantedBeforeSuccess);
  EXPECT_TRUE(h->failed.empty());
  // Once the handler has been answered, no purchase is left in progress.
  EXPECT_EQ(store->Running(), 0);
}

TEST_F(PurchaseStoreTest, ACancelARefusalAndAFailureEachReachTheHandlerOnceAndGrantNothing) {
  struct Case {
    const char* what;
    size_t button;
    Answer answer;
    size_t requests;
    bool alerted;
  };
  // The cancel row keeps Answer::Grant, so its unchanged balance comes from no request being sent.
  // A refusal and a failure both send one request and report Error, but only the refusal opens an
  // alert.
  for (const Case& c : {Case{"cancel", 0, Answer::Grant, 0, false}, Case{"refused", 1, Answer::Refuse, 1, true},
                        Case{"failed", 1, Answer::Fail, 1, false}}) {
    sent.clear();
    alert.reset();
    answer = c.answer;
    // A new handler for each row, so exactly one recorded Error means one answer for that row.
    auto h = std::make_shared<Handler>(team);
    store->Purchase(Need(h));
    Press(c.button);
    EXPECT_EQ(sent.size(), c.requests) << c.what;
    EXPECT_EQ(h->succeeded, 0) << c.what;
    EXPECT_EQ(h->failed, std::vector{Reason::Error}) << c.what;
    EXPECT_EQ(alert != nullptr, c.alerted) << c.what;
    // The balance is never reset between rows, so a grant in an earlier row would show up here
    // too.
    EXPECT_EQ(team->Value()->hc, 0) << c.what;
  }
}

TEST_F(PurchaseStoreTest, ANeedWithoutAHandlerIsBoughtAndANeedWithoutAnItemFailsAtOnce) {
  store->Purchase(Need(nullptr, 2001));
  Press(1);
  EXPECT_EQ(sent, std::vector<int32_t>{2001});

  auto h = std::make_shared<Handler>(team);
  auto empty = Need(h);
  empty->shopItem = nullptr;
  store->Purchase(empty);
  // Press has cleared the earlier confirmation, so a null here means that the need without an item
  // opened none. Its handler is answered within the call, with no frame run.
  EXPECT_FALSE(confirm);
  EXPECT_EQ(h->failed, std::vector{Reason::Error});
}

}  // namespace

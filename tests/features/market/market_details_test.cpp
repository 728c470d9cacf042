// An offer in the player details, as the market fills its slot there: the price of the offer shown, also after
// paging to another, and the buy button that raises that offer.
#include <gtest/gtest.h>

#include "engine/core/build_paths.h"
#include "engine/ui/label.h"
#include "framework/loca.h"
#include "match/prep/players/player_details.h"
#include "model/model_vars.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::Offer> Offer(int32_t id, int vc, int hc) {
  auto o = std::make_shared<model::Offer>();
  o->offerId = id;
  o->generationType = std::string("PLAYER");
  o->costs = std::make_shared<std::vector<Ptr<model::Effect>>>();
  // A price is stored as a negative currency effect, so 1600 becomes a minValue of -1600. Both
  // currencies are always added, VC first, even when the amount is 0.
  for (auto [sub, value] : {std::pair{"VC", vc}, std::pair{"HC", hc}}) {
    auto c = std::make_shared<model::Effect>();
    c->effectType = std::string("CURRENCY");
    c->subType = std::string(sub);
    c->minValue = -value;
    o->costs->push_back(c);
  }
  return o;
}

}  // namespace

class MarketDetailsTest : public tolva::testing::GameSceneTest {
 protected:
  // The base fixture is set up first, then the market's texts are loaded for the price label.
  void SetUp() override {
    GameSceneTest::SetUp();
    Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/market.csv").string());
  }
};

TEST_F(MarketDetailsTest, TheBuyWidgetShowsThePriceOfTheOfferShownAndBuysThatOffer) {
  Object& widget = game->Library().Instantiate("MarketDetailsBuy", *root);
  rt->Frame(1 / 60.f);
  auto& buy = *widget.Get<PlayerBuyWI>();
  auto& price = *widget.Find("Content/PriceLocaParams")->Get<Label>();
  auto first = Offer(1, 1600, 0), second = Offer(2, 2625, 20);
  buy.Set(first);
  // The HC cost of 0 is left out. When both are present HC is shown first, although the offer
  // lists VC first.
  EXPECT_EQ(price.Shown(), "<sprite name=VC> 1600 ");
  buy.Set(second);
  EXPECT_EQ(price.Shown(), "<sprite name=HC> 20 <sprite name=VC> 2625 ") << "paged to the next offer";

  std::vector<Ptr<model::Offer>> bought;
  InternalGameEventListenerOf<Ptr<model::Offer>> buys;
  buys.handler = [&](const Ptr<model::Offer>& o) { bought.push_back(o); };
  auto& event = game->Get<OfferEvent>("BuyOffer");
  event.Subscribe(&buys);
  buy.OnBuyClicked();
  // Compares pointers: the event has to carry the very offer shown last, not the first one.
  EXPECT_EQ(bought, (std::vector<Ptr<model::Offer>>{second}));
  buy.Set(nullptr);
  EXPECT_FALSE(widget.Find("BuyButton")->ActiveSelf());
  // Calls the handler directly, past the hidden button, so the widget itself has to ignore a click
  // without an offer.
  buy.OnBuyClicked();
  EXPECT_EQ(bought.size(), 1u) << "no offer shown, nothing bought";
  // The listener is a local variable while the event belongs to the game, so it has to be removed
  // before it goes out of scope.
  event.Unsubscribe(&buys);
}

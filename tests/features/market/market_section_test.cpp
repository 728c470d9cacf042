// A market section as its template builds it: a section without offers says so, one with offers does not; a
// reroll's price shows gems only where it asks for any; its info button explains the section it heads.
#include <gtest/gtest.h>

#include "features/market/market_vars.h"
#include "model/model_vars.h"
#include "shell/modals/infobox.h"
#include "tests/game_scene.h"

using namespace tolva;
using model::Ptr;

class MarketSectionTest : public tolva::testing::GameSceneTest {};

TEST_F(MarketSectionTest, ASectionWithoutOffersSaysSo) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  auto record = std::make_shared<model::TransferMarketSection>();
  record->id = 1;
  record->offers = std::make_shared<std::vector<Ptr<model::Offer>>>();
  section.Get<TransferMarketSectionSceneVariable>()->Set(record);
  EXPECT_TRUE(section.Find("NoOffers")->ActiveSelf());
  auto withOffer = std::make_shared<model::TransferMarketSection>(*record);
  withOffer->offers = std::make_shared<std::vector<Ptr<model::Offer>>>(1, std::make_shared<model::Offer>());
  section.Get<TransferMarketSectionSceneVariable>()->Set(withOffer);
  EXPECT_FALSE(section.Find("NoOffers")->ActiveSelf());
}

TEST_F(MarketSectionTest, ARerollPriceShowsGemsOnlyWhereItAsksForAny) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  for (int hc : {5, 0}) {
    auto record = std::make_shared<model::TransferMarketSection>();
    record->reroll = std::make_shared<model::RerollConfig>();
    record->reroll->costs = std::make_shared<model::RerollCost>();
    record->reroll->costs->vc = 400;
    record->reroll->costs->hc = hc;
    section.Get<TransferMarketSectionSceneVariable>()->Set(record);
    EXPECT_EQ(section.Find("Reroll/Gems")->ActiveSelf(), hc > 0) << hc;
  }
}

TEST_F(MarketSectionTest, TheInfoButtonExplainsTheSectionItHeads) {
  Object& section = game->Library().Instantiate("MarketSection", *root);
  rt->Frame(1 / 60.f);
  std::optional<std::string> title, content;
  InternalGameEventListenerOf<Ptr<model::InfoboxConfig>> shown([&](const Ptr<model::InfoboxConfig>& c) {
    title = c->titleLoca;
    content = c->contentLoca;
  });
  game->Get<InfoboxConfigEvent>("ShowInfobox").Subscribe(&shown);
  for (const char* kind : {"Players", "Staff"}) {
    auto record = std::make_shared<model::TransferMarketSection>();
    record->title =
        std::string(kind) == "Players" ? "TRANSFER_MARKET_SECTION_PLAYERS" : "TRANSFER_MARKET_SECTION_STAFF";
    section.Get<TransferMarketSectionSceneVariable>()->Set(record);
    title = content = std::nullopt;
    section.Find("Heading/Info")->Get<InfoboxClickArea>()->OnPointerClick();
    EXPECT_EQ(title, "Modal/Info/TransferMarket/" + std::string(kind) + "/Title");
    EXPECT_EQ(content, "Modal/Info/TransferMarket/" + std::string(kind) + "/Content");
  }
  game->Get<InfoboxConfigEvent>("ShowInfobox").Unsubscribe(&shown);
}

// A market section as its template builds it: a section without offers says so, one with offers does not.
#include <gtest/gtest.h>

#include "features/market/market_vars.h"
#include "model/model_vars.h"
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

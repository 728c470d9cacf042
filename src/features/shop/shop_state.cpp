// The shop's part of the game state: the main shop's offers.
#include "backend/game_state.h"
#include "model/vars/shop.h"

namespace tolva {

namespace {

using backend::SetsVariable;
using backend::StatePart;
using model::RefArray;

const StatePart<RefArray<model::ShopItemConfig>> kShopItems{
    "shopItems", SetsVariable<ShopItemConfigListGlobalVariable>("MainShopItems")};

}  // namespace

}  // namespace tolva

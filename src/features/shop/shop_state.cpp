// The shop's parts of the game state: the main shop's offers and the vanity items with their merging steps.
#include "backend/game_state.h"
#include "model/vars/items.h"
#include "model/vars/shop.h"

namespace tolva {

namespace {

using backend::RaisesEvent;
using backend::SetsVariable;
using backend::StatePart;
using model::RefArray;

const StatePart<RefArray<model::ShopItemConfig>> kShopItems{
    "shopItems", SetsVariable<ShopItemConfigListGlobalVariable>("MainShopItems")};
const StatePart<RefArray<model::VanityItem>> kVanityItems{
    "vanityItems", RaisesEvent<VanityItemListEvent>("RemoteVanityInventoryChanged")};
const StatePart<RefArray<model::VanityItem>> kAllVanityItems{"allVanityItems"};
const StatePart<RefArray<model::MergingThreshold>> kVanityMergingThresholds{
    "vanityMergingThresholds", SetsVariable<MergingThresholdListGlobalVariable>("VanityMergingThresholds")};

}  // namespace

}  // namespace tolva

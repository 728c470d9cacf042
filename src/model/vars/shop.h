#pragma once
// The typed variable family of the shop: its offers and the dynamic shop: one row a payload.
#include "model/effects.h"
#include "model/model_rows.h"

TOLVA_MODEL_ROW(DynamicShopItem, ::tolva::model::DynamicShopItem)
TOLVA_MODEL_ROW(DynamicShopItems, ::tolva::model::DynamicShopItems)
TOLVA_MODEL_ROW(ShopItemConfig, ::tolva::model::ShopItemConfig)
TOLVA_MODEL_LIST_ROW(ShopItemConfig, ::tolva::model::ShopItemConfig)

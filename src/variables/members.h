#pragma once
// The members of the model's payloads that the family adds beyond its variables: events, listeners, triggers,
// bindings, and the lazy derived-value base of staff slots.
#include "model/model_vars.h"
#include "model/vars/scrims.h"
#include "model/vars/shop.h"
#include "model/vars/staff.h"

namespace tolva {

/// Its event carries a `ShopItemConfig`; its trigger reads `_shopItem`.
class ShopBuyEvent : public ShopItemConfigEvent {};
class ShopBuyEventListener : public ShopItemConfigEventListener {};
using ShopBuyEventTrigger = EventTrigger<ShopItemConfigPayload, "_shopItem">;
/// The opponent list's event and listener are named apart; it has no trigger.
using OpponentListDataEvent = OpponentListEvent;
/// Writes a reward into the reward variable on its own object.
using RewardSceneVariableBinding = RewardVariableBinding;

/// Staff slots computed at the first read after a change, kept until a source changes; attaching to the sources
/// drops a result read before.
using CachedSceneStaffSlotListViewBase = View<StaffSlotListPayload, Component, policy::Lazy>;

}  // namespace tolva

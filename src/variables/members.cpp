#include "variables/members.h"

using namespace tolva;

// Events, listeners and triggers of the pattern, beyond those the model registers beside its rows.
TOLVA_PAYLOAD_REGISTER_EVENTS(DailyTask);
TOLVA_PAYLOAD_REGISTER_EVENTS(DynamicShopItems);
TOLVA_PAYLOAD_REGISTER_EVENTS(InfoboxConfig);
TOLVA_PAYLOAD_REGISTER_EVENTS(MergeData);
TOLVA_PAYLOAD_REGISTER_EVENTS(MergeableItem);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessageData);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessageDataList);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessagePurchaseNeed);
TOLVA_PAYLOAD_REGISTER_EVENTS(ProfilePictureSetup);
TOLVA_PAYLOAD_REGISTER_EVENTS(PurchaseNeed);
TOLVA_PAYLOAD_REGISTER_EVENTS(RankingEventDetails);
TOLVA_PAYLOAD_REGISTER_EVENTS(Reward);
TOLVA_PAYLOAD_REGISTER_EVENTS(RewardList);
TOLVA_PAYLOAD_REGISTER_EVENTS(SelectedEmblemInventoryItem);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShopItemConfig);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShopItemConfigList);
TOLVA_PAYLOAD_REGISTER_EVENTS(Showcase);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShowcaseItem);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShowcaseItemList);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShowcaseSlotId);
TOLVA_PAYLOAD_REGISTER_EVENTS(ShowcaseSlotType);
TOLVA_PAYLOAD_REGISTER_EVENTS(Staff);
TOLVA_PAYLOAD_REGISTER_EVENTS(StaffList);
TOLVA_PAYLOAD_REGISTER_EVENTS(StaffSlot);
TOLVA_PAYLOAD_REGISTER_EVENTS(TacticConfig);
TOLVA_PAYLOAD_REGISTER_EVENTS(Team);

// The members named apart.
[[maybe_unused]] static const bool registeredApart =
    Registry::AddAsset<ShopBuyEvent>("ShopBuyEvent") &&
    Registry::AddComponent<ShopBuyEventListener>("ShopBuyEventListener") &&
    Registry::AddComponent<ShopBuyEventTrigger>("ShopBuyEventTrigger") &&
    Registry::AddAsset<OpponentListDataEvent>("OpponentListDataEvent") &&
    Registry::AddComponent<OpponentListEventListener>("OpponentListEventListener") &&
    Registry::AddComponent<RewardSceneVariableBinding>("RewardSceneVariableBinding");

// Bindings beyond the gear's and the player's: each finds its target on its own object.
TOLVA_PAYLOAD_REGISTER_BINDING(MessageIconVariableBinding);
TOLVA_PAYLOAD_REGISTER_BINDING(StaffVariableBinding);
TOLVA_PAYLOAD_REGISTER_BINDING(StatModMapVariableBinding);

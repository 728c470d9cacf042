#include "variables/members.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"
#include "model/vars/staff.h"

using namespace tolva;

// Events, listeners and triggers of the pattern, beyond those the model registers beside its rows.
TOLVA_PAYLOAD_REGISTER_EVENTS(InfoboxConfig);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessagePurchaseNeed);
TOLVA_PAYLOAD_REGISTER_EVENTS(ProfilePictureSetup);
TOLVA_PAYLOAD_REGISTER_EVENTS(PurchaseNeed);
TOLVA_PAYLOAD_REGISTER_EVENTS(Reward);
TOLVA_PAYLOAD_REGISTER_EVENTS(RewardList);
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

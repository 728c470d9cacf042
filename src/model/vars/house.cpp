/*
 * Registers the gaming house payload and the room upgrade stats, single and list, as variables.
 */
#include "model/vars/house.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(GamingHouse);
TOLVA_PAYLOAD_REGISTER_VARIABLES(GamingHouseRoomUpgradeStat);
TOLVA_PAYLOAD_REGISTER_VARIABLES(GamingHouseRoomUpgradeStatList);

/*
 * Registers the scrim opponent and the opponent list as variables.
 */
#include "model/vars/scrims.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(Opponent);
TOLVA_PAYLOAD_REGISTER_VARIABLES(OpponentList);

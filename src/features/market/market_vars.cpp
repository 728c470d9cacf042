/*
 * Registers the variable types for a market section and its list.
 */
#include "features/market/market_vars.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(TransferMarketSection);
TOLVA_PAYLOAD_REGISTER_VARIABLES(TransferMarketSectionList);

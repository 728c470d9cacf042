/*
 * Registers variables for three live-ops tournament payloads, and events for the single tournament
 * alone.
 */
#include "features/tournaments/tournament_vars.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(LiveOpsTournament);
TOLVA_PAYLOAD_REGISTER_VARIABLES(LiveOpsTournamentList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(LiveOpsTournamentStatus);
TOLVA_PAYLOAD_REGISTER_EVENTS(LiveOpsTournament);

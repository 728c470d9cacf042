/*
 * Registers inbox messages, single and as a list, both as variables and as events.
 */
#include "model/vars/inbox.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(MessageData);
TOLVA_PAYLOAD_REGISTER_VARIABLES(MessageDataList);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessageData);
TOLVA_PAYLOAD_REGISTER_EVENTS(MessageDataList);

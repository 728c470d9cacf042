/*
 * Registers training payloads; the result is an event, the others are variables.
 */
#include "model/vars/training.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(TrainingState);
TOLVA_PAYLOAD_REGISTER_EVENTS(TrainingResult);
TOLVA_PAYLOAD_REGISTER_VARIABLES(TrainingConfig);
TOLVA_PAYLOAD_REGISTER_VARIABLES(TrainingConfigList);

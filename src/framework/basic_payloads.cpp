#include "framework/basic_payloads.h"

using namespace tolva;

TOLVA_PAYLOAD_REGISTER_VARIABLES(Bool);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Int);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Long);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Float);
TOLVA_PAYLOAD_REGISTER_VARIABLES(String);
TOLVA_PAYLOAD_REGISTER_VARIABLES(TimeSpan);
TOLVA_PAYLOAD_REGISTER_VARIABLES(DateTime);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Color);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Vector4);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Vector2);
TOLVA_PAYLOAD_REGISTER_VARIABLES(IntList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(StringList);
TOLVA_PAYLOAD_REGISTER_VARIABLES(Action);

// Events exist for these payloads only.
TOLVA_PAYLOAD_REGISTER_EVENTS(Int);
TOLVA_PAYLOAD_REGISTER_EVENTS(Long);
TOLVA_PAYLOAD_REGISTER_EVENTS(Float);
TOLVA_PAYLOAD_REGISTER_EVENTS(String);
TOLVA_PAYLOAD_REGISTER_EVENTS(IntList);
TOLVA_PAYLOAD_REGISTER_EVENTS(DateTime);
TOLVA_PAYLOAD_REGISTER_EVENTS(TeamScreen);

// Two rows differ from the rest. A date or a team screen is raised bare, so their triggers refuse an empty
// reference; a callback is read and called, and no setter stores one.
static_assert(DateTimeEventTrigger::kRefusesEmpty && TeamScreenEventTrigger::kRefusesEmpty);
static_assert(!StringEventTrigger::kRefusesEmpty);
static_assert(requires(ReadableGlobalAction& global, ReadableSceneAction& scene) {
  global.Invoke();
  scene.Invoke();
} && !ActionPayload::kSettable);

TOLVA_PAYLOAD_REGISTER_BINDING(StringVariableBinding);

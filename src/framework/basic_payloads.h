#pragma once
// The family's rows for plain values, text, plain arrays and callbacks: payloads that need no record of the data
// model. Scene derived values of plain values compare and cache; global ones pass through, except integers, floats
// and durations.
#include "framework/variables.h"

#define TOLVA_VALUE_ROW_(Name, T, GlobalPolicy) \
  TOLVA_PAYLOAD_ALIASES(Name, ::tolva::ValuePayload<T>, ::tolva::policy::GlobalPolicy, ::tolva::policy::Compare)

TOLVA_VALUE_ROW_(Bool, bool, Pass)
TOLVA_VALUE_ROW_(Int, int32_t, Compare)
TOLVA_VALUE_ROW_(Long, int64_t, Pass)
TOLVA_VALUE_ROW_(Float, float, Compare)
TOLVA_VALUE_ROW_(String, std::string, Pass)
TOLVA_VALUE_ROW_(TimeSpan, ::tolva::TimeSpan, Compare)
TOLVA_VALUE_ROW_(Color, ::tolva::Color, Pass)
TOLVA_VALUE_ROW_(Vector4, ::tolva::Vec4, Pass)
#undef TOLVA_VALUE_ROW_
// A date's event carries the bare value; its trigger fails on an empty reference.
TOLVA_PAYLOAD_ROW(DateTime, ::tolva::ValuePayload<::tolva::DateTime>, ::tolva::policy::Pass, ::tolva::policy::Compare,
                  true, "_DateTime", "_sourceDateTime", "_targetDateTime", true)
TOLVA_PAYLOAD_ALIASES(Vector2, ::tolva::ValuePayload<::tolva::Vec2>, ::tolva::policy::Pass, ::tolva::policy::Pass)
// Plain arrays: integers compare by identity in scene derived values, strings pass through.
TOLVA_PAYLOAD_ALIASES(IntList, ::tolva::ListPayload<int32_t>, ::tolva::policy::Pass, ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(StringList, ::tolva::ListPayload<std::string>, ::tolva::policy::Pass, ::tolva::policy::Pass)
TOLVA_PAYLOAD_ALIASES(Action, ::tolva::ActionPayload, ::tolva::policy::Pass, ::tolva::policy::Pass)

namespace tolva {
/// The team screen event carries a bare screen id, raised from an integer reference (`_id`).
struct TeamScreenPayload : ValuePayload<int32_t> {};
using TeamScreenEvent = TypedEvent<TeamScreenPayload, true>;
using TeamScreenEventListener = TypedEventListener<TeamScreenPayload, true>;
using TeamScreenEventTrigger = EventTrigger<IntPayload, "_id", true, TeamScreenPayload>;
}  // namespace tolva

#pragma once
// The family's rows for durations and dates. In content a duration is "[-][d.]hh:mm:ss[.fffffff]" or a number
// of seconds; a date is "yyyy-MM-dd[THH:mm:ss[.fff]][Z]".
#include "framework/time_types.h"
#include "framework/variables.h"

namespace tolva {
template <>
struct TypeOfCustom<TimeSpan> {
  static const TypeInfo& Get();
};
template <>
struct TypeOfCustom<DateTime> {
  static const TypeInfo& Get();
};
/// Reads the content forms above; none when the text is malformed.
std::optional<TimeSpan> ParseTimeSpan(std::string_view text);
std::optional<DateTime> ParseDateTime(std::string_view text);
}  // namespace tolva

TOLVA_PAYLOAD_ALIASES(TimeSpan, ::tolva::ValuePayload<::tolva::TimeSpan>, ::tolva::policy::Compare,
                      ::tolva::policy::Compare)
TOLVA_PAYLOAD_ALIASES(DateTime, ::tolva::ValuePayload<::tolva::DateTime>, ::tolva::policy::Pass,
                      ::tolva::policy::Compare)

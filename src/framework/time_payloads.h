#pragma once
// Content forms of durations and dates (their family rows are in basic_payloads.h). In content a duration is
// "[-][d.]hh:mm:ss[.fffffff]" or a number of seconds; a date is "yyyy-MM-dd[THH:mm:ss[.fff]][Z]".
#include "framework/time_types.h"
#include "framework/variables.h"

namespace tolva {
/// Reads the content forms above; none when the text is malformed.
std::optional<TimeSpan> ParseTimeSpan(std::string_view text);
std::optional<DateTime> ParseDateTime(std::string_view text);
}  // namespace tolva

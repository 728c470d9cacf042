#pragma once
// Enumeration values as the rule tables write them.
#include <optional>
#include <string>
#include <string_view>

namespace tolva::rules {

/// The value a cell names. Underscores are dropped and letter case does not matter, so MAP_PLAY, MapPlay and
/// map_play all name TacticId MapPlay; a decimal integer gives that number even when no member has it. Nothing
/// for any other text. Successful conversions are cached for the run under the exact text; safe for concurrent
/// use.
template <class E>
std::optional<E> ConvertEnum(std::string_view text);

/// The enumeration's type name, as messages show it ("Aspect", "ChampionId").
template <class E>
std::string EnumTypeName();

}  // namespace tolva::rules

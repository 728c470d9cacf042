#pragma once
// Enumeration values as the rule tables write them.
#include <string>
#include <string_view>

namespace tolva::rules {

/// Converts cell text to values of the enumeration E. Underscores are dropped and letter case does not matter,
/// so MAP_PLAY, MapPlay and map_play all name TacticId MapPlay; a decimal integer gives that number even when no
/// member has it. Successful conversions are cached for the run under the exact text; failures are not. Safe for
/// concurrent use.
template <class E>
class EnumConverter {
 public:
  /// True and the value the text names; false and the zero value for any other text.
  static bool TryConvert(std::string_view name, E& value);
  /// The enumeration's type name, as messages show it ("Aspect", "ChampionId").
  static std::string TypeName();
};

}  // namespace tolva::rules

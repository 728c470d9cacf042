#pragma once
// How much work the text names of enumerations have cost, for tests that show a parse looks a name up.
#include <cstdint>

namespace tolva::proto {

/// How many text names TextName has made so far. A parse makes the names of an enumeration once, the first time
/// one of its names is parsed.
uint64_t TextNamesMade();

}  // namespace tolva::proto

#pragma once
// Every allocation through `new` in the benchmark binary is counted, so that a case can say how many it makes.
#include <cstdint>

namespace tolva::bench {

/// Allocations made through `new` since the program started.
uint64_t Allocations();

}  // namespace tolva::bench

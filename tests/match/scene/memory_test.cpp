// Memory over many matches in one run: twenty calculated matches, each in a freshly loaded match scene played to
// its end summary and unloaded again, leave the process holding no more after the twentieth than a tenth above
// what it held after the second, and the runtime counts the same objects, assets and waiting tasks.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/match/scene/match_cycles.h"

using namespace tolva;
using namespace tolva::match::testing;

namespace {

TEST(MatchMemory, TheTwentiethMatchHoldsWithinATenthOfTheSecond) {
  MatchCycles cycles;
  const int errorsBefore = log::ErrorCount();
  MatchCensus second;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    auto output = CycleMatch(seed);
    const int phases = output->match().phases_size();
    ASSERT_TRUE(cycles.Play(std::move(output), static_cast<int64_t>(seed)));
    ASSERT_EQ(cycles.LastPhase(), phases - 1);
    if (seed == 2) second = TakeCensus(cycles.runtime());
  }
  const MatchCensus twentieth = TakeCensus(cycles.runtime());
  // The first match warms what lives for the run (caches of the content, the rule tables); from the second on
  // nothing a match leaves behind may pile up.
  EXPECT_EQ(twentieth.scenes, second.scenes);
  EXPECT_EQ(twentieth.objects, second.objects);
  EXPECT_EQ(twentieth.components, second.components);
  EXPECT_EQ(twentieth.assets, second.assets);
  EXPECT_EQ(twentieth.tasks, second.tasks);
  EXPECT_LE(static_cast<double>(twentieth.heapBytes), 1.1 * static_cast<double>(second.heapBytes))
      << "heap in use after the second match: " << second.heapBytes
      << " bytes, after the twentieth: " << twentieth.heapBytes;
  EXPECT_EQ(log::ErrorCount(), errorsBefore);
}

}  // namespace

/*
 * Reads the system's wall clock, which can step backwards when the machine's time is corrected.
 */
#include "server/clock.h"

#include <chrono>

namespace tolva::server {

int64_t SystemServerClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tolva::server

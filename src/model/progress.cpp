/*
 * Derives the time income was last collected, the state of a login calendar day, and whether two
 * tasks match.
 */
#include "model/progress.h"

#include <cmath>

namespace tolva::model {

void DailyIncome::FillLastCollected(Ticks now) {
  // Example: progress 30 at an hourly rate of 60 is half an hour, so -1800 seconds, and
  // lastCollected falls that long before now.
  float seconds = progress / hourlyRate * -3600.f;
  // A rate of 0 gives no finite time since the last collection.
  lastCollected =
      std::isfinite(seconds) ? now + static_cast<Ticks>(static_cast<double>(seconds) * kTicksPerSecond) : now;
}

bool DailyLoginReward::IsCollectable(std::optional<Ticks> serverTime) const {
  return serverTime && TimestampToLocal(loginRewardAvailableAt) <= *serverTime;
}

DailyLoginRewardState DailyLoginRewardConfig::GetState(const DailyLoginReward& current,
                                                       std::optional<Ticks> serverTime) const {
  // Just the next reward day itself asks IsCollectable, which is false while no server time is
  // known.
  if (day < current.nextLoginRewardDay) return DailyLoginRewardState::DID_COLLECT;
  if (day > current.nextLoginRewardDay) return DailyLoginRewardState::NOT_READY_TO_COLLECT;
  return current.IsCollectable(serverTime) ? DailyLoginRewardState::CAN_COLLECT
                                           : DailyLoginRewardState::NOT_READY_TO_COLLECT;
}

bool DailyTask::IsEqual(const DailyTask& to) const {
  return currentValue == to.currentValue && targetValue == to.targetValue && collected == to.collected &&
         GetTaskType() == to.GetTaskType();
}

}  // namespace tolva::model

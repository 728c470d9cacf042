#include "model/inbox.h"

#include "engine/core/log.h"

namespace tolva::model {

void MessageData::OnAfterRead() {
  hasRewards = false;
  if (!data) return;
  // One message with a broken document must not fail the whole game state.
  try {
    auto rewardData = ReadRecord<RewardMessageData>(*data);
    hasRewards = rewardData->rewards && !rewardData->rewards->empty();
  } catch (const JsonError& e) {
    log::Warn("Inbox message " + std::to_string(id) + " has unreadable data: " + e.what());
  }
}

}  // namespace tolva::model

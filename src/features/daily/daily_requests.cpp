/*
 * Builds the collect request's body; without a task its type text stays empty.
 */
#include "features/daily/daily_requests.h"

namespace tolva::backend {

TaskCollectRequest::TaskCollectRequest(Ptr<model::DailyTask> t) : task(std::move(t)) {
  body.value = task ? task->GetTaskType().name : std::nullopt;
}

}  // namespace tolva::backend

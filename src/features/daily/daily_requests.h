#pragma once
// The daily tasks' request: collect a task's reward.
#include "backend/endpoints.h"
#include "model/progress.h"

namespace tolva::backend {

/// Collects a daily task's reward by the task's type text; the task stays on the request for its sender.
class TaskCollectRequest
    : public BodyRequest<Single<model::Str, "taskType">, "TaskCollectRequest", "/dailyTask/collect", true, true> {
 public:
  explicit TaskCollectRequest(Ptr<model::DailyTask> task);
  Ptr<model::DailyTask> task;
};

}  // namespace tolva::backend

/*
 * Fills the bodies of item requests and shapes their answers: training rewards are moved out of
 * the returned state into a result of their own, and a failed showcase visit still yields an empty
 * showcase.
 */
#include "backend/endpoints_items.h"

#include "framework/log_utils.h"

namespace tolva::backend {

TrainingStartRequest::TrainingStartRequest(int32_t configTrainingId, std::vector<int32_t> playerIds,
                                           const model::VideoType* videoType) {
  body = {configTrainingId, std::move(playerIds), model::VideoType::ToWire(videoType)};
}

void TrainingStartRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!ReturnedStateDelta()) return;
  Ptr<FullGameState> state = StateChanges();
  // A reference into the state, so the move and reset below empty the part itself, not a copy.
  auto& rewards = (*state)[kLastRewardsPart];
  if (!rewards) return;
  auto result = std::make_shared<model::TrainingResult>();
  result->configTrainingId = body.configTrainingId;
  result->results = std::move(rewards);
  rewards = nullptr;
  response = std::make_shared<model::TrainingData>();
  response->trainingHistory = std::make_shared<std::vector<Ptr<model::TrainingResult>>>(1, result);
}

void ShowcaseScoutRequest::ProcessResponse(const ApiResponse& r) {
  try {
    HandleCommonErrorsAndResponses(r);
    response = Read<model::Showcase>(r);
  } catch (const std::exception& e) {
    // Set before the rethrow, so whoever catches the failure finds a non-null slot list.
    response = std::make_shared<model::Showcase>();
    response->slots = std::make_shared<std::vector<Ptr<model::ShowcaseSlot>>>();
    LogUtils::LogException(e);
    throw;
  }
}

TaskCollectRequest::TaskCollectRequest(Ptr<model::DailyTask> t) : task(std::move(t)) {
  // A null task gives none as the type.
  body.value = task ? task->GetTaskType().name : std::nullopt;
}

}  // namespace tolva::backend

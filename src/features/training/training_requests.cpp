/*
 * Builds the body that starts a training and, when the answer's state brings rewards, moves them
 * out of that state into `response` as a single training result.
 */
#include "features/training/training_requests.h"

namespace tolva::backend {

TrainingStartRequest::TrainingStartRequest(int32_t configTrainingId, std::vector<int32_t> playerIds,
                                           const model::VideoType* videoType, std::string transactionId) {
  body = {configTrainingId, std::move(playerIds), model::VideoType::ToWire(videoType),
          transactionId.empty() ? model::Str() : model::Str(std::move(transactionId))};
}

void TrainingStartRequest::ProcessResponse(const ApiResponse& r) {
  HandleCommonErrorsAndResponses(r);
  if (!ReturnedStateDelta()) return;
  Ptr<FullGameState> state = StateChanges();
  // A reference into the state, not a copy: emptying it below takes the rewards out of the state
  // itself, so later readers of that state find none there.
  auto& rewards = (*state)[kLastRewardsPart];
  if (!rewards) return;
  auto result = std::make_shared<model::TrainingResult>();
  result->configTrainingId = body.configTrainingId;
  result->results = std::move(rewards);
  rewards = nullptr;
  response = std::make_shared<model::TrainingData>();
  response->trainingHistory = std::make_shared<std::vector<Ptr<model::TrainingResult>>>(1, result);
}

}  // namespace tolva::backend

#pragma once
// The trainings' request: start one.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"
#include "model/house.h"
#include "model/progress.h"

namespace tolva::backend {

struct TrainingStartBody {
  int32_t configTrainingId = 0;
  std::vector<int32_t> playerIds;
  model::Str videoType;
  /// The watched video's transaction, so that the server pays it once; none without a video.
  model::Str transactionId;
  void Describe(Fields& f) {
    f("configTrainingId", configTrainingId)("playerIds", playerIds)("videoType", videoType)("transactionId",
                                                                                            transactionId);
  }
};
/// Starts a training. Its rewards come back as its own result, never as the general reward animation.
class TrainingStartRequest
    : public BodyRequest<TrainingStartBody, "TrainingStartRequest", "/training/start", true, true> {
 public:
  /// `videoType` none when no video was watched.
  TrainingStartRequest(int32_t configTrainingId, std::vector<int32_t> playerIds,
                       const model::VideoType* videoType = nullptr, std::string transactionId = {});
  void ProcessResponse(const ApiResponse& r) override;
  /// Set when the answer's state brought rewards.
  Ptr<model::TrainingData> response;
};

}  // namespace tolva::backend

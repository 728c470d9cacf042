#pragma once
// The tutorial's request: report checkpoints as complete.
#include <cstdint>
#include <vector>

#include "backend/endpoints.h"

namespace tolva::backend {

/// Reports tutorial checkpoints as complete; the caller says whether it blocks input.
class TutorialCheckpointsCompleteRequest
    : public BodyRequest<Single<std::vector<int32_t>, "checkpoints">, "TutorialCheckpointsCompleteRequest",
                         "/tutorial/checkpoints/complete", true, true> {
 public:
  TutorialCheckpointsCompleteRequest(std::vector<int32_t> checkpoints, bool isBlocking)
      : BodyRequest(std::move(checkpoints)), isBlocking_(isBlocking) {}
  bool IsBlockingInput() const override { return isBlocking_; }

 private:
  bool isBlocking_;
};

}  // namespace tolva::backend

// The tutorial's part of the game state: the completed checkpoints, set for the boot, then raised.
#include "backend/game_state.h"

namespace tolva {

namespace {

const backend::StatePart<model::Array<int32_t>> kTutorialCheckpoints{
    "tutorialCheckpoints",
    {.receives = {backend::Receives<IntListGlobalVariable>("CheckpointsCompleted"),
                  backend::Receives<IntListEvent>("RemoteTutorialCheckpointsComplete")}},
    [](auto& checkpoints, backend::StateApply& a) {
      a.Set<IntListGlobalVariable>("CheckpointsCompleted", checkpoints);
      a.Raise<IntListEvent>("RemoteTutorialCheckpointsComplete", checkpoints);
    }};

}  // namespace

}  // namespace tolva

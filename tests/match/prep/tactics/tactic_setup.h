#pragma once
// A tactic set-up as the backend sends it: one tactic for each of the first early, mid and late phases.
#include <memory>
#include <vector>

#include "model/team.h"

namespace tolva::testing {

inline model::Ptr<model::TacticSetup> TacticSetupOf(int early, int mid, int late) {
  auto s = std::make_shared<model::TacticSetup>();
  s->tacticPhaseSetups = std::make_shared<std::vector<model::Ptr<model::TacticPhaseSetup>>>();
  for (auto [id, phase] : {std::pair{early, "EARLY1"}, {mid, "MID1"}, {late, "LATE1"}}) {
    auto e = std::make_shared<model::TacticPhaseSetup>();
    e->tacticId = id;
    e->phase = phase;
    s->tacticPhaseSetups->push_back(e);
  }
  return s;
}

}  // namespace tolva::testing

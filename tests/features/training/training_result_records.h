#pragma once
// A training's answer as the tests of its summaries build it: one effect result a gain, the result of a plan.
#include <memory>
#include <string>
#include <vector>

#include "model/effects.h"
#include "model/house.h"

namespace tolva::testing {

inline model::Ptr<model::EffectResult> Gain(const char* type, const char* subType, int32_t value,
                                            int32_t playerId = 0) {
  auto r = std::make_shared<model::EffectResult>();
  r->effectType = std::string(type);
  r->subType = std::string(subType);
  r->value = value;
  r->playerId = playerId;
  return r;
}

inline model::Ptr<model::TrainingResult> Result(std::vector<model::Ptr<model::EffectResult>> results) {
  auto t = std::make_shared<model::TrainingResult>();
  t->configTrainingId = 101;
  t->results = std::make_shared<std::vector<model::Ptr<model::EffectResult>>>(std::move(results));
  return t;
}

}  // namespace tolva::testing

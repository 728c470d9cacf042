#pragma once
// What the training's tests build: a player with every attribute far below its potential, one effect result a
// gain, and the result of a plan.
#include <memory>
#include <string>
#include <vector>

#include "model/effects.h"
#include "model/house.h"
#include "model/player.h"

namespace tolva::testing {

/// A player whose power is far from its potential (every attribute at 10, potential 1000), in `role` ("" for the
/// bench) with `condition`.
inline model::Ptr<model::Player> TrainablePlayer(int32_t id, const char* role = "TOP", int32_t condition = 100) {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = "P" + std::to_string(id);
  p->condition = condition;
  p->currentRole = std::string(role);
  p->powerPotential = 1000;
  p->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
  for (const char* type : {"PERCEPTION", "POSITIONING", "PRECISION", "SURVIVAL", "AGGRESSION", "DISCIPLINE",
                           "KNOWLEDGE", "LEADERSHIP", "TIMING", "CREATIVITY"}) {
    auto a = std::make_shared<model::PlayerAttribute>();
    a->type = std::string(type);
    a->currentValue = 10;
    p->attributes->push_back(a);
  }
  return p;
}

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

// The tactics' part of the game state: the saved priority lane, by its upper-case name ("TOP", "MID", "BOT").
#include "backend/endpoints_match.h"
#include "backend/game_state.h"
#include "engine/core/log.h"

namespace tolva {

namespace {

/// A lane by its wire name; none (and a warning) for a name outside the enumeration.
std::optional<proto::matchcalc::Lane> LaneFromWire(const std::string& name) {
  using proto::matchcalc::Lane;
  for (Lane lane : {proto::matchcalc::LANE_UNSPECIFIED, proto::matchcalc::LANE_TOP, proto::matchcalc::LANE_MID,
                    proto::matchcalc::LANE_BOT})
    if (backend::UpperCaseName(lane) == name) return lane;
  log::Warn("game state: unknown priority lane " + name);
  return std::nullopt;
}

const backend::StatePart<std::optional<std::string>> kPriorityLane{
    "priorityLane",
    {.phase = backend::StatePhase::OwnTeam, .receives = {backend::Receives<LaneGlobalVariable>("PriorityLane")}},
    [](auto& name, backend::StateApply& a) {
      auto* lane = a.Find<LaneGlobalVariable>("PriorityLane");
      if (!lane) return;
      if (auto value = LaneFromWire(*name)) lane->Set(*value);
    }};

}  // namespace

}  // namespace tolva

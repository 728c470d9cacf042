#pragma once
// The lineup and seen-flag requests of the match set-up. The system keeps nothing of its own: the lineup and the
// seen flags change only when the API client applies the game state that the answers carry.
#include <functional>
#include <memory>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

class SetupSystem : public Asset {
 public:
  void Describe(Fields& f) override;

  /// Moves the own team's reserve player into the lineup, in the slot of its role proficiency, and reports the
  /// change. A refused request passes its failure on and reports nothing.
  Task<void> MoveToActivePlayers(int32_t playerId);
  /// Tells the backend that the player has been seen.
  Task<void> PlayerSeen(int32_t playerId);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _opponentContext;
  MatchMetadataReference _currentMatch;
  TeamReference _ownTeam;

  /// Sends one request and waits for its answer; by default through `_api`. Tests replace it.
  std::function<Task<void>(std::shared_ptr<backend::TolvaHttpRequest>)> send;

 private:
  Task<void> Send(std::shared_ptr<backend::TolvaHttpRequest> request);
};

}  // namespace tolva

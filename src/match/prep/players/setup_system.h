#pragma once
// The lineup and seen-flag requests of the match set-up. The system keeps nothing of its own: the lineup and the
// seen flags change only when the API client applies the game state that the answers carry.
#include <functional>
#include <memory>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/request_sender.h"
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

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;
};

}  // namespace tolva

#pragma once
// Opens the scouting of the opponent on display: the opponent's showcase is fetched first (no answer, no
// scouting), then the team becomes the scouted one, the scouting is reported and the modal opens.
#include <functional>
#include <memory>

#include "backend/api.h"
#include "backend/endpoints_items.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"

namespace tolva {

class ScoutingSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Scouts `_opponent`; not awaited. Without an opponent nothing opens.
  void ScoutOpponent();
  /// Scouts the team; a refused showcase request ends it before anything changes.
  Task<void> ScoutAsync(model::Ptr<model::Team> team);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _opponent;
  Handle<TeamGlobalVariable> _currentScoutingOpponent;
  Handle<GlobalGameEvent> _openScoutingModal;
  TeamScoutedSource _source = TeamScoutedSource::MatchSetup;

  /// Sends one request and waits for its answer; by default through `_api`. Tests replace it.
  std::function<Task<void>(std::shared_ptr<backend::TolvaHttpRequest>)> send;

 private:
  Task<void> ScoutAndReport(model::Ptr<model::Team> team);
  Task<void> scouting_;
};

}  // namespace tolva

#pragma once
// Opens the scouting of the opponent on display, or of any team a tap names: the showcase is fetched first (no
// answer, no scouting), then the team becomes the scouted one, the scouting is reported and the modal opens.
#include <functional>
#include <memory>

#include "backend/api.h"
#include "backend/endpoints_match.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"
#include "framework/request_sender.h"
#include "match/prep/scouting/scouting_requests.h"
#include "model/house.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "shell/header/header.h"
#include "variables/events.h"

namespace tolva {

class ScoutingSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Scouts `_opponent`; not awaited. Without an opponent nothing opens.
  void ScoutOpponent();
  /// Scouts the team a tap names, with the descriptor's source; not awaited. A whole team (a match report's) is
  /// shown as it is, a preview is fetched first. Without a descriptor nothing opens.
  void ScoutTeam(model::Ptr<model::TeamDescriptor> descriptor);
  /// Scouts the team, reported with `source` (else `_source`); a refused showcase request ends it before anything
  /// changes.
  Task<void> ScoutAsync(model::Ptr<model::Team> team, std::optional<TeamScoutedSource> source = std::nullopt);
  /// Reports the player of the page on show: the offer's player on an offer's page, else the page's player. A
  /// page index outside the pages (raisers leave -1 when none is chosen) reports nothing.
  void OnScoutPlayer(OpenPlayerDetailsArgs args);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _opponent;
  Handle<TeamGlobalVariable> _currentScoutingOpponent;
  Handle<GlobalGameEvent> _openScoutingModal;
  TeamScoutedSource _source = TeamScoutedSource::MatchSetup;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> ScoutAndReport(model::Ptr<model::Team> team);
  Task<void> ScoutDescriptor(model::Ptr<model::TeamDescriptor> descriptor);
  Task<void> scouting_;
};

}  // namespace tolva

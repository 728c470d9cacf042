#pragma once
// Opens the scouting of the opponent on display, or of any team a tap names: the showcase is fetched first, then
// the team with its gear; the gear and then the team are stored where the modal reads them, the modal opens and
// the scouting is reported. Players and gear inspected from the modal are reported too.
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
#include "model/vars/items.h"
#include "services/analytics/analytics_system.h"
#include "shell/header/header.h"
#include "variables/alert_modal.h"
#include "variables/events.h"
#include "variables/state_rows.h"

namespace tolva {

class TeamScoutingSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Scouts `_opponent`; not awaited. Without an opponent nothing opens.
  void ScoutOpponent();
  /// Scouts the team a tap names, with the descriptor's source; not awaited. A whole team (a match report's) is
  /// shown as it is, any other descriptor (a preview, a bot's id) is fetched by its ids first. Without a
  /// descriptor the player is told that there is no opponent.
  void ScoutTeam(model::Ptr<model::TeamDescriptor> descriptor);
  /// Scouts the team, reported with `source` (else `_source`); a refused showcase request ends it before anything
  /// changes.
  Task<void> ScoutAsync(model::Ptr<model::Team> team, std::optional<TeamScoutedSource> source = std::nullopt);
  /// Reports the player of the page on show: the offer's player on an offer's page, else the page's player. A
  /// page index outside the pages (raisers leave -1 when none is chosen) reports nothing.
  void OnScoutPlayer(OpenPlayerDetailsArgs args);
  /// Reports the inspected gear with its team, then opens the gear's information.
  void ScoutGear(ScoutGearArgs args);

  Handle<backend::TolvaAPI> _api;
  Handle<AnalyticsSystem> _analyticsSystem;
  TeamReference _opponent;
  Handle<TeamGlobalVariable> _currentScoutedTeam;
  Handle<TeamGearSlotsGlobalVariable> _scoutedTeamGearSlots;
  Handle<ShowcaseGlobalVariable> _showcase;
  Handle<GlobalGameEvent> _openScoutingModalEvent;
  /// Optional: the gear information modal is not built yet; without it a gear inspection is only reported.
  Handle<GearEvent> _openGearInfoEvent;
  Handle<AlertModalDataEvent> _openAlertModalEvent;
  Handle<GlobalGameEvent> _closeAlertModalEvent;
  TeamScoutedSource _source = TeamScoutedSource::MatchSetup;

  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  Task<void> ScoutAndReport(model::Ptr<model::Team> team);
  Task<void> ScoutDescriptor(model::Ptr<model::TeamDescriptor> descriptor);
  /// Stores the gear, then the team, opens the modal and reports.
  void Show(const model::Ptr<model::Team>& team, TeamScoutedSource source);
  Task<void> scouting_;
};

}  // namespace tolva

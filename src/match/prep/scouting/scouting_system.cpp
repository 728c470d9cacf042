#include "match/prep/scouting/scouting_system.h"

#include "engine/core/log.h"
#include "services/analytics/analytics_scouting.h"

namespace tolva {

void ScoutingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem)("_opponent", _opponent);
  f.Required("_currentScoutingOpponent", _currentScoutingOpponent);
  f.Required("_openScoutingModal", _openScoutingModal)("_source", _source);
  f.Op("ScoutOpponent", &ScoutingSystem::ScoutOpponent);
}

void ScoutingSystem::ScoutOpponent() {
  model::Ptr<model::Team> team = _opponent.Value();
  if (!team) return log::Warn("ScoutingSystem: there is no opponent to scout");
  scouting_ = ScoutAndReport(std::move(team));
}

Task<void> ScoutingSystem::ScoutAndReport(model::Ptr<model::Team> team) {
  try {
    co_await ScoutAsync(std::move(team));
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception& e) {
    // The API client has told the player already; the scouting does not open.
    log::Warn(std::string("ScoutingSystem: the scouting did not open: ") + e.what());
  }
}

Task<void> ScoutingSystem::ScoutAsync(model::Ptr<model::Team> team) {
  if (!team) co_return;
  auto request = std::make_shared<backend::ShowcaseScoutRequest>(*team);
  if (send) {
    co_await send(request);
  } else {
    co_await _api->Execute(request);
  }
  _currentScoutingOpponent->Set(team);
  ScoutingAnalytics::OnTeamScouted(*_analyticsSystem, *team, _source);
  _openScoutingModal->Invoke();
}

TOLVA_ASSET(ScoutingSystem);

}  // namespace tolva

#include "match/prep/scouting/scouting_system.h"

#include "engine/core/log.h"
#include "services/analytics/analytics_scouting.h"

namespace tolva {

void ScoutingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem)("_opponent", _opponent);
  f.Required("_currentScoutingOpponent", _currentScoutingOpponent);
  f.Required("_openScoutingModal", _openScoutingModal)("_source", _source);
  f.Op("ScoutOpponent", &ScoutingSystem::ScoutOpponent);
  f.Op("ScoutTeam", &ScoutingSystem::ScoutTeam);
  f.Op("OnScoutPlayer", &ScoutingSystem::OnScoutPlayer);
}

void ScoutingSystem::OnScoutPlayer(OpenPlayerDetailsArgs args) {
  if (args.currentDataIndex < 0 || static_cast<size_t>(args.currentDataIndex) >= args.data.size()) return;
  const auto& page = args.data[static_cast<size_t>(args.currentDataIndex)];
  const model::Player* player = page.offer ? page.offer->player.get() : page.player.get();
  ScoutingAnalytics::OnPlayerScouted(*_analyticsSystem, player, page.team.get(), args.source);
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

void ScoutingSystem::ScoutTeam(model::Ptr<model::TeamDescriptor> descriptor) {
  if (!descriptor) return log::Warn("ScoutingSystem: there is no team to scout");
  scouting_ = ScoutDescriptor(std::move(descriptor));
}

Task<void> ScoutingSystem::ScoutDescriptor(model::Ptr<model::TeamDescriptor> descriptor) {
  const auto source = static_cast<TeamScoutedSource>(descriptor->source);
  try {
    auto team = std::dynamic_pointer_cast<model::Team>(descriptor);
    if (!team) {
      auto request = std::make_shared<backend::TeamGetRequest>(*descriptor);
      co_await send(_api, request);
      team = request->team();
      if (!team) throw std::runtime_error("the answer carried no team");
    }
    co_await ScoutAsync(std::move(team), source);
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception& e) {
    log::Warn(std::string("ScoutingSystem: the scouting did not open: ") + e.what());
  }
}

Task<void> ScoutingSystem::ScoutAsync(model::Ptr<model::Team> team, std::optional<TeamScoutedSource> source) {
  if (!team) co_return;
  co_await send(_api, std::make_shared<backend::ShowcaseScoutRequest>(*team));
  _currentScoutingOpponent->Set(team);
  ScoutingAnalytics::OnTeamScouted(*_analyticsSystem, *team, source.value_or(_source));
  _openScoutingModal->Invoke();
}

TOLVA_ASSET(ScoutingSystem);

}  // namespace tolva

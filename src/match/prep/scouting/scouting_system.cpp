/*
 * Runs the scouting flow as coroutines that end in one shared step, Show. The two public entry
 * points choose a team and hand it to a private task that logs failures, since no caller awaits
 * it. Each path sends its requests through `send` and stores the showcase before Show fills the
 * gear and team variables, opens the modal and reports. The smaller handlers only pass a player or
 * a piece of gear to analytics, and gear also goes to an event.
 */
#include "match/prep/scouting/scouting_system.h"

#include "engine/core/log.h"
#include "services/analytics/analytics_scouting.h"

namespace tolva {

void TeamScoutingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem)("_opponent", _opponent);
  f.Required("_currentScoutedTeam", _currentScoutedTeam).Required("_scoutedTeamGearSlots", _scoutedTeamGearSlots);
  f.Required("_showcase", _showcase).Required("_openScoutingModalEvent", _openScoutingModalEvent);
  f("_openGearInfoEvent", _openGearInfoEvent).Required("_openAlertModalEvent", _openAlertModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent)("_source", _source);
  f.Op("ScoutOpponent", &TeamScoutingSystem::ScoutOpponent);
  f.Op("ScoutTeam", &TeamScoutingSystem::ScoutTeam);
  f.Op("OnScoutPlayer", &TeamScoutingSystem::OnScoutPlayer);
  f.Op("ScoutGear", &TeamScoutingSystem::ScoutGear);
}

void TeamScoutingSystem::OnScoutPlayer(OpenPlayerDetailsArgs args) {
  // Valid indices run from 0 to size - 1: with three pages, 2 passes and 3 returns. The sign is
  // tested first, so the cast to size_t only sees non-negative values.
  if (args.currentDataIndex < 0 || static_cast<size_t>(args.currentDataIndex) >= args.data.size()) return;
  const auto& page = args.data[static_cast<size_t>(args.currentDataIndex)];
  const model::Player* player = page.offer ? page.offer->player.get() : page.player.get();
  ScoutingAnalytics::OnPlayerScouted(*_analyticsSystem, player, page.team.get(), args.source);
}

void TeamScoutingSystem::ScoutGear(ScoutGearArgs args) {
  if (!args.gear) return;
  ScoutingAnalytics::OnGearScouted(*_analyticsSystem, *args.gear, args.team.get());
  if (_openGearInfoEvent) _openGearInfoEvent->Invoke(args.gear);
}

void TeamScoutingSystem::ScoutOpponent() {
  model::Ptr<model::Team> team = _opponent.Value();
  if (!team) return log::Warn("TeamScoutingSystem: there is no opponent to scout");
  // The member holds the task after this method returns. Failures are handled inside
  // ScoutAndReport, because nobody here waits for a result.
  scouting_ = ScoutAndReport(std::move(team));
}

Task<void> TeamScoutingSystem::ScoutAndReport(model::Ptr<model::Team> team) {
  try {
    co_await ScoutAsync(std::move(team));
  } catch (const TaskCancelled&) {
    // Cancellation is passed on instead of being logged as a failed scouting. Handlers are tried
    // in order, so this one has to stay ahead of the std::exception handler.
    throw;
  } catch (const std::exception& e) {
    // The API client has told the player already; the scouting does not open.
    log::Warn(std::string("TeamScoutingSystem: the scouting did not open: ") + e.what());
  }
}

void TeamScoutingSystem::ScoutTeam(model::Ptr<model::TeamDescriptor> descriptor) {
  if (!descriptor) {
    AlertModalUtils::SendStandardAlert("Modal/Error/NoOpponent/Title", "Modal/Error/NoOpponent/Content",
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
    return;
  }
  scouting_ = ScoutDescriptor(std::move(descriptor));
}

Task<void> TeamScoutingSystem::ScoutDescriptor(model::Ptr<model::TeamDescriptor> descriptor) {
  // Read once here because both branches report it; the fetched team further down is reported with
  // the descriptor's source too.
  const auto source = static_cast<TeamScoutedSource>(descriptor->source);
  try {
    // A descriptor that is in fact a whole Team needs no team request, so this branch only fetches
    // the showcase, inside ScoutAsync.
    if (auto team = std::dynamic_pointer_cast<model::Team>(descriptor)) {
      co_await ScoutAsync(std::move(team), source);
      co_return;
    }
    auto showcase = std::make_shared<backend::ShowcaseScoutRequest>(*descriptor);
    co_await send(_api, showcase);
    _showcase->Set(showcase->response);
    auto request = std::make_shared<backend::TeamGetRequest>(*descriptor);
    co_await send(_api, request);
    auto team = request->team();
    // Show dereferences the team, so an empty answer is turned into an exception and takes the
    // same logged exit as a failed request.
    if (!team) throw std::runtime_error("the answer carried no team");
    Show(team, source);
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception& e) {
    log::Warn(std::string("TeamScoutingSystem: the scouting did not open: ") + e.what());
  }
}

Task<void> TeamScoutingSystem::ScoutAsync(model::Ptr<model::Team> team, std::optional<TeamScoutedSource> source) {
  if (!team) co_return;
  auto showcase = std::make_shared<backend::ShowcaseScoutRequest>(*team);
  co_await send(_api, showcase);
  _showcase->Set(showcase->response);
  // ScoutOpponent passes no source and so falls back to `_source`, while ScoutDescriptor passes
  // the descriptor's own.
  Show(team, source.value_or(_source));
}

void TeamScoutingSystem::Show(const model::Ptr<model::Team>& team, TeamScoutedSource source) {
  // The modal's widgets read the gear and the team as they open, so both are stored before it opens.
  _scoutedTeamGearSlots->Set(team->_gearSlots);
  _currentScoutedTeam->Set(team);
  _openScoutingModalEvent->Invoke();
  // Reported last, so a scouting that fails in a request is not counted.
  ScoutingAnalytics::OnTeamScouted(*_analyticsSystem, *team, source);
}

TOLVA_ASSET(TeamScoutingSystem);

}  // namespace tolva

#include "match/prep/players/setup_system.h"
#include "match/prep/match/match_analytics.h"

namespace tolva {

void SetupSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem);
  f("_opponentContext", _opponentContext)("_currentMatch", _currentMatch)("_ownTeam", _ownTeam);
}

Task<void> SetupSystem::MoveToActivePlayers(int32_t playerId) {
  // What the report names is taken before the answer changes the lineup. A player the own team lacks, or a role
  // nobody holds, reports Unspecified and 0: the backend judges the swap itself.
  model::Ptr<model::Team> own = _ownTeam.Value();
  model::Ptr<model::Player> incoming = own ? own->GetPlayerByPlayerId(playerId) : nullptr;
  proto::Role position = incoming ? incoming->GetProficiencyRole() : proto::ROLE_UNSPECIFIED;
  model::Ptr<model::Player> outgoing = own ? own->GetPlayerByRole(position) : nullptr;
  int64_t oldId = outgoing ? outgoing->playerId : 0;

  auto request = std::make_shared<backend::SetupSwapRequest>();
  request->body.value = playerId;
  co_await send(_api, std::move(request));

  model::Ptr<model::MatchMetadata> match = _currentMatch.Value();
  _analyticsSystem->Raise<analytics::OnMatchPrepChangeLineup>(DetailCategory::Lineup, position, oldId, playerId,
                                                              match ? match->teamRed.get() : nullptr, match.get());
}

Task<void> SetupSystem::PlayerSeen(int32_t playerId) {
  auto request = std::make_shared<backend::PlayerSeenRequest>();
  request->body.value = playerId;
  co_await send(_api, std::move(request));
}

TOLVA_ASSET(SetupSystem);

}  // namespace tolva

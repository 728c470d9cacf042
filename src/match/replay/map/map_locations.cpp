/*
 * Answers where something stands on the map by looking a location up under its text name in one
 * table and then choosing the blue or red spot from the side encoded in the entity id. A location
 * without an entry, or an entity of neither side where the spot depends on its side, yields an
 * empty optional. Pre-fight and join queries first ask whether the play is a fight at a monster
 * pit and then use the pit's extra spots. Enabling the asset makes its mesh the shared one behind
 * path building, and disabling withdraws it.
 */
#include "match/replay/map/map_locations.h"

#include "engine/scene/registry.h"
#include "engine/world/transform_math.h"
#include "match/replay/core/entity_utils.h"
#include "match/replay/map/map_movement.h"

namespace tolva::match {

void MapLocationEntry::Describe(Fields& f) {
  f("worldPosition", worldPosition)("highlightTileCentrePosition", highlightTileCentrePosition);
  f("blueFarmingPosition", blueFarmingPosition)("redFarmingPosition", redFarmingPosition);
  f("bluePreFightPosition", bluePreFightPosition)("redPreFightPosition", redPreFightPosition);
  f("blueMinionStartPosition", blueMinionStartPosition)("redMinionStartPosition", redMinionStartPosition);
}

void MapLocationConfig::Describe(Fields& f) {
  f("_dict", _dict)("_blueDeadPosition", _blueDeadPosition)("_redDeadPosition", _redDeadPosition);
  f("_blueRecallPosition", _blueRecallPosition)("_redRecallPosition", _redRecallPosition);
  f("_O1ExtraPositions", _O1ExtraPositions)("_O2ExtraPositions", _O2ExtraPositions);
  f("_matchEntityConfig", _matchEntityConfig).Required("_navMesh", _navMesh)("_highlightTileSize", _highlightTileSize);
}

// A config without a mesh leaves the shared mesh as it is, so enabling it does not take away one
// that another config set.
void MapLocationConfig::OnEnable() {
  if (NavMesh* mesh = _navMesh.get()) MapMovementUtils::UseNavMesh(mesh);
}

// The comparison matters when a second config was enabled in the meantime: its mesh is then the
// current one and must survive this config's shutdown.
void MapLocationConfig::OnDisable() {
  if (MapMovementUtils::CurrentNavMesh() == _navMesh.get()) MapMovementUtils::UseNavMesh(nullptr);
}

// The pointer leads into _dict and holds only while that entry exists, so callers copy the
// position out at once.
const MapLocationEntry* MapLocationConfig::Entry(pm::Location location) const {
  auto it = _dict.find(proto::TextName(location));
  return it == _dict.end() ? nullptr : &it->second;
}

std::optional<Vec3> MapLocationConfig::GetWorldPosition(pm::Location location) const {
  const MapLocationEntry* e = Entry(location);
  return e ? std::optional<Vec3>(e->worldPosition) : std::nullopt;
}

std::optional<Vec3> MapLocationConfig::GetHighlightTilePosition(pm::Location location) const {
  const MapLocationEntry* e = Entry(location);
  return e ? std::optional<Vec3>(e->highlightTileCentrePosition) : std::nullopt;
}

std::optional<Vec3> MapLocationConfig::GetDeadPosition(pm::EntityId id) const {
  switch (EntityUtils::GetSideFromEntityId(id)) {
    case proto::SIDE_BLUE: return _blueDeadPosition;
    case proto::SIDE_RED: return _redDeadPosition;
    default: return std::nullopt;
  }
}

std::optional<Vec3> MapLocationConfig::GetRecallPosition(pm::EntityId id) const {
  switch (EntityUtils::GetSideFromEntityId(id)) {
    case proto::SIDE_BLUE: return _blueRecallPosition;
    case proto::SIDE_RED: return _redRecallPosition;
    default: return std::nullopt;
  }
}

std::optional<Vec3> MapLocationConfig::GetFarmingPosition(pm::Location location, pm::EntityId id) const {
  const MapLocationEntry* e = Entry(location);
  if (!e) return std::nullopt;
  switch (EntityUtils::GetSideFromEntityId(id)) {
    case proto::SIDE_BLUE: return e->blueFarmingPosition;
    case proto::SIDE_RED: return e->redFarmingPosition;
    default: return std::nullopt;
  }
}

std::optional<Vec3> MapLocationConfig::GetMinionStartPosition(proto::Side side, pm::Location location) const {
  const MapLocationEntry* e = Entry(location);
  if (!e) return std::nullopt;
  return side == proto::SIDE_BLUE ? e->blueMinionStartPosition : e->redMinionStartPosition;
}

// A null play log counts as no pit fight, which the pre-fight methods rely on to end their calls
// to each other.
bool MapLocationConfig::IsPitFight(pm::Location location, const pm::PlayLog* playLog) {
  return playLog && playLog->has_success_data() && playLog->success_data().has_combat() &&
         (location == pm::LOCATION_O1 || location == pm::LOCATION_O2);
}

std::optional<Vec3> MapLocationConfig::GetPreFightPosition(pm::Location location, pm::EntityId id,
                                                           const pm::PlayLog* playLog) const {
  if (IsPitFight(location, playLog)) return GetMonsterPreFightPosition(location, id, playLog);
  const MapLocationEntry* e = Entry(location);
  if (!e) return std::nullopt;
  switch (EntityUtils::GetSideFromEntityId(id)) {
    case proto::SIDE_BLUE: return e->bluePreFightPosition;
    case proto::SIDE_RED: return e->redPreFightPosition;
    default: return std::nullopt;
  }
}

std::optional<Vec3> MapLocationConfig::GetMonsterPreFightPosition(pm::Location location, pm::EntityId id,
                                                                  const pm::PlayLog* playLog) const {
  // Passing null instead of playLog makes the pit check fail in GetPreFightPosition, which then
  // answers the side's ordinary spot rather than calling back here.
  if (!IsPitFight(location, playLog)) return GetPreFightPosition(location, id, nullptr);
  // Past the check above, playLog is set, has success data, and the location is O1 or O2, so the
  // second choice can only mean O2.
  const MonsterLocationExtraData& pit = location == pm::LOCATION_O1 ? _O1ExtraPositions : _O2ExtraPositions;
  const pm::SuccessfulPlayLog& success = playLog->success_data();
  proto::Side side = EntityUtils::GetSideFromEntityId(id);
  // One event against a monster by anyone on the entity's side is enough to place the entity in
  // the pit; it need not be the actor itself.
  for (const auto& round : success.combat().rounds())
    for (const auto& event : round.events())
      if (EntityUtils::GetSideFromEntityId(event.actor()) == side &&
          EntityUtils::GetEntityTypeFromEntityId(event.target()) == pm::ENTITY_TYPE_MONSTER)
        return pit._centrePreFightPosition;
  // Stays empty when the play names no previous location for the entity or the table has no entry
  // for it. The first match counts.
  std::optional<Vec3> came;
  for (const auto& previous : success.previous_player_locations())
    if (previous.entity_id() == id) {
      came = GetWorldPosition(previous.location());
      break;
    }
  // Outer lane wins only when strictly nearer: 30 against 40 units picks it, while a tie or an
  // unknown origin falls through to the mid-lane spot.
  if (came && Length(*came - pit._outerLanePreFightPosition) < Length(*came - pit._midLanePreFightPosition))
    return pit._outerLanePreFightPosition;
  return pit._midLanePreFightPosition;
}

std::optional<Vec3> MapLocationConfig::GetJoinPosition(pm::Location location, pm::EntityId id,
                                                       const pm::PlayLog* playLog) const {
  if (IsPitFight(location, playLog)) return GetPreFightPosition(location, id, playLog);
  return GetWorldPosition(location);
}

TOLVA_ASSET(MapLocationConfig);

}  // namespace tolva::match

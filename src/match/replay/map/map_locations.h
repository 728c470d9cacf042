#pragma once
// The map's table of spots: where each location of the match log is, and where each side farms, waits before a
// fight, joins one, starts its minion wave, lies dead and recalls to. Content fills it (match_map.yaml); the
// converters and the map view read world positions from it.
#include <map>
#include <optional>
#include <string>

#include "engine/nav/nav_mesh.h"
#include "match/replay/core/match_config.h"
#include "proto/match.h"

namespace tolva::match {

namespace pm = ::tolva::proto::matchcalc;

struct MapLocationEntry {
  Vec3 worldPosition, highlightTileCentrePosition;
  Vec3 blueFarmingPosition, redFarmingPosition;
  Vec3 bluePreFightPosition, redPreFightPosition;
  Vec3 blueMinionStartPosition, redMinionStartPosition;
  void Describe(Fields& f);
};

/// Where players wait at a monster pit: in the pit when their side fights the monster, else at the spot on the
/// outer-lane or the mid-lane side of it.
struct MonsterLocationExtraData {
  Vec3 _centrePreFightPosition, _outerLanePreFightPosition, _midLanePreFightPosition;
  void Describe(Fields& f) {
    f("_centrePreFightPosition", _centrePreFightPosition)("_outerLanePreFightPosition", _outerLanePreFightPosition);
    f("_midLanePreFightPosition", _midLanePreFightPosition);
  }
};

/// The spots by location member name ("B23", "O1"). Every query answers a position, or none where the entity's
/// side has no such spot (a monster has no dead, recall, farming or pre-fight position) or content gave none.
/// When enabled it hands its navigation mesh to the map movement.
class MapLocationConfig : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  std::optional<Vec3> GetWorldPosition(pm::Location location) const;
  std::optional<Vec3> GetHighlightTilePosition(pm::Location location) const;
  std::optional<Vec3> GetDeadPosition(pm::EntityId entityId) const;
  std::optional<Vec3> GetRecallPosition(pm::EntityId entityId) const;
  std::optional<Vec3> GetFarmingPosition(pm::Location location, pm::EntityId entityId) const;
  /// Blue's wave start for Blue, Red's for any other side.
  std::optional<Vec3> GetMinionStartPosition(proto::Side side, pm::Location location) const;
  /// At a monster pit whose play has a fight, the monster pre-fight spot; else the side's pre-fight spot.
  std::optional<Vec3> GetPreFightPosition(pm::Location location, pm::EntityId entityId,
                                          const pm::PlayLog* playLog) const;
  std::optional<Vec3> GetMonsterPreFightPosition(pm::Location location, pm::EntityId entityId,
                                                 const pm::PlayLog* playLog) const;
  /// In the monster-pit fight case the pre-fight spot, otherwise the location itself.
  std::optional<Vec3> GetJoinPosition(pm::Location location, pm::EntityId entityId, const pm::PlayLog* playLog) const;
  MatchEntityConfig* GetMatchEntityConfig() const { return _matchEntityConfig.get(); }

  std::map<std::string, MapLocationEntry> _dict;
  Vec3 _blueDeadPosition, _redDeadPosition, _blueRecallPosition, _redRecallPosition;
  /// The world size (x and z) of a location's highlight tile, the ground of a highlight while the map is hidden:
  /// the camera frames a highlight inside it. The map's tiles are drawn at this size.
  Vec3 _highlightTileSize;
  MonsterLocationExtraData _O1ExtraPositions, _O2ExtraPositions;
  Handle<MatchEntityConfig> _matchEntityConfig;
  Handle<NavMesh> _navMesh;

 private:
  const MapLocationEntry* Entry(pm::Location location) const;
  /// A monster pit fight: a play with a fight at O1 or O2.
  static bool IsPitFight(pm::Location location, const pm::PlayLog* playLog);
};

}  // namespace tolva::match

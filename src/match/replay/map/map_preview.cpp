/*
 * Fills the object of a map view with markers when it starts: dots and labels for the configured
 * locations, dots for the fixed entities, and lines for a few planned walks. Positions come from
 * the location configuration, and the walks from the planner in MapMovementUtils, so the view
 * shows the same data and mesh a match uses. The order numbers stack the parts: lines (1) lie
 * under dots (2), and dots under labels (3).
 */
#include "match/replay/map/map_preview.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/world/world_objects.h"
#include "match/replay/core/entity_utils.h"
#include "match/replay/map/map_movement.h"

namespace tolva::match {

namespace {

void Dot(Object& parent, const std::string& name, Vec3 at, float size, Color tint) {
  Object& o = parent.AddChild(name);
  o.EditTransform().position = at;
  auto& s = o.Add<WorldSprite>();
  s.size = {size, size};
  s.tint = tint;
  s.order = 2;
}

void Label(Object& parent, const std::string& name, Vec3 at, const std::string& text) {
  Object& o = parent.AddChild(name + "Label");
  o.EditTransform().position = at + Vec3{0, 0, 14};
  auto& t = o.Add<WorldText>();
  t.text = text;
  t.size = 16;
  t.order = 3;
}

}  // namespace

void MapPreview::Start() {
  MapLocationConfig* cfg = locations.get();
  if (!cfg) return;
  Object& root = object();
  const Color blue{0.22f, 0.64f, 1, 1}, red{1, 0.33f, 0.41f, 1}, spot{1, 0.77f, 0.24f, 1};
  for (auto& [name, e] : cfg->_dict) {
    Dot(root, name, e.worldPosition, 10, spot);
    Label(root, name, e.worldPosition, name);
    if (!showSpots) continue;
    Dot(root, name + "BluePreFight", e.bluePreFightPosition, 5, blue);
    Dot(root, name + "RedPreFight", e.redPreFightPosition, 5, red);
    Dot(root, name + "BlueMinions", e.blueMinionStartPosition, 4, blue);
    Dot(root, name + "RedMinions", e.redMinionStartPosition, 4, red);
  }
  if (MatchEntityConfig* entities = cfg->GetMatchEntityConfig())
    for (auto& [name, e] : entities->_dict) Dot(root, name, e.fixedPosition, 6, {1, 1, 1, 0.9f});
  if (!showWalks) return;
  // Walks from Blue's base to far spots: each must bend around the jungle's walls.
  int n = 0;
  for (auto to : {pm::LOCATION_R00, pm::LOCATION_R01, pm::LOCATION_O1, pm::LOCATION_R02, pm::LOCATION_N3}) {
    auto a = cfg->GetWorldPosition(pm::LOCATION_B01), b = cfg->GetWorldPosition(to);
    // A spot without a position is skipped before `n` is counted up, so the walk names stay
    // consecutive.
    if (!a || !b) continue;
    // The path starts at time 0 and just its positions are drawn. A failed mesh query comes back
    // as the straight segment, so a line that cuts through walls points to a missing mesh or an
    // unreachable spot.
    MovementPath path = MapMovementUtils::GetMoveToPath(*a, *b, 0, MapMovementUtils::playerVelocity, to);
    Object& o = root.AddChild("Walk" + std::to_string(n++));
    auto& line = o.Add<WorldLine>();
    line.width = 3;
    line.color = {1, 1, 1, 0.7f};
    line.order = 1;
    std::vector<Vec3> points;
    for (auto& p : path) points.push_back(p.position);
    line.SetPoints(std::move(points));
  }
}

TOLVA_COMPONENT(MapPreview);

}  // namespace tolva::match

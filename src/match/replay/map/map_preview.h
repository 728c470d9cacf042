#pragma once
// A developer view of the match map: the ground, every location's spots, the fixed entities and a few walks
// planned on the walkable mesh, to check that spots lie on the ground and walks keep to it.
#include "engine/scene/component.h"
#include "match/replay/map/map_locations.h"

namespace tolva::match {

/// Fills its object (the world of a map view) with markers when it starts.
class MapPreview : public Component {
 public:
  void Describe(Fields& f) override { f("locations", locations)("showSpots", showSpots)("showWalks", showWalks); }
  void Start() override;

  Handle<MapLocationConfig> locations;
  bool showSpots = true;
  bool showWalks = true;
};

}  // namespace tolva::match

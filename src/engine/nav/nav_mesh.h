#pragma once
// Walkable ground for the map: polygons on the x-z plane, searched for corner paths and nearest points.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace tolva {

/// A set of areas: bit i stands for the mesh's area i.
using AreaMask = uint16_t;
inline constexpr AreaMask kAllAreas = 0xffff;

/// A simple polygon (convex or not) in map units, x and z, either winding. Polygons join along edges whose
/// two corners they share.
struct NavPolygon {
  std::string area;  // one of the mesh's `areas`; empty for the first
  std::vector<Vec2> points;
  void Describe(Fields& f) { f("area", area)("points", points); }
};

enum class NavStatus : uint8_t { Ok, NotBuilt, StartOffMesh, EndOffMesh, NoRoute };

/// A walk from a start to an end through the corners between them. On success it holds at least the start and
/// the end (equal ones for a walk of no length); on failure it is empty.
struct NavPath {
  NavStatus status = NavStatus::NotBuilt;
  std::vector<Vec3> corners;

  bool Ok() const { return status == NavStatus::Ok; }
  float Length() const;
  /// The point `distance` along the walk, held at its ends; the origin for an empty walk.
  Vec3 PointAt(float distance) const;
  /// The unit heading `distance` along the walk; zero where the walk has no length.
  Vec3 DirectionAt(float distance) const;
};

/// The map's navigation mesh, from content: `Map: {NavMesh: {areas: [Ground, R12], polygons: [{area: R12,
/// points: [[0, 0], [40, 0], [40, 30]]}]}}`. At most 16 areas. Built when loaded, or by Build().
class NavMesh : public Asset {
 public:
  NavMesh();
  ~NavMesh() override;
  void Describe(Fields& f) override { f("areas", areas)("polygons", polygons)("snap", snap); }
  void OnAfterLoad() override;

  /// Builds from `areas` and `polygons`; on failure the mesh answers nothing and `error` says why.
  bool Build(std::string* error = nullptr);
  bool Built() const;

  /// The mask of one area by name; 0 when there is no such area.
  AreaMask Area(std::string_view name) const;
  /// The corner path between two points, each taken to the nearest walkable point within `snap`.
  NavPath FindPath(Vec3 start, Vec3 end, AreaMask mask = kAllAreas) const;
  /// The nearest walkable point within `maxDistance` (measured on the ground), or nothing.
  std::optional<Vec3> Nearest(Vec3 point, float maxDistance, AreaMask mask = kAllAreas) const;
  /// How many nearest-polygon searches the queries have run. A point on the mesh, or one far from every
  /// polygon of the mask, is answered from a grid of the triangles without one, with the search's own answer.
  size_t NearestSearches() const;

  std::vector<std::string> areas;
  std::vector<NavPolygon> polygons;
  float snap = 2;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva

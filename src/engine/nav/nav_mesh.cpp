#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/world/transform_math.h"

namespace tolva {

// ---- paths --------------------------------------------------------------------------------------------------------

float NavPath::Length() const {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += tolva::Length(corners[i] - corners[i - 1]);
  return sum;
}

Vec3 NavPath::PointAt(float distance) const {
  if (corners.empty()) return {};
  for (size_t i = 1; i < corners.size(); ++i) {
    float step = tolva::Length(corners[i] - corners[i - 1]);
    if (distance <= step && step > 0) return Lerp(corners[i - 1], corners[i], std::max(distance, 0.f) / step);
    distance -= step;
  }
  return corners.back();
}

Vec3 NavPath::DirectionAt(float distance) const {
  for (size_t i = 1; i < corners.size(); ++i) {
    Vec3 step = corners[i] - corners[i - 1];
    float len = tolva::Length(step);
    if (len > 0 && (distance < len || i + 1 == corners.size())) return Normalized(step);
    distance -= len;
  }
  return {};
}

// ---- building -----------------------------------------------------------------------------------------------------

namespace {

constexpr int kMaxPolys = 512;
constexpr unsigned short kNoNeighbour = 0xffff;  // a border edge

double Cross2(Vec2 o, Vec2 a, Vec2 b) { return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x); }

bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross2(a, b, p) > 0 && Cross2(b, c, p) > 0 && Cross2(c, a, p) > 0;
}

/// Ear clipping of a simple polygon; triangles come out counter-clockwise (x right, z up).
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& pts) {
  std::vector<int> idx(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) area += Cross2({}, pts[i], pts[(i + 1) % pts.size()]);
  if (area < 0) std::reverse(idx.begin(), idx.end());
  std::vector<std::array<int, 3>> tris;
  while (idx.size() > 3) {
    size_t n = idx.size(), ear = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
      if (Cross2(pts[a], pts[b], pts[c]) <= 0) continue;
      bool empty = std::none_of(idx.begin(), idx.end(), [&](int k) {
        return k != a && k != b && k != c && Inside(pts[k], pts[a], pts[b], pts[c]);
      });
      if (empty) ear = i;
    }
    if (ear == n) break;  // not simple: keep what was cut
    tris.push_back({idx[(ear + n - 1) % n], idx[ear], idx[(ear + 1) % n]});
    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  if (idx.size() == 3 && Cross2(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > 0) tris.push_back({idx[0], idx[1], idx[2]});
  return tris;
}

/// Triangles over shared, quantised corners, with each edge's neighbour, in Detour's layout.
struct PolySoup {
  float cell = 1;
  Vec2 origin;
  std::vector<unsigned short> verts;  // x, y, z cells
  std::vector<unsigned short> polys;  // 3 corners, then 3 neighbours, a triangle
  std::vector<unsigned short> flags;
  std::vector<unsigned char> areas;
  std::map<std::pair<int, int>, unsigned short> vertIndex;

  unsigned short Vertex(Vec2 p) {
    int qx = static_cast<int>(std::lround((p.x - origin.x) / cell));
    int qz = static_cast<int>(std::lround((p.y - origin.y) / cell));
    auto [it, added] = vertIndex.try_emplace({qx, qz}, static_cast<unsigned short>(verts.size() / 3));
    if (added) verts.insert(verts.end(), {static_cast<unsigned short>(qx), 0, static_cast<unsigned short>(qz)});
    return it->second;
  }
  void Add(unsigned short a, unsigned short b, unsigned short c, unsigned char area) {
    if (a == b || b == c || a == c) return;  // collapsed by quantising
    // Detour walks polygon corners clockwise seen from above.
    polys.insert(polys.end(), {a, c, b, kNoNeighbour, kNoNeighbour, kNoNeighbour});
    areas.push_back(area);
    flags.push_back(static_cast<unsigned short>(1u << area));
  }
  void Link() {
    std::map<std::pair<int, int>, size_t> open;  // edge -> slot of its first side
    for (size_t p = 0; p < polys.size() / 6; ++p)
      for (int e = 0; e < 3; ++e) {
        int a = polys[p * 6 + e], b = polys[p * 6 + (e + 1) % 3];
        auto key = std::minmax(a, b);
        auto it = open.find(key);
        if (it == open.end()) {
          open[key] = p * 6 + 3 + e;
          continue;
        }
        polys[it->second] = static_cast<unsigned short>(p);
        polys[p * 6 + 3 + e] = static_cast<unsigned short>(it->second / 6);
        open.erase(it);
      }
  }
};

/// The mesh's triangles over a coarse grid, for the nearest-point queries that need no search. Each cell lists the
/// triangles whose bounds, widened by `margin`, reach into it, in the order the search meets them, and the areas
/// among them. The margin keeps float rounding on the safe side: the grid only leaves out what the search could
/// not find.
struct PolyGrid {
  Vec2 origin;
  float cell = 1, margin = 0;
  int w = 0, h = 0;
  std::vector<AreaMask> areas;   // by cell
  std::vector<AreaMask> blocks;  // the areas of each block of kBlock x kBlock cells
  int blockW = 0;
  Vec2 inLo, inHi;              // a box within these lies in the mesh's tile as the search places it
  std::vector<uint32_t> first;  // by cell, and one past the last: the cell's run in `polys`
  std::vector<unsigned short> polys;
  std::vector<std::array<float, 4>> bounds;  // by triangle: x0, z0, x1, z1 as the mesh holds them
  mutable size_t searches = 0;
  const dtNavMesh* mesh = nullptr;
  const dtMeshTile* tile = nullptr;
  dtPolyRef base = 0;  // the reference of the tile's first polygon

  /// Cells by index, counted from the grid's corner; far outside the grid the count stops short of overflowing.
  int Column(float x) const { return Cell((x - origin.x) / cell); }
  int Row(float z) const { return Cell((z - origin.y) / cell); }
  static int Cell(float f) { return static_cast<int>(std::floor(std::clamp(f, -1e6f, 1e6f))); }
  size_t Index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x); }

  void Build(const dtNavMesh& built) {
    mesh = &built;
    tile = built.getTile(0);
    base = built.getPolyRefBase(tile);
    const dtMeshHeader& hd = *tile->header;
    const float lox = hd.bmin[0], loz = hd.bmin[2], hix = hd.bmax[0], hiz = hd.bmax[2];
    margin = 0.01f + 1e-5f * std::max({std::abs(lox), std::abs(loz), std::abs(hix), std::abs(hiz)});
    origin = {lox - 2 * margin, loz - 2 * margin};
    cell = std::max((std::max(hix - lox, hiz - loz) + 4 * margin) / kSide, 1 / 8.f);
    w = std::max(1, Column(hix + 2 * margin) + 1);
    h = std::max(1, Row(hiz + 2 * margin) + 1);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    areas.assign(cells, 0);
    bounds.assign(static_cast<size_t>(hd.polyCount), {});
    // The search walks the bounding-volume tree in storage order and meets its leaves in that order.
    std::vector<int> order;
    for (int n = 0; n < hd.bvNodeCount; ++n)
      if (tile->bvTree[n].i >= 0) order.push_back(tile->bvTree[n].i);
    std::vector<std::array<int, 4>> span(static_cast<size_t>(hd.polyCount));
    std::vector<uint32_t> count(cells + 1, 0);
    for (int p = 0; p < hd.polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      std::array<float, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (int k = 0; k < poly.vertCount; ++k) {
        const float* v = &tile->verts[poly.verts[k] * 3];
        b = {std::min(b[0], v[0]), std::min(b[1], v[2]), std::max(b[2], v[0]), std::max(b[3], v[2])};
      }
      bounds[static_cast<size_t>(p)] = b;
      span[static_cast<size_t>(p)] = {
          std::clamp(Column(b[0] - margin), 0, w - 1), std::clamp(Row(b[1] - margin), 0, h - 1),
          std::clamp(Column(b[2] + margin), 0, w - 1), std::clamp(Row(b[3] + margin), 0, h - 1)};
    }
    auto each = [&](int p, auto&& f) {
      const auto& c = span[static_cast<size_t>(p)];
      for (int z = c[1]; z <= c[3]; ++z)
        for (int x = c[0]; x <= c[2]; ++x) f(Index(x, z));
    };
    for (int p : order) each(p, [&](size_t i) { ++count[i + 1]; });
    first.assign(cells + 1, 0);
    for (size_t i = 0; i < cells; ++i) first[i + 1] = first[i] + count[i + 1];
    polys.assign(first.back(), 0);
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (int p : order)
      each(p, [&](size_t i) {
        polys[fill[i]++] = static_cast<unsigned short>(p);
        areas[i] |= static_cast<AreaMask>(1u << tile->polys[p].getArea());
      });
    blockW = (w + kBlock - 1) / kBlock;
    blocks.assign(static_cast<size_t>(blockW) * static_cast<size_t>((h + kBlock - 1) / kBlock), 0);
    for (int z = 0; z < h; ++z)
      for (int x = 0; x < w; ++x)
        blocks[static_cast<size_t>(z >> kBlockShift) * static_cast<size_t>(blockW) +
               static_cast<size_t>(x >> kBlockShift)] |= areas[Index(x, z)];
    inLo = {lox + margin, loz + margin};
    inHi = {hix - margin, hiz - margin};
  }

  /// False only when no triangle of `mask` comes within the square of half side `reach` around `p` on the ground.
  bool MayHold(Vec3 p, float reach, AreaMask mask) const {
    const float x0 = p.x - reach, x1 = p.x + reach, z0 = p.z - reach, z1 = p.z + reach;
    const int c0 = Column(x0), c1 = Column(x1), r0 = Row(z0), r1 = Row(z1);
    if (c1 < 0 || r1 < 0 || c0 >= w || r0 >= h) return false;  // every triangle lies inside the grid
    const int cx0 = std::max(c0, 0), cx1 = std::min(c1, w - 1), rz0 = std::max(r0, 0), rz1 = std::min(r1, h - 1);
    // A box over much of the map: the search itself answers faster than a walk over its cells.
    if ((cx1 - cx0 + 1) * (rz1 - rz0 + 1) > kMaxCells) return true;
    AreaMask near = 0;
    if ((cx1 - cx0 + 1) * (rz1 - rz0 + 1) > kFineCells) {
      // A wide box reads the blocks its cells lie in: fewer reads, and every area of its cells among them.
      for (int z = rz0 >> kBlockShift; z <= rz1 >> kBlockShift; ++z)
        for (int x = cx0 >> kBlockShift; x <= cx1 >> kBlockShift; ++x)
          near |= blocks[static_cast<size_t>(z) * static_cast<size_t>(blockW) + static_cast<size_t>(x)];
      return (near & mask) != 0;
    }
    for (int z = rz0; z <= rz1; ++z)
      for (int x = cx0; x <= cx1; ++x) near |= areas[Index(x, z)];
    return (near & mask) != 0;
  }

  /// Whether the search of this box looks at the mesh's tile: it looks in the tiles its corners fall into, so a
  /// box that ends on the mesh's far edge reaches into none.
  bool SearchesTile(const float* centre, const float* extents) const {
    float lo[3], hi[3];
    dtVsub(lo, centre, extents);
    dtVadd(hi, centre, extents);
    if (lo[0] >= inLo.x && lo[2] >= inLo.y && hi[0] <= inHi.x && hi[2] <= inHi.y) return true;
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    mesh->calcTileLoc(lo, &x0, &z0);
    mesh->calcTileLoc(hi, &x1, &z1);
    return x0 <= tile->header->x && tile->header->x <= x1 && z0 <= tile->header->y && tile->header->y <= z1;
  }

  /// The search's answer for a point at distance 0 from a triangle of the filter (over it, or on its edge):
  /// the first such triangle in the search's order, since nothing comes nearer and the search keeps the first
  /// of equals. Every such triangle contains the point, so the point's own cell lists all of them. 0 when the
  /// point is at distance 0 from none; the search then has to look further.
  dtPolyRef AtPoint(const dtNavMeshQuery& q, const dtQueryFilter& f, const float* centre, float* out) const {
    const int x = Column(centre[0]), z = Row(centre[2]);
    if (x < 0 || z < 0 || x >= w || z >= h) return 0;
    const size_t c = Index(x, z);
    if (!(areas[c] & f.getIncludeFlags())) return 0;
    for (uint32_t k = first[c]; k < first[c + 1]; ++k) {
      const unsigned short p = polys[k];
      const auto& b = bounds[p];
      if (centre[0] < b[0] || centre[0] > b[2] || centre[2] < b[1] || centre[2] > b[3]) continue;
      const dtPolyRef ref = base | p;
      // The filter's test, as the search applies it.
      const unsigned short flags = tile->polys[p].flags;
      if (!(flags & f.getIncludeFlags()) || (flags & f.getExcludeFlags())) continue;
      float closest[3];
      bool over = false;
      if (dtStatusFailed(q.closestPointOnPoly(ref, centre, closest, &over))) continue;
      // The search's measure: over the triangle, the height beyond the climb; beside it, the distance.
      float d;
      if (over) {
        d = std::abs(centre[1] - closest[1]) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dtVdistSqr(centre, closest);
      }
      if (d == 0) {
        dtVcopy(out, closest);
        return ref;
      }
    }
    return 0;
  }

  static constexpr float kSide = 256;
  static constexpr int kBlockShift = 3, kBlock = 1 << kBlockShift, kFineCells = 16;
  static constexpr int kMaxCells = 1024;
};

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  // Kept between queries, so that a query builds no filter and allocates nothing of its own; the search keeps
  // its open list and node pool in `query`.
  dtQueryFilter filter;
  std::array<dtPolyRef, kMaxPolys> route;
  std::array<float, kMaxPolys * 3> corners;
  PolyGrid grid;

  const dtQueryFilter& Filter(AreaMask mask) {
    filter.setIncludeFlags(mask);
    return filter;
  }
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::Built() const { return impl_ != nullptr; }

void NavMesh::OnAfterLoad() {
  std::string error;
  if (!polygons.empty() && !Build(&error)) log::Error("navigation mesh " + Name() + ": " + error);
}

AreaMask NavMesh::Area(std::string_view name) const {
  auto it = std::find(areas.begin(), areas.end(), name);
  return it == areas.end() ? 0 : static_cast<AreaMask>(1u << (it - areas.begin()));
}

bool NavMesh::Build(std::string* error) {
  impl_.reset();
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (areas.size() > 16) return fail("at most 16 areas");
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (auto& poly : polygons)
    for (Vec2 p : poly.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail("a corner is not finite");
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  if (polygons.empty()) return fail("no polygons");
  PolySoup soup;
  // Fine cells keep corners where content put them; 60000 cells fit the 16-bit corner coordinates.
  soup.cell = std::max(1 / 32.f, std::max(hi.x - lo.x, hi.y - lo.y) / 60000);
  soup.origin = lo;
  for (auto& poly : polygons) {
    auto it = std::find(areas.begin(), areas.end(), poly.area);
    if (!poly.area.empty() && it == areas.end()) return fail("unknown area \"" + poly.area + "\"");
    auto area = static_cast<unsigned char>(poly.area.empty() ? 0 : it - areas.begin());
    std::vector<unsigned short> v;
    for (Vec2 p : poly.points) v.push_back(soup.Vertex(p));
    for (auto& t : Triangulate(poly.points)) soup.Add(v[t[0]], v[t[1]], v[t[2]], area);
  }
  if (soup.areas.empty()) return fail("the polygons have no area");
  if (soup.verts.size() / 3 >= 0xffff) return fail("too many corners");
  soup.Link();

  dtNavMeshCreateParams params{};
  params.verts = soup.verts.data();
  params.vertCount = static_cast<int>(soup.verts.size() / 3);
  params.polys = soup.polys.data();
  params.polyFlags = soup.flags.data();
  params.polyAreas = soup.areas.data();
  params.polyCount = static_cast<int>(soup.areas.size());
  params.nvp = 3;
  params.walkableHeight = 2;
  params.walkableRadius = 0;
  params.walkableClimb = 1;
  params.bmin[0] = lo.x;
  params.bmin[1] = 0;
  params.bmin[2] = lo.y;
  params.bmax[0] = hi.x;
  params.bmax[1] = 1;
  params.bmax[2] = hi.y;
  params.cs = soup.cell;
  params.ch = 1;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the polygons do not make a mesh");
  auto impl = std::make_unique<Impl>();
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("the mesh did not initialise");
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 4096))) return fail("no path search");
  impl->grid.Build(*impl->mesh);
  impl_ = std::move(impl);
  return true;
}

// ---- queries ------------------------------------------------------------------------------------------------------

namespace {

/// The nearest polygon within `reach` on the ground; 0 when there is none. Points on the mesh and points far from
/// any polygon of the filter are answered from the grid, with the search's own answer.
dtPolyRef Snap(const dtNavMeshQuery& q, const PolyGrid& grid, Vec3 p, float reach, const dtQueryFilter& f, float* out) {
  const float centre[3] = {p.x, 0, p.z};
  const bool finite = std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(reach);
  if (finite && !grid.MayHold(p, reach, f.getIncludeFlags())) return 0;
  const float extents[3] = {reach, 1, reach};
  if (finite && grid.SearchesTile(centre, extents))
    if (dtPolyRef ref = grid.AtPoint(q, f, centre, out)) return ref;
  ++grid.searches;
  dtPolyRef ref = 0;
  if (dtStatusFailed(q.findNearestPoly(centre, extents, &f, &ref, out))) return 0;
  if (ref && dtVdist2DSqr(centre, out) > reach * reach) return 0;
  return ref;
}

}  // namespace

NavPath NavMesh::FindPath(Vec3 start, Vec3 end, AreaMask mask) const {
  NavPath path;
  if (!impl_) return path;
  Impl& m = *impl_;
  const dtQueryFilter& filter = m.Filter(mask);
  float a[3], b[3];
  dtPolyRef from = Snap(*m.query, m.grid, start, snap, filter, a);
  dtPolyRef to = Snap(*m.query, m.grid, end, snap, filter, b);
  if (!from || !to) {
    path.status = from ? NavStatus::EndOffMesh : NavStatus::StartOffMesh;
    return path;
  }
  dtPolyRef* route = m.route.data();
  int count = 0;
  dtStatus s = m.query->findPath(from, to, a, b, &filter, route, &count, kMaxPolys);
  path.status = NavStatus::NoRoute;
  // A partial result ends short of the end's polygon: there is no way there.
  if (dtStatusFailed(s) || count == 0 || route[count - 1] != to) return path;
  float* corners = m.corners.data();
  int n = 0;
  if (dtStatusFailed(m.query->findStraightPath(a, b, route, count, corners, nullptr, nullptr, &n, kMaxPolys)))
    return path;
  path.corners.reserve(std::max(n, 2));
  for (int i = 0; i < n; ++i) path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  // A walk of no length still has its start and its end.
  if (path.corners.size() < 2) path.corners.assign({{a[0], a[1], a[2]}, {b[0], b[1], b[2]}});
  path.status = NavStatus::Ok;
  return path;
}

size_t NavMesh::NearestSearches() const { return impl_ ? impl_->grid.searches : 0; }

std::optional<Vec3> NavMesh::Nearest(Vec3 point, float maxDistance, AreaMask mask) const {
  if (!impl_ || !(maxDistance >= 0)) return std::nullopt;
  float out[3];
  if (!Snap(*impl_->query, impl_->grid, point, maxDistance, impl_->Filter(mask), out)) return std::nullopt;
  return Vec3{out[0], out[1], out[2]};
}

TOLVA_ASSET(NavMesh);

}  // namespace tolva

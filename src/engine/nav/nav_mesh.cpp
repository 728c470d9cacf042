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

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  // Kept between queries, so that a query builds no filter and allocates nothing of its own; the search keeps
  // its open list and node pool in `query`.
  dtQueryFilter filter;
  std::array<dtPolyRef, kMaxPolys> route;
  std::array<float, kMaxPolys * 3> corners;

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
  impl_ = std::move(impl);
  return true;
}

// ---- queries ------------------------------------------------------------------------------------------------------

namespace {

/// The nearest polygon within `reach` on the ground; 0 when there is none.
dtPolyRef Snap(const dtNavMeshQuery& q, Vec3 p, float reach, const dtQueryFilter& f, float* out) {
  const float centre[3] = {p.x, 0, p.z}, extents[3] = {reach, 1, reach};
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
  dtPolyRef from = Snap(*m.query, start, snap, filter, a);
  dtPolyRef to = Snap(*m.query, end, snap, filter, b);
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

std::optional<Vec3> NavMesh::Nearest(Vec3 point, float maxDistance, AreaMask mask) const {
  if (!impl_ || !(maxDistance >= 0)) return std::nullopt;
  float out[3];
  if (!Snap(*impl_->query, point, maxDistance, impl_->Filter(mask), out)) return std::nullopt;
  return Vec3{out[0], out[1], out[2]};
}

TOLVA_ASSET(NavMesh);

}  // namespace tolva

/*
 * Turns meshes, polylines and particle lists held in an object's own units into one MeshCmd in
 * pixels for the draw list. The setters store new data and mark the drawing dirty; Draw later maps
 * that data through the context's rectangle, flipping y because the data has y up and pixels have
 * y down. The radar chart goes through SetMesh, while polylines and particles take their triangles
 * from BuildPolyline and AddParticleSquare.
 */
#include "engine/world/mesh_graphic.h"

#include "engine/world/world_objects.h"

#include <cmath>
#include <numbers>

#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

namespace {

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// An unresolved sprite gives the same 0 as an empty one, so the callers still draw their
// triangles.
TextureId TextureOf(const std::string& sprite, float pixelHeight) {
  if (sprite.empty()) return 0;
  auto info = SpriteCatalogue::Get().Resolve(sprite, pixelHeight);
  return info ? info->texture : 0;
}

}  // namespace

void MeshGraphic::SetMesh(std::vector<MeshVertex> v, std::vector<int> i) {
  vertices = std::move(v);
  indices = std::move(i);
  object().MarkDrawDirty();
}

void MeshGraphic::SetRadar(const std::vector<float>& values, Color inner, Color outer) {
  std::vector<MeshVertex> v{{{0.5f, 0.5f}, inner, {0.5f, 0.5f}}};
  std::vector<int> idx;
  int n = static_cast<int>(values.size());
  for (int k = 0; k < n; ++k) {
    float r = std::isfinite(values[k]) ? std::clamp(values[k], 0.f, 1.f) * 0.5f : 0.f;
    // The angle is measured clockwise from up, hence sine for x and cosine for y: of four values,
    // the second (k = 1) at 0.5 has r = 0.25 and lands at (0.75, 0.5).
    float a = 2 * std::numbers::pi_v<float> * k / n;
    Vec2 p{0.5f + r * std::sin(a), 0.5f + r * std::cos(a)};
    v.push_back({p, outer, p});
    // Vertex 0 is the centre, so tip k is vertex 1 + k, and the modulo joins the last tip to the
    // first. Fewer than three values enclose no area.
    if (n >= 3) idx.insert(idx.end(), {0, 1 + k, 1 + (k + 1) % n});
  }
  SetMesh(std::move(v), std::move(idx));
}

void MeshGraphic::Draw(DrawContext& ctx) {
  const Rect& r = ctx.pixels;
  auto mesh = std::make_shared<MeshCmd>();
  mesh->texture = TextureOf(sprite, r.h);
  Color tint = color;
  tint.a *= ctx.alpha;
  for (const MeshVertex& v : vertices)
    mesh->vertices.push_back({{r.x + v.pos.x * r.w, r.y + (1 - v.pos.y) * r.h}, v.color * tint, v.uv});
  int count = static_cast<int>(mesh->vertices.size());
  // The range is tested before the vertex is read. A vertex that is not finite stays in the list,
  // since removing it would shift every later index.
  auto ok = [&](int i) { return i >= 0 && i < count && Finite(mesh->vertices[i].pos); };
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    if (ok(indices[t]) && ok(indices[t + 1]) && ok(indices[t + 2]))
      mesh->indices.insert(mesh->indices.end(), {indices[t], indices[t + 1], indices[t + 2]});
  if (!mesh->indices.empty() && tint.a > 0) ctx.list.Mesh(std::move(mesh));
}

void PolylineGraphic::SetPoints(std::vector<Vec2> p) {
  if (p == points) return;
  points = std::move(p);
  object().MarkDrawDirty();
}

void PolylineGraphic::Draw(DrawContext& ctx) {
  const Rect& r = ctx.pixels;
  Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  std::vector<Vec2> px;
  px.reserve(points.size());
  // With the centre at (100, 100) and a scale of 2, the point (10, 5) becomes pixel (120, 90).
  for (Vec2 p : points) px.push_back({centre.x + p.x * ctx.scale, centre.y - p.y * ctx.scale});
  Color c = color;
  c.a *= ctx.alpha;
  auto mesh = std::make_shared<MeshCmd>();
  BuildPolyline(px, width * ctx.scale, c, *mesh);
  if (!mesh->indices.empty()) ctx.list.Mesh(std::move(mesh));
}

void ParticleGraphic::SetParticles(std::vector<Particle> p) {
  particles_ = std::move(p);
  object().MarkDrawDirty();
}

void ParticleGraphic::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  const Rect& r = ctx.pixels;
  Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
  auto mesh = std::make_shared<MeshCmd>();
  mesh->texture = TextureOf(sprite, 64);
  mesh->vertices.reserve(particles_.size() * 4);
  mesh->indices.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    Vec2 c{centre.x + p.position.x * ctx.scale, centre.y - p.position.y * ctx.scale};
    float half = p.size * ctx.scale / 2;
    Color col = p.color * color;
    col.a *= ctx.alpha;
    AddParticleSquare(c, half, col, *mesh);
  }
  if (!mesh->indices.empty()) ctx.list.Mesh(std::move(mesh));
}

TOLVA_COMPONENT(MeshGraphic, "mesh");
TOLVA_COMPONENT(ParticleGraphic, "particleView");
TOLVA_COMPONENT(PolylineGraphic, "polyline");

}  // namespace tolva

/*
 * Draws sprites, particles, lines and text that sit on a map, and builds the triangles that lines
 * and particles need. Each DrawWorld takes the object's place and scale relative to its map,
 * projects through the context's camera into pixels, and adds commands to the draw list when there
 * is something to show. BuildPolyline and AddParticleSquare append to a mesh that may already hold
 * vertices, so their indices start from its current vertex count. Setters mark the drawing dirty
 * so that a change gets drawn.
 */
#include "engine/world/world_objects.h"

#include <cmath>

#include "engine/anim/particles.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/enums.h"

namespace tolva {

namespace {

constexpr float kSamePoint = 0.01f;  // pixels

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// The unit normal of a segment: from (0, 0) to (10, 0) it is (0, 1). The two points must differ,
// or the division is by zero; BuildPolyline ensures this by dropping near-repeats first.
Vec2 Normal(Vec2 from, Vec2 to) {
  Vec2 d = to - from;
  float l = Length(d);
  return {-d.y / l, d.x / l};
}
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void Dot(Vec2 c, float half, Color color, MeshCmd& out) {
  int base = static_cast<int>(out.vertices.size());
  out.vertices.push_back({{c.x - half, c.y - half}, color, {0, 0}});
  out.vertices.push_back({{c.x + half, c.y - half}, color, {1, 0}});
  out.vertices.push_back({{c.x + half, c.y + half}, color, {1, 1}});
  out.vertices.push_back({{c.x - half, c.y + half}, color, {0, 1}});
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

/// The offset from a point to the edge of the line on the left side, mitred between two segment normals.
Vec2 Miter(Vec2 n0, Vec2 n1, float half) {
  Vec2 m = n0 + n1;
  float l = Length(m);
  if (l < 1e-3f) return n0 * half;  // the line turns straight back
  m = m * (1 / l);
  // Sharp corners would spike far out: the miter stops at four half-widths.
  float cosine = std::max(m.x * n0.x + m.y * n0.y, 0.25f);
  return m * (half / cosine);
}

}  // namespace

void BuildPolyline(const std::vector<Vec2>& raw, float width, Color color, MeshCmd& out) {
  std::vector<Vec2> pts;
  // Distance is measured from the last point kept, not the last one read, so a run of tiny steps
  // still adds a point once it has moved far enough.
  for (Vec2 p : raw)
    if (Finite(p) && (pts.empty() || Length(p - pts.back()) >= kSamePoint)) pts.push_back(p);
  // A width that is not finite or is negative becomes 0 and draws nothing.
  float half = std::isfinite(width) ? std::max(width, 0.f) / 2 : 0.f;
  if (pts.empty() || half <= 0) return;
  if (pts.size() == 1) return Dot(pts[0], half, color, out);
  int base = static_cast<int>(out.vertices.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    // An end point has one segment, so both normals are the same there and the line ends square.
    Vec2 n0 = i > 0 ? Normal(pts[i - 1], pts[i]) : Normal(pts[0], pts[1]);
    Vec2 n1 = i + 1 < pts.size() ? Normal(pts[i], pts[i + 1]) : n0;
    Vec2 off = Miter(n0, n1, half);
    // The texture runs along the line by point number, not by length: three points get 0, 0.5 and
    // 1. At least two points remain here, so the divisor is not zero.
    float v = static_cast<float>(i) / (pts.size() - 1);
    out.vertices.push_back({pts[i] + off, color, {v, 0}});
    out.vertices.push_back({pts[i] - off, color, {v, 1}});
  }
  for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) {
    // Each point added two vertices, so segment i uses a and a + 1 at its start and a + 2 and a +
    // 3 at its end, as two triangles. Three points make six vertices and twelve indices.
    int a = base + 2 * i;
    out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

void AddParticleSquare(Vec2 c, float half, Color color, MeshCmd& out) {
  if (!Finite(c) || !std::isfinite(half) || half <= 0) return;
  // Taken before the four corners are added: the second square in an empty mesh starts at vertex
  // 4.
  int base = static_cast<int>(out.vertices.size());
  out.vertices.push_back({{c.x - half, c.y - half}, color, {0, 0}});
  out.vertices.push_back({{c.x + half, c.y - half}, color, {1, 0}});
  out.vertices.push_back({{c.x + half, c.y + half}, color, {1, 1}});
  out.vertices.push_back({{c.x - half, c.y + half}, color, {0, 1}});
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void WorldSprite::SetSprite(std::string address) {
  if (address == sprite) return;
  sprite = std::move(address);
  object().MarkDrawDirty();
}

void WorldSprite::SetTint(Color c) {
  if (c == tint) return;
  tint = c;
  object().MarkDrawDirty();
}

void WorldSprite::SetAlpha(float a) {
  Color c = tint;
  c.a = a;
  // Going through SetTint means an unchanged alpha marks nothing dirty.
  SetTint(c);
}

void WorldSprite::DrawWorld(WorldDrawContext& ctx) {
  Vec2 c = ctx.ToScreen(Position());
  Vec3 k = Scale();
  // The sprite lies flat on the map, so its height follows the z scale. The absolute value keeps
  // the size positive under a mirrored scale.
  float w = std::abs(size.x * k.x) * ctx.pixelsPerUnit, h = std::abs(size.y * k.z) * ctx.pixelsPerUnit;
  QuadCmd q;
  // Pixel y grows downwards: a pivot at the bottom (0) puts the sprite above the point.
  q.rect = {c.x - w * pivot.x, c.y - h * (1 - pivot.y), w, h};
  q.color = tint;
  q.color.a *= ctx.alpha;
  q.rotation = -object().transform().rotation.y;
  float reach = std::max(w, h);  // covers any rotation
  if (q.color.a <= 0 || !Finite(c) || !ctx.Touches({c.x - reach, c.y - reach, 2 * reach, 2 * reach})) return;
  if (!sprite.empty()) {
    auto info = SpriteCatalogue::Get().Resolve(sprite, h);
    // A named sprite that does not resolve draws nothing, rather than a plain rectangle in its
    // place.
    if (!info) return;
    q.texture = info->texture;
  } else {
    if (round) q.radius = std::min(w, h) / 2;
    if (border > 0) q.border = border * ctx.pixelsPerUnit;
  }
  ctx.list.Quad(q);
}

void WorldParticles::DrawWorld(WorldDrawContext& ctx) {
  // The emitter is looked up on each draw, so nothing is held that could outlive it.
  const ParticleEmitter* emitter = object().Get<ParticleEmitter>();
  if (!emitter || emitter->Particles().empty() || tint.a * ctx.alpha <= 0) return;
  Vec3 at = Position();
  float k = std::abs(Scale().x);
  auto mesh = std::make_shared<MeshCmd>();
  if (!sprite.empty())
    if (auto info = SpriteCatalogue::Get().Resolve(sprite, 32)) mesh->texture = info->texture;
  for (const Particle& p : emitter->Particles()) {
    // A particle moves in two dimensions: its y runs along the map's z, and the height stays the
    // object's. The x scale serves both directions and the size.
    Vec2 c = ctx.ToScreen({at.x + p.position.x * k, at.y, at.z + p.position.y * k});
    float half = p.size * k * ctx.pixelsPerUnit / 2;
    Color col = p.color * tint;
    col.a *= ctx.alpha;
    AddParticleSquare(c, half, col, *mesh);
  }
  if (!mesh->indices.empty()) ctx.list.Mesh(std::move(mesh));
}

void WorldLine::SetPoints(std::vector<Vec3> p) {
  points = std::move(p);
  object().MarkDrawDirty();
}

void WorldLine::DrawWorld(WorldDrawContext& ctx) {
  Vec3 at = Position();
  std::vector<Vec2> px;
  px.reserve(points.size());
  // The object's position is added but its scale is not applied, so the line's shape and width
  // change with the camera's zoom alone.
  for (const Vec3& p : points) px.push_back(ctx.ToScreen(at + p));
  auto mesh = std::make_shared<MeshCmd>();
  Color c = color;
  c.a *= ctx.alpha;
  BuildPolyline(px, width * ctx.pixelsPerUnit, c, *mesh);
  if (!mesh->indices.empty()) ctx.list.Mesh(std::move(mesh));
}

void WorldText::SetText(std::string t) {
  if (t == text) return;
  text = std::move(t);
  object().MarkDrawDirty();
}

void WorldText::DrawWorld(WorldDrawContext& ctx) {
  float px = size * std::abs(Scale().x) * ctx.pixelsPerUnit;
  if (text.empty() || px < 1 || color.a * ctx.alpha <= 0) return;
  // Layout is kept between draws and redone when the text or its pixel size changes, so a zoom
  // lays the text out again while a move does not.
  if (!layout_ || laidText_ != text || laidSize_ != px) {
    TextStyle st;
    st.face = font;
    st.size = px;
    st.color = color;
    TextBox box;
    box.wrap = false;
    box.align = TextAlign::Center;
    layout_ = TextEngine::Get().Layout(text, st, box, false);
    laidText_ = text;
    laidSize_ = px;
  }
  Vec2 c = ctx.ToScreen(Position());
  // Run origins count from the layout's top left corner, so half the laid-out size is taken off to
  // centre the text. The visibility test has to come after layout because it needs this size.
  Vec2 topLeft{c.x - layout_->size.x / 2, c.y - layout_->size.y / 2};
  if (!ctx.Touches({topLeft.x, topLeft.y, layout_->size.x, layout_->size.y})) return;
  for (auto& placed : layout_->runs) {
    TextCmd t;
    t.origin = topLeft + placed.origin;
    t.run = placed.run;
    t.color = color;
    t.alpha = ctx.alpha;
    ctx.list.Text(t);
  }
}

TOLVA_COMPONENT(WorldSprite, "worldSprite");
TOLVA_COMPONENT(WorldLine, "worldLine");
TOLVA_COMPONENT(WorldText, "worldText");
TOLVA_COMPONENT(WorldParticles, "worldParticles");

}  // namespace tolva

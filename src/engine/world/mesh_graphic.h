#pragma once
#include <string>
#include <vector>
#include "engine/anim/particles.h"

#include "engine/ui/graphic.h"

namespace tolva {

/// A corner of a mesh: `pos` as fractions of the object's rectangle (lower-left origin, y up).
struct MeshVertex {
  Vec2 pos;
  Color color{1, 1, 1, 1};
  Vec2 uv;
  void Describe(Fields& f) { f("pos", pos)("color", color)("uv", uv); }
};

/// Triangles with vertex colours and texture coordinates, stretched over the object's rectangle and tinted
/// by `color`. Triangles that name a missing vertex are skipped.
class MeshGraphic : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("vertices", vertices)("indices", indices)("sprite", sprite);
  }
  void Draw(DrawContext& ctx) override;

  void SetMesh(std::vector<MeshVertex> v, std::vector<int> i);
  /// A radar chart: one spoke per value (0..1 of the radius), the first pointing up, going clockwise, as a fan
  /// from the centre coloured `inner` there and `outer` at the tips.
  void SetRadar(const std::vector<float>& values, Color inner, Color outer);

  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
  std::string sprite;  // optional texture, by catalogue address
};

/// A polyline through `points` in reference units from the centre of the object's rectangle (y up), `width`
/// units wide, in `color`.
class PolylineGraphic : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("points", points)("width", width);
  }
  void Draw(DrawContext& ctx) override;
  void SetPoints(std::vector<Vec2> p);

  std::vector<Vec2> points;
  float width = 3;
};

/// Draws the particles (their `position` in reference units from the centre of the object's rectangle, y up,
/// `size` their width in units) a particle system hands it, as squares (or `sprite`) in one mesh, tinted by `color`.
class ParticleGraphic : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("sprite", sprite);
  }
  void Draw(DrawContext& ctx) override;
  void SetParticles(std::vector<Particle> p);
  const std::vector<Particle>& Particles() const { return particles_; }

  std::string sprite;

 private:
  std::vector<Particle> particles_;
};

}  // namespace tolva

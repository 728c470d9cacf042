#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/text.h"
#include "engine/ui/enums.h"
#include "engine/world/world_view.h"

namespace tolva {

/// A picture on the map, placed by its pivot (by default its centre) at the object's position. `size` is in world units
/// (x along the map's x, y along its z); the object's rotation about y turns it.
class WorldSprite : public WorldDrawable {
 public:
  void Describe(Fields& f) override {
    WorldDrawable::Describe(f);
    f("sprite", sprite)("tint", tint)("size", size)("pivot", pivot)("round", round)("border", border);
  }
  void DrawWorld(WorldDrawContext& ctx) override;
  void SetSprite(std::string address);
  void SetTint(Color c);
  /// The tint's alpha alone, colour kept.
  void SetAlpha(float a);

  std::string sprite;  // a catalogue address; empty: a plain tinted rectangle
  Color tint{1, 1, 1, 1};
  Vec2 size{16, 16};
  Vec2 pivot{0.5f, 0.5f};  // the point of the sprite at the object's place, as fractions (0, 0: lower left)
  bool round = false;      // a plain sprite drawn as an ellipse
  float border = 0;        // a plain sprite drawn as an outline this many world units wide
};

class ParticleEmitter;

/// Draws the particles of the emitter on its own object on the map: a particle's `position` is in world units
/// from the object's place (x along the map's x, y along its z), `size` its width; squares, or `sprite`, tinted.
class WorldParticles : public WorldDrawable {
 public:
  void Describe(Fields& f) override {
    WorldDrawable::Describe(f);
    f("sprite", sprite)("tint", tint);
  }
  void DrawWorld(WorldDrawContext& ctx) override;

  std::string sprite;
  Color tint{1, 1, 1, 1};
};

/// A polyline on the map through `points` (relative to the object's position), `width` world units wide.
/// Repeated points are dropped; a single point draws as a square dot.
class WorldLine : public WorldDrawable {
 public:
  void Describe(Fields& f) override {
    WorldDrawable::Describe(f);
    f("points", points)("width", width)("color", color);
  }
  void DrawWorld(WorldDrawContext& ctx) override;
  void SetPoints(std::vector<Vec3> p);

  std::vector<Vec3> points;
  float width = 4;
  Color color{1, 1, 1, 1};
};

/// Triangles for a polyline through pixel points, `width` pixels wide with mitred joins. Points closer than a
/// hundredth of a pixel to the previous one are skipped, so every vertex is finite.
void BuildPolyline(const std::vector<Vec2>& points, float width, Color color, MeshCmd& out);

/// Two triangles for a particle: a square `half` pixels from its centre to each side, covering the whole texture.
/// A particle whose centre or size is not finite, or whose size is not positive, adds nothing.
void AddParticleSquare(Vec2 centre, float half, Color color, MeshCmd& out);

/// Plain text on the map, centred on the object's position; `size` is the font size in world units.
class WorldText : public WorldDrawable {
 public:
  void Describe(Fields& f) override {
    WorldDrawable::Describe(f);
    f("text", text)("size", size)("color", color)("font", font);
  }
  void DrawWorld(WorldDrawContext& ctx) override;
  void SetText(std::string t);

  std::string text;
  float size = 24;
  Color color{1, 1, 1, 1};
  FontFace font = FontFace::SemiBold;

 private:
  std::shared_ptr<TextLayout> layout_;
  std::string laidText_;
  float laidSize_ = 0;
};

}  // namespace tolva

#pragma once
#include "engine/gfx/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/world/camera.h"

namespace tolva {

/// What a world object needs to draw itself through a camera.
struct WorldDrawContext {
  DrawList& list;
  const Camera& camera;
  Rect target;  // the view's pixel rectangle, top-left origin; drawing is clipped to it
  float pixelsPerUnit = 1;
  float alpha = 1;
  Vec2 ToScreen(Vec3 world) const { return camera.WorldToScreen(world, target); }
  /// Whether a pixel rectangle touches the view at all.
  bool Touches(const Rect& pixels) const;
};

/// A component that draws in the world, at its object's place in the map: its `Transform.position` carried
/// through the placements of its parents up to the nearest world view (so a marker follows the entity it sits
/// on). Lower `order` draws first; equal orders draw in tree order.
class WorldDrawable : public Component {
 public:
  void Describe(Fields& f) override { f("order", order); }
  virtual void DrawWorld(WorldDrawContext& ctx) = 0;
  Vec3 Position() const;
  /// The object's scale times its parents' up to the nearest world view; sizes are multiplied by it.
  Vec3 Scale() const;
  int order = 0;
};

/// An object's place in the map it is drawn in (see `WorldDrawable`), drawable or not.
Vec3 MapPosition(const Object& o);

/// Draws the world objects under `world` (by default its own object's descendants) through `camera` into its
/// own rectangle, clipped to it.
class WorldView : public Graphic {
 public:
  void Describe(Fields& f) override {
    Graphic::Describe(f);
    f("camera", camera)("world", world);
  }
  void OnAfterLoad() override;
  void Draw(DrawContext& ctx) override;

  /// The world point under a window pixel; nullopt without a camera.
  std::optional<Vec3> WorldAt(Vec2 pixel) const;

  Handle<Camera> camera;
  Handle<Object> world;

 private:
  Rect drawn_;  // pixels, from the last draw
};

}  // namespace tolva

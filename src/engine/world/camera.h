#pragma once
#include "engine/scene/component.h"

namespace tolva {

/// An orthographic camera looking straight down at the map, which lies in the x-z plane: screen right is +x
/// and screen up is +z, so a larger z is a smaller pixel y. It sits at its object's `Transform.position`
/// (x and z; y is ignored). `size` is half the height of the view in world units.
class Camera : public Component {
 public:
  void Describe(Fields& f) override { f("size", size)("viewport", viewport); }

  /// The pixel rectangle (top-left origin) the camera draws into, inside `target`.
  Rect ViewRect(const Rect& target) const;
  /// Window pixels per world unit when drawing into `target`.
  float PixelsPerUnit(const Rect& target) const;
  Vec2 WorldToScreen(Vec3 world, const Rect& target) const;
  /// The point on the ground (y = 0) under `pixel`.
  Vec3 ScreenToWorld(Vec2 pixel, const Rect& target) const;
  /// The same against the rectangle the camera was last drawn into (the whole window until then).
  Vec2 WorldToScreen(Vec3 world) const { return WorldToScreen(world, Target()); }
  Vec3 ScreenToWorld(Vec2 pixel) const { return ScreenToWorld(pixel, Target()); }
  /// The world rectangle in view (x, z of the lower-left corner, width, depth).
  Rect VisibleWorld(const Rect& target) const;

  /// Set by the view that draws through this camera.
  void SetTarget(const Rect& pixels) { target_ = pixels; }
  Rect Target() const;

  float size = 512;
  Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the target, lower-left origin

 private:
  Rect target_;
};

}  // namespace tolva

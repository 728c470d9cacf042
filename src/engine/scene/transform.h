#pragma once
#include "engine/core/describe.h"

namespace tolva {

/// Position, rotation and scale of an object, and the rectangle it takes in its parent's rectangle.
/// Rectangles follow anchors and pivot, y up: anchors are fractions of the parent, `position.x/y` is the
/// anchored position (pivot against the anchor point), `sizeDelta` adds to the anchored span.
struct Transform {
  Vec3 position;
  Vec3 rotation;  // Euler angles in degrees
  Vec3 scale{1, 1, 1};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{0, 0};

  void Describe(Fields& f) {
    f("position", position)("rotation", rotation)("scale", scale)("anchorMin", anchorMin)("anchorMax", anchorMax);
    f("pivot", pivot)("sizeDelta", sizeDelta);
  }

  /// The rectangle in the parent's space (lower-left origin) for a parent rectangle of the given size.
  Rect InParent(Vec2 parentSize) const;
  /// Stretches to the parent's whole rectangle with the given insets.
  void Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

}  // namespace tolva

#include "engine/scene/transform.h"

namespace tolva {

Rect Transform::InParent(Vec2 parentSize) const {
  float minX = anchorMin.x * parentSize.x, maxX = anchorMax.x * parentSize.x;
  float minY = anchorMin.y * parentSize.y, maxY = anchorMax.y * parentSize.y;
  float w = maxX - minX + sizeDelta.x;
  float h = maxY - minY + sizeDelta.y;
  // The pivot sits at the anchored position, measured from the point between the anchors that the pivot names.
  float ax = minX + (maxX - minX) * pivot.x + position.x;
  float ay = minY + (maxY - minY) * pivot.y + position.y;
  return {ax - w * pivot.x, ay - h * pivot.y, w, h};
}

void Transform::Fill(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  position = {(left - right) / 2, (bottom - top) / 2, position.z};
}

}  // namespace tolva

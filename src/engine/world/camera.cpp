/*
 * Converts between ground positions and window pixels by way of the view rectangle and a single
 * scale for both axes. The two directions undo each other only when given the same target.
 */
#include "engine/world/camera.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace tolva {

Rect Camera::Target() const {
  if (target_.w > 0 && target_.h > 0) return target_;
  Vec2 window = UiSystem::Get().Viewport();
  return {0, 0, window.x, window.y};
}

Rect Camera::ViewRect(const Rect& t) const {
  // The viewport counts from the bottom; pixels count from the top.
  float top = 1 - viewport.y - viewport.w;
  // With viewport {0, 0, 1, 0.25}, top is 0.75, so the view fills the bottom quarter of the
  // target.
  return {t.x + viewport.x * t.w, t.y + top * t.h, viewport.z * t.w, viewport.w * t.h};
}

float Camera::PixelsPerUnit(const Rect& target) const {
  float h = ViewRect(target).h;
  // A view 1024 pixels high with size 256 gives 2. The fallback of 1 keeps ScreenToWorld and
  // VisibleWorld from dividing by zero.
  return size > 0 && h > 0 ? h / (2 * size) : 1.f;
}

Vec2 Camera::WorldToScreen(Vec3 w, const Rect& target) const {
  Rect v = ViewRect(target);
  float ppu = PixelsPerUnit(target);
  const Vec3& at = object().transform().position;
  return {v.x + v.w / 2 + (w.x - at.x) * ppu, v.y + v.h / 2 - (w.z - at.z) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 p, const Rect& target) const {
  Rect v = ViewRect(target);
  float ppu = PixelsPerUnit(target);
  const Vec3& at = object().transform().position;
  // Z is subtracted because pixel y grows downward.
  return {at.x + (p.x - v.x - v.w / 2) / ppu, 0, at.z - (p.y - v.y - v.h / 2) / ppu};
}

Rect Camera::VisibleWorld(const Rect& target) const {
  Rect v = ViewRect(target);
  float ppu = PixelsPerUnit(target);
  const Vec3& at = object().transform().position;
  // Depth comes to 2 * size unless the fallback scale applies; width follows the view's pixel
  // aspect.
  float w = v.w / ppu, d = v.h / ppu;
  return {at.x - w / 2, at.z - d / 2, w, d};
}

TOLVA_COMPONENT(Camera, "camera");

}  // namespace tolva

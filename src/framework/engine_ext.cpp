/*
 * Turns the pixel safe area from one shared, replaceable source into canvas insets, a camera
 * viewport and a blur stretch, with small helpers for canvas groups, camera backgrounds and
 * rectangles. Both setters read the source once in Start, so a source assigned later does not
 * reach them. When the area has no width or height they log an error and leave their target
 * untouched.
 */
#include "framework/engine_ext.h"

#include "engine/ui/graphic.h"

#include "framework/log_utils.h"

namespace tolva {

std::function<ScreenSafeArea()>& SafeAreaSource() {
  static std::function<ScreenSafeArea()> source = [] { return ScreenSafeArea{{1080, 2160}, {0, 0, 1080, 2160}}; };
  return source;
}

namespace SafeArea {

Insets CanvasInsets(const ScreenSafeArea& a, Vec2 reference) {
  float l = reference.x * a.safe.x / a.screen.x;
  float b = reference.y * a.safe.y / a.screen.y;
  // The far insets are what remains after the scaled safe size and the near inset. With screen and
  // reference 1080x2160 and safe {0, 60, 1080, 2000}, b is 60 and t is 2160 - 2000 - 60 = 100.
  float r = reference.x - reference.x * a.safe.w / a.screen.x - l;
  float t = reference.y - reference.y * a.safe.h / a.screen.y - b;
  return {t, r, b, l};
}

Vec2 BlurPivotAndScale(const ScreenSafeArea& a) {
  float bottom = a.safe.y;
  float top = a.screen.y - (a.safe.y + a.safe.h);
  // Bottom 60 and top 100 give 60 / 160 = 0.375, so the growth is shared in proportion to the two
  // strips. With neither strip, 0.5 avoids dividing zero by zero.
  float pivot = top > 0 ? (bottom > 0 ? bottom / (top + bottom) : 0.f) : (bottom > 0 ? 1.f : 0.5f);
  return {pivot, 1 + top / a.screen.y + bottom / a.screen.y};
}

std::string RectText(const Rect& r) {
  return Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", {r.x, r.y, r.w, r.h});
}

}  // namespace SafeArea

void CameraSafeAreaSetter::Start() {
  ScreenSafeArea area = SafeAreaSource()();
  if (area.safe.w * area.safe.h == 0) {
    LogUtils::LogErrorFormat("Camera: Safe Area is empty!!! {0}", {SafeArea::RectText(area.safe)});
    return;
  }
  RestrictCameraToSafeArea(area);
}

void CameraSafeAreaSetter::RestrictCameraToSafeArea(const ScreenSafeArea& a) {
  // Only an empty handle falls back to the own object's camera; a destroyed one is not replaced,
  // so the dereference below throws.
  if (!_camera && !_camera.Destroyed()) _camera = Handle<Camera>(object().Get<Camera>());
  Camera& camera = *_camera;  // throws when there is none
  camera.viewport = {a.safe.x / a.screen.x, a.safe.y / a.screen.y, a.safe.w / a.screen.x, a.safe.h / a.screen.y};
  object().MarkDrawDirty();
}

void CanvasSafeAreaSetter::Start() {
  ScreenSafeArea area = SafeAreaSource()();
  if (area.safe.w * area.safe.h == 0) {
    LogUtils::LogErrorFormat("Camera: Safe Area is empty!!! {0}", {SafeArea::RectText(area.safe)});
    return;
  }
  Insets in = SafeArea::CanvasInsets(area, referenceResolution);
  Object& target = rectTransform ? *rectTransform : object();
  target.EditTransform().Fill(in.left, in.bottom, in.right, in.top);
}

void AdjustBlurCaptureToNotchAreas::AdjustSize() {
  Vec2 ps = SafeArea::BlurPivotAndScale(SafeAreaSource()());
  Transform& t = object().EditTransform();
  t.pivot = {0.5f, ps.x};
  t.position = {0, 0, 0};
  t.scale = {1, ps.y, 1};
}

namespace CanvasGroupExtensions {
void SetVisibleAndInteractable(CanvasGroup& group, bool v) {
  group.SetAlpha(v ? 1.f : 0.f);
  group.blocksInput = v;
  group.interactable = v;
}
}  // namespace CanvasGroupExtensions

namespace CameraExtensions {
void SetBackgroundAlpha(Camera& camera, float alpha) {
  if (Graphic* background = camera.object().Get<Graphic>()) background->SetColor(background->color.WithAlpha(alpha));
}
}  // namespace CameraExtensions

namespace EngineExtensions {

std::vector<std::vector<Rect>> ToGrid(const Rect& parent, int rows, int columns, Vec2 padding, Vec2 margin) {
  // Clamping first keeps a negative count from becoming a huge vector size.
  std::vector<std::vector<Rect>> grid(std::max(columns, 0), std::vector<Rect>(std::max(rows, 0)));
  if (rows <= 0 || columns <= 0) return grid;
  float cw = (parent.w - 2 * margin.x) / columns;
  float ch = (parent.h - 2 * margin.y) / rows;
  // Cells advance by cw but are narrower by the padding: width 100, margin 5, three columns and
  // padding 2 give offsets 5, 35, 65 and widths of 28.
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r)
      grid[c][r] = {parent.x + margin.x + c * cw, parent.y + margin.y + r * ch, cw - padding.x, ch - padding.y};
  return grid;
}

std::vector<Rect> SplitHorizontal(const Rect& p, float s) { return {{p.x, p.y, s, p.h}, {p.x + s, p.y, p.w - s, p.h}}; }

std::vector<Rect> SplitVertical(const Rect& p, float s) { return {{p.x, p.y, p.w, s}, {p.x, p.y + s, p.w, p.h - s}}; }

}  // namespace EngineExtensions

TOLVA_COMPONENT(CanvasSafeAreaSetter);
TOLVA_COMPONENT(AdjustBlurCaptureToNotchAreas);

}  // namespace tolva

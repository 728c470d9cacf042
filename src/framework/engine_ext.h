#pragma once
// Fitting views to the screen's safe area, and small operations on engine objects: canvas-group visibility and
// rectangle grids.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"

namespace tolva {

/// The screen in pixels and the part of it where content is fully visible, origin at the bottom left.
struct ScreenSafeArea {
  Vec2 screen;
  Rect safe;
};
/// Where the safe area comes from; the platform layer sets it. Unset: the whole window of the reference size.
std::function<ScreenSafeArea()>& SafeAreaSource();

namespace SafeArea {
/// The insets of the safe area in canvas units (left, bottom, right, top) for a canvas of `reference` units.
Insets CanvasInsets(const ScreenSafeArea& area, Vec2 reference);
/// The vertical pivot and scale that stretch a full-screen picture inside an inset canvas back over the notches.
Vec2 BlurPivotAndScale(const ScreenSafeArea& area);
std::string RectText(const Rect& r);
}  // namespace SafeArea

/// Restricts a camera's viewport (its own object's when not set) to the safe area once, when it starts.
class CameraSafeAreaSetter : public Component {
 public:
  void Describe(Fields& f) override { f("_camera", _camera); }
  void Start() override;
  Handle<Camera> _camera;

 private:
  void RestrictCameraToSafeArea(const ScreenSafeArea& area);
};

/// Insets a canvas's root rectangle to the safe area once, when it starts.
class CanvasSafeAreaSetter : public Component {
 public:
  void Describe(Fields& f) override { f("rectTransform", rectTransform)("referenceResolution", referenceResolution); }
  void Start() override;
  Handle<Object> rectTransform;  // empty: its own object
  Vec2 referenceResolution{1080, 2160};
};

/// Stretches its own full-screen rectangle, inside an inset canvas, back over the notch areas.
class AdjustBlurCaptureToNotchAreas : public Component {
 public:
  void Start() override { AdjustSize(); }
  void AdjustSize();
};

namespace CanvasGroupExtensions {
void SetVisibleAndInteractable(CanvasGroup& group, bool isVisibleAndInteractable);
}

namespace CameraExtensions {
/// A camera's background is the graphic on its own object, drawn behind what it shows: its colour keeps red,
/// green and blue and takes `alpha`. A camera without one has nothing to change.
void SetBackgroundAlpha(Camera& camera, float alpha);
}  // namespace CameraExtensions

namespace EngineExtensions {
/// Cells indexed by column, then row. Each cell starts at the parent's corner plus the margin plus whole cells,
/// and is the cell size less the padding, so the grid stays inside the parent.
std::vector<std::vector<Rect>> ToGrid(const Rect& parent, int rows, int columns, Vec2 padding = {}, Vec2 margin = {});
/// Left part of width s and the rest; the second starts at the parent's x plus s.
std::vector<Rect> SplitHorizontal(const Rect& parent, float splitPoint);
/// Lower part of height s and the rest; the second starts at the parent's y plus s.
std::vector<Rect> SplitVertical(const Rect& parent, float splitPoint);
}  // namespace EngineExtensions

}  // namespace tolva

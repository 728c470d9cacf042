#include "engine/ui/canvas.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/layout.h"

namespace tolva {

namespace {
/// A canvas coming or going changes which canvases are laid out from the column's rectangle (one inside it
/// becomes a root of its own): everything is laid out again.
void LayOutAll() {
  if (!Runtime::HasCurrent()) return;
  auto& rt = Runtime::Current();
  rt.layoutDirty = rt.drawDirty = true;
}
}  // namespace

void Canvas::OnEnable() { LayOutAll(); }
void Canvas::OnDisable() { LayOutAll(); }

void CanvasGroup::SetAlpha(float a) {
  if (a == alpha) return;
  alpha = a;
  object().MarkDrawDirty();
}

TOLVA_COMPONENT(Canvas, "canvas");
TOLVA_COMPONENT(CanvasGroup, "group");
TOLVA_COMPONENT(Mask, "mask");
TOLVA_COMPONENT(LayoutElement, "layout");
TOLVA_COMPONENT(Row, "row");
TOLVA_COMPONENT(Column, "column");
TOLVA_COMPONENT(Grid, "grid");
TOLVA_COMPONENT(AspectFit, "aspect");
TOLVA_COMPONENT(FitInParent, "fitInParent");

}  // namespace tolva

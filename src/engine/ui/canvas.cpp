#include "engine/ui/canvas.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/ui/layout.h"

namespace tolva {

void Canvas::OnEnable() { object().MarkLayoutDirty(); }
void Canvas::OnDisable() { object().MarkLayoutDirty(); }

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

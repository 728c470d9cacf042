#include "engine/ui/canvas.h"

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/spans_window.h"

namespace tolva {

namespace {
/// A canvas coming or going changes which canvases are laid out from the column's rectangle (one inside it
/// becomes a root of its own): everything is laid out again.
void LayOutAll() {
  if (!Runtime::HasCurrent()) return;
  auto& rt = Runtime::Current();
  rt.layoutDirty = rt.drawDirty = true;
}

void ReleaseDrawnText(Object& o) {
  for (auto& c : o.Components())
    if (auto* label = dynamic_cast<Label*>(c.get())) label->ReleaseDrawn();
  for (size_t i = 0; i < o.ChildCount(); ++i) ReleaseDrawnText(o.Child(i));
}
}  // namespace

void Canvas::OnEnable() { LayOutAll(); }
void Canvas::OnDisable() { LayOutAll(); }

void CanvasGroup::SetAlpha(float a) {
  if (a == alpha) return;
  bool hides = alpha > 0 && a <= 0;
  alpha = a;
  object().MarkDrawDirty();
  // Nothing below a group at nought is drawn (a screen the navigation hid): its labels give up the text they laid
  // out for drawing until they show again. What layout needs stays, as hidden screens are still laid out.
  if (hides) ReleaseDrawnText(object());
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
TOLVA_COMPONENT(SpansWindow, "spansWindow");

}  // namespace tolva
